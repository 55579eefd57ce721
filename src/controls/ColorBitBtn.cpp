/*
 * Implements an owner-drawn button with a glyph, its own face colour and predefined kinds. SetKind
 * fills caption, default, cancel, modal result and glyph from a kind's table entry; GetKind later
 * compares most of these with the entry and falls back to bkCustom once they differ. The streaming
 * rules at the end rest on that answer. The setters store a value and ask for a repaint, and
 * DrawItem paints the whole face from the stored state.
 */
#include "controls/ColorBitBtn.h"

#include "framework/Application.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/Messages.h"

// FGlyph gets Changed as its callback, so a change in the glyph repaints the button without the
// glyph knowing it.
TColorBitBtn::TColorBitBtn(TComponent* AOwner) : TButton(AOwner), FGlyph([this] { Changed(); }) {
    SetOwnerDraw(true);
    // A new font or enabled state changes the face: the base handling, then a repaint.
    for (uint32_t Msg : {CM_FONTCHANGED, CM_ENABLEDCHANGED})
        SetMessageHandler(Msg, [this](TMessage& Message) {
            DefaultHandler(Message);
            Invalidate();
        });
}

void TColorBitBtn::Changed() {
    Invalidate();
}

void TColorBitBtn::Loaded() {
    TButton::Loaded();
    Invalidate();
}

void TColorBitBtn::SetColor(TColor Value) {
    if (Value == Color())
        return;
    TButton::SetColor(Value);
    // The glyph's images are drawn for a face colour, so they're dropped here and made again for
    // the new one. SetGlyph also sets FModifiedGlyph, so a button of a predefined kind counts as
    // bkCustom afterwards.
    SetGlyph(GetGlyph());
}

void TColorBitBtn::SetGlyph(TBitmap* Value) {
    // The glyph's own bitmap is handed back by SetColor: copying it onto itself only drops the images.
    if (Value == FGlyph.Glyph())
        FGlyph.ReleaseImages();
    else
        FGlyph.AssignGlyph(Value);
    FModifiedGlyph = true;
    Invalidate();
}

bool TColorBitBtn::IsCustom() {
    return GetKind() == bkCustom;
}

bool TColorBitBtn::IsCustomCaption() {
    return Caption() != ColorBitBtnKindInfo(GetKind()).Caption;
}

// This getter can change the object: the first mismatch stores bkCustom in FKind, and putting the
// old property value back doesn't restore the kind; only SetKind does. An OK button given another
// modal result ends up custom this way. The caption isn't compared, so a renamed button keeps its
// kind.
TColorBitBtnKind TColorBitBtn::GetKind() {
    if (FKind != bkCustom) {
        const TColorBitBtnKindInfo& Info = ColorBitBtnKindInfo(FKind);
        if (Default() != Info.Default || Cancel() != Info.Cancel || ModalResult() != Info.ModalResult ||
            FModifiedGlyph)
            FKind = bkCustom;
    }
    return FKind;
}

void TColorBitBtn::SetKind(TColorBitBtnKind Value) {
    if (Value == FKind)
        return;
    if (Value != bkCustom) {
        const TColorBitBtnKindInfo& Info = ColorBitBtnKindInfo(Value);
        SetDefault(Info.Default);
        SetCancel(Info.Cancel);
        // While a form loads, a caption that has already been read wins over the kind's own; an
        // empty one is still filled in.
        if (!ComponentState().Contains(csLoading) || Caption().empty())
            SetCaption(Info.Caption);
        SetModalResult(Info.ModalResult);
        FGlyph.AssignGlyph(ColorBitBtnKindGlyph(Value));
        FGlyph.SetGlyphCount(2);
        // Cleared after the glyph is assigned, since this glyph belongs to the kind and mustn't
        // make GetKind answer bkCustom.
        FModifiedGlyph = false;
    }
    // Stored last. With the new kind in place earlier, a GetKind call from one of the setters
    // above would find properties that don't match yet and turn the button custom.
    FKind = Value;
    Invalidate();
}

void TColorBitBtn::SetLayout(TButtonLayout Value) {
    if (Value == FLayout)
        return;
    FLayout = Value;
    Invalidate();
}

void TColorBitBtn::SetMargin(int Value) {
    // -1 is the lowest margin accepted; -2 is ignored and the old margin stays.
    if (Value == FMargin || Value < -1)
        return;
    FMargin = Value;
    Invalidate();
}

void TColorBitBtn::SetNumGlyphs(int Value) {
    // Clamped before the comparison, so asking for 7 when 4 is set changes nothing and causes no
    // repaint.
    if (Value > 4)
        Value = 4;
    if (Value == FGlyph.NumGlyphs())
        return;
    FGlyph.SetGlyphCount(Value);
    Invalidate();
}

void TColorBitBtn::SetStyle(TButtonStyle Value) {
    if (Value == FStyle)
        return;
    FStyle = Value;
    Invalidate();
}

void TColorBitBtn::SetSpacing(int Value) {
    if (Value == FSpacing)
        return;
    FSpacing = Value;
    Invalidate();
}

