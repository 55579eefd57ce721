/*
 * Paints a button by composing it in bitmaps and copying the result to the screen in one step.
 * Paint builds the background from the parent's image and the optional gradient, then calls
 * StatusChanged, which draws only during a paint pass and otherwise just requests one. Setters,
 * blink phases and mouse events therefore only store state and end in a repaint. DrawButton adds
 * the face, bevel, glyph and caption to a copy of the background, using the look that Look derives
 * from the checked and flashing state.
 */
#include "controls/GaColBitBtn.h"

#include "controls/GaBevelPainter.h"
#include "controls/GaControls.h"
#include "controls/GaGeometry.h"
#include "controls/GaGradient.h"
#include "controls/GaRound.h"
#include "controls/GaText.h"
#include "framework/MouseCapture.h"

#include <algorithm>

TGaColBitBtn::TGaColBitBtn(TComponent* AOwner)
    : TGaBinGControl(AOwner), FGradBtnFace(std::make_unique<TGaGradSettings>()),
      FButtonBevel(std::make_unique<TGaBtnBevel>()), FGlyph(std::make_unique<TBitmap>()),
      FBackground(std::make_unique<TBitmap>()) {
    if (TWinControl* Parent = GaParentOf(AOwner))
        SetParent(Parent);
    SetBounds(Left(), Top(), 65, 33);
    // The base starts as an indicator, which ignores presses.
    SeTMode(mButton);
    SetParentFont(false);
    Font()->SetStyle(TFontStyles{fsBold});
    FGradBtnFace->SetColorFrom(0xF0F0F0);
    FGradBtnFace->SetColorTo(0x696969);
    FGradBtnFace->SetVisible(true);
    FButtonBevel->SetWidth(4);
    // A button just placed in the designer has not been read from a form, so the change handlers
    // are connected here.
    if (Designing())
        Loaded();
}

TGaColBitBtn::~TGaColBitBtn() = default;

void TGaColBitBtn::Loaded() {
    TGaBinGControl::Loaded();
    const TNotifyEvent Repaint = [this](TObject* Sender) {
        ParamChange(Sender);
    };
    // From here on a change to the gradient or the bevel reaches ParamChange, which requests a
    // repaint.
    FGradBtnFace->OnChange = Repaint;
    FButtonBevel->OnChange = Repaint;
}

void TGaColBitBtn::SetCheckedOptions(TCheckedOptions Value) {
    FCheckedOptions = Value;
    StatusChanged();
}

void TGaColBitBtn::SetGlyph(TBitmap* Value) {
    FGlyph->Assign(Value);
    // An empty glyph has no pixel to sample, so the frame count goes back to 1 instead. For a
    // height of 16 the sampled pixel is (0, 15).
    if (FGlyph->Height() <= 0)
        FNumGlyph = 1;
    else
        FGlyph->SetTransparentColor(FGlyph->Canvas()->Pixels(0, FGlyph->Height() - 1));
    StatusChanged();
}

void TGaColBitBtn::SetNumGlyph(int Value) {
    // DrawGlyphAndText divides the glyph width by this count, so it must stay above 0.
    if (Value > 0)
        Store(FNumGlyph, Value);
}

void TGaColBitBtn::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    Invalidate();
}

void TGaColBitBtn::SetEnabled(bool Value) {
    if (Value == Enabled())
        return;
    // The base is updated first, so that the repaint already uses the disabled colours and glyph
    // frame.
    TGaBinGControl::SetEnabled(Value);
    StatusChanged();
}

void TGaColBitBtn::SetVisible(bool Value) {
    TGaBinGControl::SetVisible(Value);
    if (!Designing())
        Invalidate();
}

void TGaColBitBtn::Flash(bool On) {
    // The phase shows only in aspects whose flash option is set, and only while the button is
    // checked and flashing.
    FFlashPhase = On;
    StatusChanged();
}

void TGaColBitBtn::MouseEnter() {
    TGaBinGControl::MouseEnter();
    // While another window holds the mouse, passing over the button is no hover.
    if (!MouseCaptured())
        SetMouseOver(true);
}

void TGaColBitBtn::MouseLeave() {
    TGaBinGControl::MouseLeave();
    SetMouseOver(false);
}

// Only a flat, enabled button follows the mouse.
void TGaColBitBtn::SetMouseOver(bool Value) {
    if (!FFlat || !Enabled())
        return;
    FMouseOver = Value;
    StatusChanged();
}

// For each aspect the flash option takes precedence while the button blinks; otherwise the checked
// option decides. With foText set, a blinking button alternates its caption; with only coText set,
// the caption stays on while checked. An unchecked button has all four aspects off.
TGaColBitBtn::TLook TGaColBitBtn::Look() const {
    const bool Blinking = Checked() && Flashing();
    const auto Aspect = [&](TFlashOption FlashOption, TCheckedOption CheckedOption) {
        if (FFlashOptions.Contains(FlashOption) && Blinking)
            return FFlashPhase;
        return FCheckedOptions.Contains(CheckedOption) && Checked();
    };
    // The values follow the member order of TLook, where the face comes before the text colour,
    // unlike in the option enumerations.
    return {Aspect(foGlyph, coGlyph), Aspect(foText, coText), Aspect(foBtnCol, coBtnCol),
            Aspect(foTextCol, coTextCol)};
}

