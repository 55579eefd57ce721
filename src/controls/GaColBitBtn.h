// The library's painted two-state button with a glyph and two captions. Its glyph frame, caption, caption
// colour and face colour each follow the checked state, flash while checked and flashing, or stay off; face,
// bevel, glyph and caption are composed off-screen over what lies behind the button.
#pragma once

#include "controls/GaBinGControl.h"
#include "controls/GaBtnBevel.h"
#include "controls/GaGradSettings.h"
#include "framework/Bitmap.h"

#include <memory>

// Aspects that follow the blink phase while the button is checked and flashing.
KV_ENUM(TFlashOption, foGlyph, foText, foTextCol, foBtnCol)
using TFlashOptions = TSet<TFlashOption>;
// Aspects that stay on while the button is checked; coBevel also draws it pressed in and has no
// flashing counterpart.
KV_ENUM(TCheckedOption, coGlyph, coText, coTextCol, coBtnCol, coBevel)
using TCheckedOptions = TSet<TCheckedOption>;

// Adds the appearance to the checked state and mouse handling of the base. Setters that use Store
// ignore an unchanged value and otherwise request a repaint, so several changes in a row need no
// special care.
class TGaColBitBtn : public TGaBinGControl {
    KV_CLASS(TGaColBitBtn, TGaBinGControl)
public:
    explicit TGaColBitBtn(TComponent* AOwner);
    ~TGaColBitBtn() override;

    TPosH PosHorizontal() const { return FPosHorizontal; }
    void SetPosHorizontal(TPosH Value) { Store(FPosHorizontal, Value); }
    TPosV PosVertical() const { return FPosVertical; }
    void SetPosVertical(TPosV Value) { Store(FPosVertical, Value); }
    TPos PosGlyph() const { return FPosGlyph; }
    void SetPosGlyph(TPos Value) { Store(FPosGlyph, Value); }
    TGaGradSettings* GradBtnFace() const { return FGradBtnFace.get(); }
    // Copies the settings into the button's own object, so the caller keeps its own and the change
    // handler stays connected.
    void SetGradBtnFace(TGaGradSettings* Value) { FGradBtnFace->Assign(Value); }
    TGaBtnBevel* ButtonBevel() const { return FButtonBevel.get(); }
    void SetButtonBevel(TGaBtnBevel* Value) { FButtonBevel->Assign(Value); }
    TFlashOptions FlashOptions() const { return FFlashOptions; }
    // Requests no repaint; the new options count from the next time the button is drawn.
    void SetFlashOptions(TFlashOptions Value) { FFlashOptions = Value; }
    TCheckedOptions CheckedOptions() const { return FCheckedOptions; }
    // Repaints even when the options are unchanged.
    void SetCheckedOptions(TCheckedOptions Value);
    TColor ColorOn() const { return FColorOn; }
    void SetColorOn(TColor Value) { Store(FColorOn, Value); }
    TColor ColorOff() const { return FColorOff; }
    void SetColorOff(TColor Value) { Store(FColorOff, Value); }
    TColor ColorDisabled() const { return FColorDisabled; }
    void SetColorDisabled(TColor Value) { Store(FColorDisabled, Value); }
    int OffsetX() const { return FOffsetX; }
    void SetOffsetX(int Value) { Store(FOffsetX, Value); }
    int OffsetY() const { return FOffsetY; }
    void SetOffsetY(int Value) { Store(FOffsetY, Value); }
    // Pixels by which glyph and caption move right and down while the button is pressed, or
    // checked with coBevel.
    int OffsetDown() const { return FOffsetDown; }
    void SetOffsetDown(int Value) { Store(FOffsetDown, Value); }
    TBitmap* Glyph() const { return FGlyph.get(); }
    // Takes a copy; its bottom-left pixel colour becomes transparent.
    void SetGlyph(TBitmap* Value);
    int NumGlyph() const { return FNumGlyph; }
    // Values above 0.
    void SetNumGlyph(int Value);
    bool Beveled() const { return FBeveled; }
    void SetBeveled(bool Value) { Store(FBeveled, Value); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // A flat button has no bevel at run time until the mouse is over it.
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value) { Store(FFlat, Value); }
    // The gap between glyph and caption, used only when both are present.
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value) { Store(FSpacing, Value); }
    const AnsiString& TextOn() const { return FTextOn; }
    void SetTextOn(const AnsiString& Value) { Store(FTextOn, Value); }
    // If empty, TextOn takes its place in the off state.
    const AnsiString& TextOff() const { return FTextOff; }
    void SetTextOff(const AnsiString& Value) { Store(FTextOff, Value); }
    TColor TextColOn() const { return FTextColOn; }
    void SetTextColOn(TColor Value) { Store(FTextColOn, Value); }
    TColor TextColOff() const { return FTextColOff; }
    void SetTextColOff(TColor Value) { Store(FTextColOff, Value); }
    TColor TextColDisabled() const { return FTextColDisabled; }
    void SetTextColDisabled(TColor Value) { Store(FTextColDisabled, Value); }
    bool Text3D() const { return FText3D; }
    void SetText3D(bool Value) { Store(FText3D, Value); }
    // Repaints when the state really changes, because the colours and the glyph frame depend on
    // it.
    void SetEnabled(bool Value) override;
    void SetVisible(bool Value) override;

    // The look being shown: which aspects are on.
    struct TLook {
        bool Glyph = false;
        bool Text = false;
        bool Face = false;
        bool TextColor = false;
    };
    // Computed from the current state at each call and not stored.
    TLook Look() const;
    // Changes only while the button is flat and enabled.
    bool MouseOver() const { return FMouseOver; }

