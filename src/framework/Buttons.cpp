/*
 * Paints and runs two kinds of glyph button, which share DrawButtonFace for the background and
 * bevel and TButtonGlyph for placing image and caption. TBitBtn is owner-drawn: DrawItem
 * translates the state it is given, and SetKind loads a preset caption, modal result and Default
 * or Cancel role. TSpeedButton follows the mouse itself: WidgetEvent keeps FPressed, SetDown keeps
 * FDown and the one-down rule of a group, and Paint shows the button sunken when either is set.
 * Setters that affect the look store the value and invalidate, so painting works from the stored
 * fields.
 */
#include "framework/Buttons.h"

#include "framework/ExtCtrls.h"
#include "framework/ResStrings.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

// The defaults repeat the field initialisers of the class; change both together.
KV_PUBLISHED(TBitBtn) {
    KV_PROPERTY(Glyph);
    KV_PROPERTY(NumGlyphs).Default(1);
    KV_PROPERTY(Spacing).Default(4);
    KV_PROPERTY(Margin).Default(-1);
    KV_PROPERTY(Layout).Default(blGlyphLeft);
    KV_PROPERTY(Kind).Default(bkCustom);
}

KV_PUBLISHED(TSpeedButton) {
    KV_PROPERTY(Caption);
    KV_PROPERTY(Glyph);
    KV_PROPERTY(NumGlyphs).Default(1);
    KV_PROPERTY(Spacing).Default(4);
    KV_PROPERTY(Margin).Default(-1);
    KV_PROPERTY(Layout).Default(blGlyphLeft);
    KV_PROPERTY(Flat).Default(false);
    KV_PROPERTY(GroupIndex).Default(0);
    KV_PROPERTY(Down).Default(false);
    KV_PROPERTY(AllowAllUp).Default(false);
}