// Outside a paint pass the button is painted anew, which draws the current look.
void TGaColBitBtn::StatusChanged() {
    // A hidden button is still drawn in the designer.
    if (!Visible() && !Designing())
        return;
    if (FInPaint)
        DrawButton(Canvas(), Look());
    else
        Invalidate();
}

void TGaColBitBtn::Paint() {
    if (!Visible() && !Designing())
        return;
    // Sized anew at each pass, so the background follows a resized button.
    FBackground->SetSize(Width(), Height());
    CopyParentImage(this, FBackground->Canvas());
    if (!FTransparent && FGradBtnFace->Visible()) {
        TRect Face = ClientRect();
        // Keeps the gradient inside the bevel's frames, with the same pixel limit that the bevel
        // painter applies.
        GaBorder(Face, GaBoundedPixels(FButtonBevel->Width()));
        GaGradFill(FBackground->Canvas(), Face, FGradBtnFace->ColorFrom(), FGradBtnFace->ColorTo(),
                   FGradBtnFace->Style());
    }
    // Makes the StatusChanged call below draw at once instead of requesting another paint.
    FInPaint = true;
    StatusChanged();
    FInPaint = false;
}

void TGaColBitBtn::DrawButton(TCanvas* Canvas, const TLook& Look) {
    TBitmap Face;
    // Drawing goes to a copy, which leaves the background as Paint built it.
    Face.Assign(FBackground.get());
    TCanvas* F = Face.Canvas();
    const bool CheckedDown = FCheckedOptions.Contains(coBevel) && Checked();
    // Being pressed and being checked with coBevel move the contents only once, not twice.
    const int Down = Pressed() || CheckedDown ? FOffsetDown : 0;
    const TColor FaceColor = !Enabled() ? FColorDisabled : Look.Face ? FColorOn : FColorOff;
    // With a visible gradient the face is already in the background, and a transparent button
    // shows the parent's image, so neither is filled.
    const bool FillsFace = !FTransparent && !FGradBtnFace->Visible();
    // A flat button shows its bevel only under the mouse, but in the designer either flag is
    // enough to make its outline visible.
    const bool Bevel = (FBeveled && !FFlat) || (Designing() && (FBeveled || FFlat)) || (FFlat && FMouseOver);
    TRect Client = ClientRect();
    if (Bevel) {
        // The bevel painter also fills the face, so a separate fill is needed only without a
        // bevel.
        FButtonBevel->PaintBevel(F, Client, !(Pressed() || CheckedDown), FillsFace, FaceColor);
    } else if (FillsFace) {
        F->Brush()->SetStyle(bsSolid);
        F->Brush()->SetColor(FaceColor);
        F->FillRect(Client);
    }
    // The shift for a pressed button is the same on both axes: with OffsetX 2, OffsetY 0 and Down
    // 1 the contents move by (3, 1).
    DrawGlyphAndText(F, Look, Point(FOffsetX + Down, FOffsetY + Down));
    Canvas->Draw(0, 0, &Face);
}