void TColorBitBtn::SetButtonStyle(bool Active) {
    if (Active == FActive)
        return;
    FActive = Active;
    Refresh();
}

void TColorBitBtn::Click() {
    if (FKind == bkHelp) {
        // Climbs from the button through its parents and uses the first help context that isn't 0.
        // The click ends there, even without an Application; if no control has a context, it goes
        // on as an ordinary click.
        for (TControl* Control = this; Control != nullptr; Control = Control->Parent()) {
            if (Control->HelpContext() != 0) {
                if (Application != nullptr)
                    Application->HelpContext(Control->HelpContext());
                return;
            }
        }
    }
    if (FKind == bkClose) {
        // A close button closes its form instead of running the ordinary click. Without a parent
        // form it falls through to TButton::Click.
        if (TCustomForm* Form = ParentForm()) {
            Form->Close();
            return;
        }
    }
    TButton::Click();
}

void TColorBitBtn::DrawItem(TCanvas* Canvas, const TRect& Client, TOwnerDrawState ItemState) {
    const bool Down = ItemState.Contains(odSelected);
    const bool FocusItem = ItemState.Contains(odFocused);
    // Disabled wins over pressed, so a disabled button is never drawn with the glyph of the down
    // state.
    const TButtonState State = !Enabled() ? bsDisabled : Down ? bsDown : bsUp;
    const TColor Face = Color();
    // R is the area still to be painted; it shrinks by a pixel on each side after an edge is
    // drawn, so that the next one lies inside it.
    TRect R = Client;
    if (FActive || FocusItem) {
        Canvas->Pen()->SetColor(clWindowFrame);
        Canvas->Pen()->SetWidth(1);
        Canvas->Brush()->SetStyle(bsClear);
        Canvas->Rectangle(R);
        R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    }
    if (Down) {
        Canvas->Pen()->SetColor(clBtnShadow);
        Canvas->Pen()->SetWidth(1);
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(Face);
        Canvas->Rectangle(R);
        R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    } else {
        // A raised edge: outer light and dark shadow, inner highlight and shadow.
        Frame3D(Canvas, R, cl3DLight, cl3DDkShadow, 1);
        Frame3D(Canvas, R, clBtnHighlight, clBtnShadow, 1);
        // The pen takes the face colour too, so the rectangle fills the inside without showing an
        // outline.
        Canvas->Pen()->SetColor(Face);
        Canvas->Pen()->SetWidth(1);
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(Face);
        Canvas->Rectangle(R);
        R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    }
    // Sets the content area back to one pixel inside the client area, whatever edges were drawn: a
    // client of 75 by 25 gives (1, 1, 74, 24).
    if (FActive)
        R = Rect(Client.Left + 1, Client.Top + 1, Client.Right - 1, Client.Bottom - 1);
    Canvas->SetFont(Font());
    // Both corners move by one, so glyph and caption shift down and right without changing size,
    // which makes the button look pressed.
    if (Down)
        R = Rect(R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1);
    FGlyph.DrawGlyphAndCaption(Canvas, R, Caption(), FLayout, FMargin, FSpacing, State, Face);
    if (FActive) {
        // The focus rectangle: a dotted line inside the edge.
        const TRect Focus = Rect(Client.Left + 4, Client.Top + 4, Client.Right - 4, Client.Bottom - 4);
        // A clear brush is needed because Rectangle also fills, and would otherwise cover the
        // glyph and caption just drawn.
        Canvas->Brush()->SetStyle(bsClear);
        Canvas->Pen()->SetColor(clWindowFrame);
        Canvas->Pen()->SetStyle(psDot);
        Canvas->Rectangle(Focus);
        // The pen style is set nowhere else in this method, so a dotted pen left on the canvas
        // would carry over into later edges.
        Canvas->Pen()->SetStyle(psSolid);
    }
}

namespace {

bool StoredWhenCustom(TPersistent* Button) {
    // IsCustom asks GetKind, so merely checking whether a property is to be stored can turn the
    // button custom.
    return static_cast<TColorBitBtn*>(Button)->IsCustom();
}

} // namespace

KV_PUBLISHED(TColorBitBtn) {
    // A kind's own Cancel, Default, ModalResult, glyph and caption come back with the kind.
    KV_PROPERTY(Caption).Stored(
        [](TPersistent* Button) { return static_cast<TColorBitBtn*>(Button)->IsCustomCaption(); });
    KV_PROPERTY(Default).Default(false).Stored(StoredWhenCustom);
    KV_PROPERTY(Cancel).Default(false).Stored(StoredWhenCustom);
    KV_PROPERTY(ModalResult).Default(0).Stored(StoredWhenCustom);
    KV_PROPERTY(Glyph).Stored(StoredWhenCustom);
    KV_PROPERTY(Kind);
    KV_PROPERTY(Layout);
    KV_PROPERTY(Margin);
    KV_PROPERTY(NumGlyphs).Default(1).Stored(StoredWhenCustom);
    KV_PROPERTY(Style);
    KV_PROPERTY(Spacing);
}
