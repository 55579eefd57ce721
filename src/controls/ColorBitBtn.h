// The push button of both programs' windows: it paints its own face in its Color, which brand theming sets,
// with an optional glyph beside the caption.
#pragma once

#include "controls/ColorButtonGlyph.h"
#include "controls/ColorButtonKinds.h"
#include "framework/StdCtrls.h"

class TColorBitBtn : public TButton {
    KV_CLASS(TColorBitBtn, TButton)
public:
    explicit TColorBitBtn(TComponent* AOwner);

    // Re-applies the glyph, so its state images are built against the new face, and repaints.
    void SetColor(TColor Value) override;
    TBitmap* GetGlyph() const { return FGlyph.Glyph(); }
    TBitmap* Glyph() const { return GetGlyph(); }
    // A copy of the bitmap becomes the glyph; none empties it.
    void SetGlyph(TBitmap* Value);
    TColorBitBtnKind GetKind();
    // Whether the button is of no kind, and whether its caption is not its kind's: the conditions on which a
    // component stream stores Cancel, Default, ModalResult, Glyph and NumGlyphs, and Caption.
    bool IsCustom();
    bool IsCustomCaption();
    TColorBitBtnKind Kind() { return GetKind(); }
    void SetKind(TColorBitBtnKind Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int Margin() const { return FMargin; }
    // -1 or more.
    void SetMargin(int Value);
    int GetNumGlyphs() const { return FGlyph.NumGlyphs(); }
    int NumGlyphs() const { return GetNumGlyphs(); }
    // Values above 4 count as 4.
    void SetNumGlyphs(int Value);
    TButtonStyle Style() const { return FStyle; }
    void SetStyle(TButtonStyle Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);

    // The active flag: the outline and the focus rectangle of the window's active button.
    void SetButtonStyle(bool Active) override;
    void Click() override;

protected:
    void Loaded() override;
    void DrawItem(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State) override;

private:
    void Changed();

    colorbutton::TButtonGlyph FGlyph;
    TButtonStyle FStyle = bsAutoDetect;
    TColorBitBtnKind FKind = bkCustom;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
    bool FActive = false;
    bool FModifiedGlyph = false;
};
