/*
 * Draws a label's text over an offset shadow copy inside an optional frame, and blinks by
 * recolouring the label's own font. SetBlink starts or stops the timer, each tick swaps the font
 * colour, and Paint takes whatever colour it finds there. FSavedColor carries the steady colour
 * across the blinking.
 */
#include "controls/Label3D.h"

T3DLabel::T3DLabel(TComponent* AOwner)
    : TLabel(AOwner), FTimer(std::make_unique<TTimer>(nullptr)), FSavedColor(Font()->Color()) {
    FTimer->SetInterval(unsigned(FBlinkInterval));
    FTimer->SetEnabled(false);
    FTimer->OnTimer = [this](TObject*) {
        TimerTick();
    };
    // The shadow is drawn FDeep pixels right and down, so the label grows by that much to hold it.
    SetBounds(Left(), Top(), Width() + FDeep, Height() + FDeep);
}

void T3DLabel::SetDeep(uint8_t Value) {
    if (Value >= 1 && Value <= 2)
        Update(FDeep, Value);
}

void T3DLabel::SetLeftText(uint8_t Value) {
    if (Value >= 20)
        return;
    FLeftText = Value;
    Invalidate();
}

void T3DLabel::SetBlinkInterval(int Value) {
    if (Value == FBlinkInterval)
        return;
    FBlinkInterval = Value;
    // A negative value cast to unsigned would become a huge interval, so the timer gets 0 while
    // the field keeps the value as given.
    FTimer->SetInterval(unsigned(Value > 0 ? Value : 0));
    Invalidate();
}

void T3DLabel::SetBlink(TDRBlink Value) {
    if (Value == FBlink)
        return;
    FBlink = Value;
    if (Value == label3d::blBlink)
        FSavedColor = Font()->Color();
    else
        Font()->SetColor(FSavedColor);
    FTimer->SetEnabled(Value != label3d::blNone);
    Invalidate();
}

void T3DLabel::TimerTick() {
    // A colour other than FHiColor goes to FHiColor first: a black font turns blue, then navy,
    // then blue again with the default colours.
    if (FBlink == label3d::blHiLo)
        Font()->SetColor(Font()->Color() == FHiColor ? FLoColor : FHiColor);
    else
        Font()->SetColor(Font()->Color() == Color() ? FSavedColor : Color());
}

void T3DLabel::Paint() {
    TCanvas* C = Canvas();
    const TRect R = ClientRect();
    if (!Transparent()) {
        C->Brush()->SetStyle(bsSolid);
        C->Brush()->SetColor(Color());
        C->FillRect(R);
    }
    C->Brush()->SetStyle(bsClear);
    TRect Frame = Rect(R.Left, R.Top, R.Right - 1, R.Bottom - 1);
    switch (FBorder) {
    case boSingle:
        Frame3D(C, Frame, clWindowFrame, clWindowFrame, 1);
        break;
    case boRaised:
        Frame3D(C, Frame, clBtnHighlight, clBtnShadow, 1);
        break;
    case boLowered:
        Frame3D(C, Frame, clBtnShadow, clBtnHighlight, 1);
        break;
    case boNone:
        break;
    }
    uint32_t Format = (WordWrap() ? DT_WORDBREAK : DT_SINGLELINE) | DT_EXPANDTABS;
    Format |= Layout() == tlCenter ? DT_VCENTER : Layout() == tlBottom ? DT_BOTTOM : 0;
    Format |= Alignment() == taRightJustify ? DT_RIGHT : Alignment() == taCenter ? DT_CENTER : 0;
    if (!ShowAccelChar())
        Format |= DT_NOPREFIX;
    const AnsiString Text = Caption().substr(0, 255);
    const TColor TextColor = Font()->Color();
    C->SetFont(Font());
    C->Font()->SetColor(FShadowColor);
    const int Offset = FBorder == boNone ? 0 : 2;
    // Text in the background colour is the hidden half of a blink, so its shadow is left out too.
    // With a border, FLeftText 5 and FDeep 2, the shadow starts at 9 and the text at 7.
    if (FCtl3D && TextColor != Color()) {
        TRect Shadow =
            Rect(R.Left + FDeep + FLeftText + Offset, R.Top + FDeep, R.Right + FDeep, R.Bottom + FDeep);
        C->DrawText(Text, Shadow, Format);
    }
    C->Font()->SetColor(Enabled() ? TextColor : clGrayText);
    if (TextColor == Color())
        return;
    TRect Place = Rect(R.Left + FLeftText + Offset, R.Top, R.Right, R.Bottom);
    C->DrawText(Text, Place, Format);
}

KV_PUBLISHED(T3DLabel) {
    KV_PROPERTY(HiColor);
    KV_PROPERTY(LoColor);
    KV_PROPERTY(Border);
    KV_PROPERTY(Ctl3D);
    KV_PROPERTY(BlinkInterval);
    KV_PROPERTY(Blink);
    KV_PROPERTY(ShadowColor).Default(clBtnHighlight);
    KV_PROPERTY(Deep);
    KV_PROPERTY(LeftText);
}