protected:
    void Loaded() override;
    void Paint() override;
    // Called for caption changes by the base, and for gradient and bevel changes once Loaded has
    // connected them.
    void ParamChange(TObject*) override { Invalidate(); }
    // Draws directly inside Paint and requests a repaint elsewhere, so it may be called from
    // setters and events alike.
    void StatusChanged() override;
    void Flash(bool On) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    // The field is written before StatusChanged, so drawing already sees the new value.
    template <class T>
    void Store(T& Field, const T& Value) {
        if (Field == Value)
            return;
        Field = Value;
        StatusChanged();
    }
    bool Designing() const { return ComponentState().Contains(csDesigning); }
    void SetMouseOver(bool Value);
    void DrawButton(TCanvas* Canvas, const TLook& Look);
    // Offset moves the glyph and the caption together after the layout is done.
    void DrawGlyphAndText(TCanvas* Canvas, const TLook& Look, TPoint Offset);

    TPosH FPosHorizontal = phCenter;
    TPosV FPosVertical = pvCenter;
    TPos FPosGlyph = pLeft;
    // The button owns the gradient and bevel objects for its whole life; the setters change their
    // contents, never the pointers.
    std::unique_ptr<TGaGradSettings> FGradBtnFace;
    std::unique_ptr<TGaBtnBevel> FButtonBevel;
    TFlashOptions FFlashOptions{foGlyph, foText, foTextCol, foBtnCol};
    TCheckedOptions FCheckedOptions{coGlyph, coText, coTextCol, coBtnCol, coBevel};
    TColor FColorOn = clBtnFace;
    TColor FColorOff = clBtnFace;
    TColor FColorDisabled = 0xA0A0A0;
    int FOffsetX = 0;
    int FOffsetY = 0;
    int FOffsetDown = 1;
    std::unique_ptr<TBitmap> FGlyph;
    // Stays at 1 or more, as the glyph width is divided by it.
    int FNumGlyph = 1;
    bool FBeveled = true;
    bool FTransparent = false;
    bool FFlat = false;
    int FSpacing = 4;
    AnsiString FTextOn;
    AnsiString FTextOff;
    TColor FTextColOn = clLime;
    TColor FTextColOff = clBlack;
    TColor FTextColDisabled = clBtnShadow;
    bool FText3D = true;
    // Keeps the last blink phase received; Look ignores it unless the button is checked and
    // flashing.
    bool FFlashPhase = false;
    bool FMouseOver = false;
    // True only while Paint calls StatusChanged.
    bool FInPaint = false;
    // What lies behind the button, plus the gradient if shown; Paint rebuilds it and DrawButton
    // only reads it.
    std::unique_ptr<TBitmap> FBackground;
};