void TGaColBitBtn::DrawGlyphAndText(TCanvas* F, const TLook& Look, TPoint Offset) {
    F->SetFont(Font());
    // The wider caption sets the width, so the glyph does not jump when the caption changes.
    const int TextWidth = std::max(F->TextWidth(FTextOff), F->TextWidth(FTextOn));
    const int TextHeight = GaRound(0.85 * F->TextHeight(FTextOn));
    // The frames lie side by side in one bitmap: 48 pixels with 3 frames give 16 each.
    const int GlyphWidth = FGlyph->Width() / FNumGlyph;
    const int GlyphHeight = FGlyph->Height();
    // With only a glyph or only a caption there is nothing to separate, so the block gets no gap.
    const int Gap = GlyphWidth < 1 || TextWidth < 1 ? 0 : FSpacing;
    const bool Beside = FPosGlyph == pLeft || FPosGlyph == pRight;
    const int BlockWidth = Beside ? GlyphWidth + Gap + TextWidth : std::max(GlyphWidth, TextWidth);
    const int BlockHeight = Beside ? std::max(GlyphHeight, TextHeight) : GlyphHeight + Gap + TextHeight;
    const TRect C = ClientRect();
    // X and Y are the centre of the block of glyph and caption, not its corner. A block 60 wide at
    // the left edge is centred on 30.
    const int X = FPosHorizontal == phLeft    ? C.Left + BlockWidth / 2
                  : FPosHorizontal == phRight ? C.Right - BlockWidth / 2
                                              : (C.Left + C.Right) / 2;
    const int Y = FPosVertical == pvTop      ? C.Top + BlockHeight / 2
                  : FPosVertical == pvBottom ? C.Bottom - BlockHeight / 2
                                             : (C.Top + C.Bottom) / 2;
    TPoint GlyphAt;
    TPoint TextAt;
    // Tells which point of the caption lies at TextAt; each case picks the side that faces the
    // glyph.
    toPos Anchor = toMidLeft;
    switch (FPosGlyph) {
    case pLeft:
        // In a client 65 wide, a 16-pixel glyph, gap 4 and a 40-pixel caption form a block of 60
        // around X = 32: the glyph starts at 2 and the caption at 22.
        GlyphAt = Point(X - BlockWidth / 2, Y - GlyphHeight / 2);
        TextAt = Point(GlyphAt.X + GlyphWidth + Gap, Y);
        break;
    case pRight:
        // With the same sizes the glyph starts at 46 and the caption ends at 42, measured back
        // from the glyph.
        GlyphAt = Point(X + BlockWidth / 2 - GlyphWidth, Y - GlyphHeight / 2);
        TextAt = Point(GlyphAt.X - Gap, Y);
        Anchor = toMidRight;
        break;
    case pTop:
        GlyphAt = Point(X - GlyphWidth / 2, Y - BlockHeight / 2);
        TextAt = Point(X, GlyphAt.Y + GlyphHeight + Gap);
        Anchor = toTopCenter;
        break;
    case pBottom:
        GlyphAt = Point(X - GlyphWidth / 2, Y + BlockHeight / 2 - GlyphHeight);
        TextAt = Point(X, GlyphAt.Y - Gap);
        Anchor = toBotCenter;
        break;
    }
    GlyphAt = Point(GlyphAt.X + Offset.X, GlyphAt.Y + Offset.Y);
    TextAt = Point(TextAt.X + Offset.X, TextAt.Y + Offset.Y);

    // An empty TextOff means that TextOn is shown in both states.
    const AnsiString& Caption = Look.Text || FTextOff.empty() ? FTextOn : FTextOff;
    const TColor TextColor = !Enabled() ? FTextColDisabled : Look.TextColor ? FTextColOn : FTextColOff;
    // A clear brush keeps the text output from painting a box over the face.
    F->Brush()->SetStyle(bsClear);
    // The shadow colour one pixel up-left, the highlight one pixel down-right: an engraved caption.
    GaTextOut3D(F, TextAt.X, TextAt.Y, TextColor, FButtonBevel->ShadowColTo(), FButtonBevel->HighlightColTo(),
                Caption, Anchor, FText3D);

    // Also true when the bitmap has fewer pixels across than frames, since the division then gives
    // 0.
    if (GlyphWidth <= 0)
        return;
    // Frame 0 is the normal one, 1 the disabled one and 2 the lit one; with fewer frames the glyph
    // falls back to 0. Frame 2 of 16-pixel frames is copied from columns 32 to 47.
    const int Frame = FNumGlyph < 2 ? 0 : !Enabled() ? 1 : Look.Glyph && FNumGlyph > 2 ? 2 : 0;
    F->CopyRectTransparent(
        Rect(GlyphAt.X, GlyphAt.Y, GlyphAt.X + GlyphWidth, GlyphAt.Y + GlyphHeight), FGlyph->Canvas(),
        Rect(Frame * GlyphWidth, 0, (Frame + 1) * GlyphWidth, GlyphHeight), FGlyph->TransparentColor());
}

KV_PUBLISHED(TGaColBitBtn) {
    // The defaults match what a newly built button holds, including the mode set in the
    // constructor, so a changed initial value must be changed here too.
    KV_PROPERTY(PosHorizontal).Default(phCenter);
    KV_PROPERTY(PosVertical).Default(pvCenter);
    KV_PROPERTY(PosGlyph).Default(pLeft);
    KV_PROPERTY(GradBtnFace);
    KV_PROPERTY(ButtonBevel);
    KV_PROPERTY(FlashOptions);
    KV_PROPERTY(CheckedOptions);
    KV_PROPERTY(ColorOn);
    KV_PROPERTY(ColorOff);
    KV_PROPERTY(ColorDisabled);
    KV_PROPERTY(OffsetX).Default(0);
    KV_PROPERTY(OffsetY).Default(0);
    KV_PROPERTY(OffsetDown).Default(1);
    KV_PROPERTY(Glyph);
    KV_PROPERTY(NumGlyph).Default(1);
    KV_PROPERTY(Beveled).Default(true);
    KV_PROPERTY(Transparent).Default(false);
    KV_PROPERTY(Flat).Default(false);
    KV_PROPERTY(Spacing).Default(4);
    KV_PROPERTY(TextOn);
    KV_PROPERTY(TextOff);
    KV_PROPERTY(TextColOn);
    KV_PROPERTY(TextColOff);
    KV_PROPERTY(TextColDisabled);
    KV_PROPERTY(Text3D).Default(true);
    KV_PROPERTY(Frequency).Default(ff1Hz);
    KV_PROPERTY(Flashing).Default(false);
    KV_PROPERTY(GroupIndex).Default(0);
    KV_PROPERTY(StatusBit).Default(0);
    KV_PROPERTY(StatusInt).Default(0);
    KV_PROPERTY(Checked).Default(false);
    KV_PROPERTY(Mode).Default(mButton);
    KV_PROPERTY(ParentFont);
    KV_EVENT(OnStatusChanged);
    KV_EVENT(OnStatusIntChanged);
}