namespace {

// The classic raised (or sunken when Down) button face.
void DrawButtonFace(TCanvas* Canvas, const TRect& Client, TColor Face, bool Down, bool Flat, bool IsDefault) {
    TRect R = Client;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Face);
    Canvas->FillRect(R);
    if (IsDefault) {
        Frame3D(Canvas, R, clWindowFrame, clWindowFrame, 1);
    }
    // A flat button at rest gets no bevel, only the fill and, where asked for, the default frame.
    if (Flat && !Down) {
        return;
    }
    if (Down) {
        Frame3D(Canvas, R, clBtnShadow, clBtnShadow, 1);
    } else {
        Frame3D(Canvas, R, clBtnHighlight, cl3DDkShadow, 1);
        Frame3D(Canvas, R, Face, clBtnShadow, 1);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TButtonGlyph

TButtonGlyph::TButtonGlyph() : FGlyph(std::make_unique<TBitmap>()) {}

void TButtonGlyph::SetNumGlyphs(int Value) {
    // The lower bound matters because Draw divides the strip's width by this number.
    FNumGlyphs = std::clamp(Value, 1, 4);
}

// Works relative to Client: sizes first, then margin and spacing along the layout's axis, then
// both positions; Client's corner is added only when drawing. The font colour is restored, but the
// brush stays clear after a caption is drawn.
void TButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption, TButtonLayout Layout,
                        int Margin, int Spacing, int State, bool Enabled) const {
    const bool HasGlyph = !FGlyph->Empty();
    const int GlyphWidth = HasGlyph ? FGlyph->Width() / FNumGlyphs : 0;
    const int GlyphHeight = HasGlyph ? FGlyph->Height() : 0;
    TRect TextBounds = Rect(0, 0, Client.Width(), 0);
    if (!Caption.empty()) {
        // DT_CALCRECT only fits TextBounds to the text and draws nothing.
        Canvas->DrawText(Caption, TextBounds, DT_CALCRECT | DT_SINGLELINE);
    }
    const int TextWidth = Caption.empty() ? 0 : TextBounds.Width();
    const int TextHeight = Caption.empty() ? 0 : TextBounds.Height();
    const bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    const int Room = Horizontal ? Client.Width() : Client.Height();
    const int GlyphSize = Horizontal ? GlyphWidth : GlyphHeight;
    const int TextSize = Horizontal ? TextWidth : TextHeight;
    // One part alone needs no gap, and 0 also keeps a Spacing of -1 out of the automatic cases
    // below.
    if (!HasGlyph || Caption.empty()) {
        Spacing = 0;
    }
    // Margin -1 centres the group: with room 71, glyph 16, text 30 and spacing 4 it becomes (71 -
    // 16 - 4 - 30 + 1) / 2 = 11. If Spacing is -1 too, the free 25 is split in three and both
    // become 8.
    if (Margin == -1) {
        if (Spacing == -1) {
            const int Free = Room - GlyphSize - TextSize;
            Margin = Free / 3;
            Spacing = Margin;
        } else {
            Margin = (Room - GlyphSize - Spacing - TextSize + 1) / 2;
        }
    } else if (Spacing == -1) {
        // With a fixed margin the caption is centred in what the glyph leaves over: room 71,
        // margin 5, glyph 16 and text 30 give a spacing of 10.
        Spacing = (Room - Margin - GlyphSize - TextSize) / 2;
    }
    TPoint GlyphPos;
    TPoint TextPos;
    switch (Layout) {
    case blGlyphLeft:
        GlyphPos = Point(Margin, (Client.Height() - GlyphHeight + 1) / 2);
        TextPos = Point(Margin + GlyphWidth + Spacing, (Client.Height() - TextHeight + 1) / 2);
        break;
    case blGlyphRight:
        GlyphPos = Point(Client.Width() - Margin - GlyphWidth, (Client.Height() - GlyphHeight + 1) / 2);
        TextPos = Point(GlyphPos.X - Spacing - TextWidth, (Client.Height() - TextHeight + 1) / 2);
        break;
    case blGlyphTop:
        GlyphPos = Point((Client.Width() - GlyphWidth + 1) / 2, Margin);
        TextPos = Point((Client.Width() - TextWidth + 1) / 2, Margin + GlyphHeight + Spacing);
        break;
    case blGlyphBottom:
        GlyphPos = Point((Client.Width() - GlyphWidth + 1) / 2, Client.Height() - Margin - GlyphHeight);
        TextPos = Point((Client.Width() - TextWidth + 1) / 2, GlyphPos.Y - Spacing - TextHeight);
        break;
    }
    // Pressed contents move one pixel right and down with the sunken face.
    const int Offset = State == 2 ? 1 : 0;
    if (HasGlyph) {
        // The limit keeps the source inside the strip; with a single image it is 0 for every
        // state.
        const int Index = std::min(State, FNumGlyphs - 1);
        const TRect Source = Bounds(Index * GlyphWidth, 0, GlyphWidth, GlyphHeight);
        // The key comes from the first image and serves the whole strip, so the other images need
        // the same background colour.
        const TColor Key = FGlyph->Canvas()->Pixels(0, GlyphHeight - 1);
        Canvas->CopyRectTransparent(Bounds(Client.Left + GlyphPos.X + Offset,
                                           Client.Top + GlyphPos.Y + Offset, GlyphWidth, GlyphHeight),
                                    FGlyph->Canvas(), Source, Key);
    }
    if (!Caption.empty()) {
        Canvas->Brush()->SetStyle(bsClear);
        TRect TextRect =
            Bounds(Client.Left + TextPos.X + Offset, Client.Top + TextPos.Y + Offset, TextWidth, TextHeight);
        if (!Enabled) {
            const TColor Saved = Canvas->Font()->Color();
            // Disabled text looks engraved: a highlight copy one pixel right and down, then the
            // shadow-coloured text over it. The order matters, as the later text covers the
            // earlier.
            Canvas->Font()->SetColor(clBtnHighlight);
            TRect Shadow = TextRect;
            Shadow.Left += 1;
            Shadow.Top += 1;
            Shadow.Right += 1;
            Shadow.Bottom += 1;
            Canvas->DrawText(Caption, Shadow, DT_SINGLELINE);
            Canvas->Font()->SetColor(clBtnShadow);
            Canvas->DrawText(Caption, TextRect, DT_SINGLELINE);
            Canvas->Font()->SetColor(Saved);
        } else {
            Canvas->DrawText(Caption, TextRect, DT_SINGLELINE);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// TBitBtn

TBitBtn::TBitBtn(TComponent* AOwner) : TButton(AOwner) {
    // Owner drawing brings painting to DrawItem. The handler may capture this because the button
    // owns the glyph; assigning another OnChange to the glyph replaces this repaint.
    SetOwnerDraw(true);
    Glyph()->OnChange = [this](TObject*) {
        Invalidate();
    };
}

void TBitBtn::SetGlyph(TBitmap* Value) {
    Glyph()->Assign(Value);
    Invalidate();
}

void TBitBtn::SetNumGlyphs(TNumGlyphs Value) {
    FGlyph.SetNumGlyphs(Value);
    Invalidate();
}

void TBitBtn::SetSpacing(int Value) {
    FSpacing = Value;
    Invalidate();
}

void TBitBtn::SetMargin(int Value) {
    FMargin = Value;
    Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout Value) {
    FLayout = Value;
    Invalidate();
}

namespace {

// What SetKind applies for one kind. Caption is nullptr for bkCustom, so that kind must not reach
// LoadResString.
struct KindInfo {
    const TResStringRec* Caption;
    int Result;
    bool IsDefault;
    bool IsCancel;
};

KindInfo KindInfoOf(TBitBtnKind Kind) {
    switch (Kind) {
    case bkCustom:
        break;
    case bkOK:
        return {&SOKButton, 1, true, false};
    case bkCancel:
        return {&SCancelButton, 2, false, true};
    case bkHelp:
        return {&SHelpButton, 0, false, false};
    case bkYes:
        return {&SYesButton, 6, true, false};
    case bkNo:
        return {&SNoButton, 7, false, true};
    case bkClose:
        return {&SCloseButton, 0, false, false};
    case bkAbort:
        return {&SAbortButton, 3, false, true};
    case bkRetry:
        return {&SRetryButton, 4, false, false};
    case bkIgnore:
        return {&SIgnoreButton, 5, false, false};
    case bkAll:
        return {&SAllButton, 8, false, false};
    }
    return {nullptr, 0, false, false};
}

} // namespace

void TBitBtn::SetKind(TBitBtnKind Value) {
    FKind = Value;
    // Going back to bkCustom keeps the caption, result and flags of the previous kind.
    if (Value == bkCustom) {
        return;
    }
    const KindInfo Info = KindInfoOf(Value);
    SetCaption(LoadResString(Info.Caption));
    SetModalResult(Info.Result);
    SetDefault(Info.IsDefault);
    SetCancel(Info.IsCancel);
}

void TBitBtn::Click() {
    TCustomForm* Form = ParentForm();
    // A close button closes its form first, then calls OnClick, and does not go through
    // TButton::Click. Without a form it clicks like any other kind.
    if (FKind == bkClose && Form != nullptr) {
        Form->Close();
        if (OnClick) {
            OnClick(this);
        }
        return;
    }
    TButton::Click();
}

void TBitBtn::DrawItem(TCanvas* Canvas, const TRect& Rect, TOwnerDrawState State) {
    const bool Down = State.Contains(odSelected);
    DrawButtonFace(Canvas, Rect, Color(), Down, false, Default() || State.Contains(odFocused));
    TRect Inner = Rect;
    Inner.Left += 2;
    Inner.Top += 2;
    Inner.Right -= 2;
    Inner.Bottom -= 2;
    // Disabled takes precedence over down, so a disabled button uses image 1 and its contents do
    // not shift.
    const int GlyphState = State.Contains(odDisabled) ? 1 : (Down ? 2 : 0);
    FGlyph.Draw(Canvas, Inner, Caption(), FLayout, FMargin, FSpacing, GlyphState, Enabled());
}

// ---------------------------------------------------------------------------------------------------------
// TSpeedButton

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 23, 22);
    Glyph()->OnChange = [this](TObject*) {
        Invalidate();
    };
}

void TSpeedButton::SetGlyph(TBitmap* Value) {
    Glyph()->Assign(Value);
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
    FGlyph.SetNumGlyphs(Value);
    Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
    FSpacing = Value;
    Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
    FMargin = Value;
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
    FLayout = Value;
    Invalidate();
}

void TSpeedButton::SetFlat(bool Value) {
    FFlat = Value;
    Invalidate();
}

// Only a button in a group can be down, so GroupIndex has to be set before Down. Raising the
// button this way also needs AllowAllUp; otherwise the request is ignored and the group keeps its
// pressed button.
void TSpeedButton::SetDown(bool Value) {
    if (FGroupIndex == 0) {
        Value = false;
    }
    if (Value == FDown) {
        return;
    }
    if (!Value && !FAllowAllUp) {
        return;
    }
    FDown = Value;
    if (Value && Parent() != nullptr) {
        for (int i = 0; i < Parent()->ControlCount(); ++i) {
            auto* Other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
            if (Other != nullptr && Other != this && Other->FGroupIndex == FGroupIndex) {
                // Written directly, because SetDown(false) would refuse to raise the sibling when
                // it has AllowAllUp off.
                Other->FDown = false;
                Other->Invalidate();
            }
        }
    }
    Invalidate();
}

bool TSpeedButton::WidgetEvent(QEvent* Event) {
    if (Enabled() && Event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
        FPressed = true;
        Repaint();
    } else if (FPressed && Event->type() == QEvent::MouseButtonRelease) {
        // Cleared on release even outside the button or after it was disabled, so it cannot stay
        // drawn as pressed.
        FPressed = false;
        const QPoint P = static_cast<QMouseEvent*>(Event)->position().toPoint();
        if (FGroupIndex != 0 && Widget()->rect().contains(P)) {
            // An up button goes down; a down button comes up only with AllowAllUp, and otherwise
            // asks for true again, which changes nothing.
            SetDown(!FDown || !FAllowAllUp);
        }
        Repaint();
    }
    // The base class gets the event last, so whatever it triggers already sees the new Down state.
    return TGraphicControl::WidgetEvent(Event);
}

void TSpeedButton::Paint() {
    TCanvas* C = Canvas();
    // A held button looks the same as one that stays down, also outside any group.
    const bool Down = FPressed || FDown;
    DrawButtonFace(C, ClientRect(), Color(), Down, FFlat, false);
    TRect Inner = ClientRect();
    Inner.Left += 1;
    Inner.Top += 1;
    Inner.Right -= 1;
    Inner.Bottom -= 1;
    const int State = !Enabled() ? 1 : (Down ? 2 : 0);
    FGlyph.Draw(C, Inner, Caption(), FLayout, FMargin, FSpacing, State, Enabled());
}
