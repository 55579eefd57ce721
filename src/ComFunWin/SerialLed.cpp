/*
 * Shows one signal of a serial port as a lit or a dark picture. SetLedSignal binds the matching
 * slot of the link and SetSerialPort moves the link to a port; from then on the port's reports
 * come in through SignalChange or RingDetect, pass through FHandOver and end in ChangeState. That
 * stores the state, tells OnChange and asks for a paint, and Paint has the built-in pictures drawn
 * when they are missing.
 */
#include "ComFunWin/SerialLed.h"

#include "ComFunWin/SerialPort.h"
#include "framework/Bitmap.h"
#include "framework/ExtCtrls.h"

#include <algorithm>

// The defaults repeat the initial values of the fields in the class; change both together.
KV_PUBLISHED(TSerialLed) {
    KV_PROPERTY(SerialPort);
    KV_PROPERTY(LedSignal).Default(lsConn);
    KV_PROPERTY(Kind).Default(lkRedLight);
    KV_PROPERTY(GlyphOn);
    KV_PROPERTY(GlyphOff);
    KV_PROPERTY(State).Default(lsOff);
    KV_PROPERTY(RingDuration).Default(1000);
    KV_EVENT(OnChange);
}

TSerialLed::TSerialLed(TComponent* AOwner)
    : TGraphicControl(AOwner), FLink(std::make_unique<TSerialLink>()), FGlyphOn(std::make_unique<TBitmap>()),
      FGlyphOff(std::make_unique<TBitmap>()), FTimer(new TTimer(this)) {
    SetBounds(0, 0, 25, 25);
    FGlyphOn->SetTransparent(true);
    FGlyphOff->SetTransparent(true);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(unsigned(FRingDuration));
    FTimer->OnTimer = [this](TObject* Sender) {
        DoTimer(Sender);
    };
    // The field already says lsConn, but no slot of the link is bound until this call.
    SetLedSignal(lsConn);
}

TSerialLed::~TSerialLed() {
    // Done while FLink still exists: the members go after this body, and the port must not keep a
    // link that is gone.
    MoveSerialLink(FLink.get(), this, FSerialPort, nullptr);
}

void TSerialLed::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    // The port is half destroyed by now: it is forgotten, not asked to unregister.
    if (Operation == opRemove && AComponent == FSerialPort) {
        FSerialPort = nullptr;
        ChangeState(lsOff);
    }
}

void TSerialLed::SetSerialPort(TCustomSerialPort* Value) {
    if (Value == FSerialPort)
        return;
    MoveSerialLink(FLink.get(), this, FSerialPort, Value);
    if (!FSerialPort) {
        ChangeState(lsOff);
        return;
    }
    // With a closed port, in the designer and while loading, the state stays as it is.
    const bool settled = !ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading);
    if (!FSerialPort->Connected() || !settled)
        return;
    bool on = false;
    switch (FLedSignal) {
    case lsConn:
        on = true;
        break;
    case lsCTS:
        on = FSerialPort->Signals().Contains(csCTS);
        break;
    case lsDSR:
        on = FSerialPort->Signals().Contains(csDSR);
        break;
    case lsRLSD:
        on = FSerialPort->Signals().Contains(csRLSD);
        break;
    // Ringing and traffic are passing events with no level to ask for, so the LED starts dark.
    default:
        break;
    }
    ChangeState(on ? lsOn : lsOff);
}

void TSerialLed::SetLedSignal(TSerialLedSignal Value) {
    FLedSignal = Value;
    // The cases below fill one slot and leave the others alone, so the old binding has to go first
    // or two signals would switch the LED.
    FLink->Unbind();
    auto signal = [this](TObject* Sender, bool OnOff) {
        SignalChange(Sender, OnOff);
    };
    switch (Value) {
    case lsConn:
        FLink->OnLinkConn = signal;
        break;
    case lsCTS:
        FLink->OnLinkCTS = signal;
        break;
    case lsDSR:
        FLink->OnLinkDSR = signal;
        break;
    case lsRLSD:
        FLink->OnLinkRLSD = signal;
        break;
    case lsRing:
        FLink->OnLinkRing = [this](TObject* Sender) {
            RingDetect(Sender);
        };
        break;
    case lsRx:
        FLink->OnLinkRx = signal;
        break;
    case lsTx:
        FLink->OnLinkTx = signal;
        break;
    }
}

void TSerialLed::SetKind(TLedKind Value) {
    if (Value == FKind)
        return;
    FKind = Value;
    // The pictures of the new kind are drawn at the next paint.
    FGlyphOn->SetSize(0, 0);
    FGlyphOff->SetSize(0, 0);
    Invalidate();
}

void TSerialLed::SetGlyphOn(TBitmap* Value) {
    // Kind must be lkCustom before a picture is assigned, and a later change of Kind empties both
    // pictures again.
    if (FKind != lkCustom)
        return;
    FGlyphOn->Assign(Value);
    Invalidate();
}

void TSerialLed::SetGlyphOff(TBitmap* Value) {
    if (FKind != lkCustom)
        return;
    FGlyphOff->Assign(Value);
    Invalidate();
}

void TSerialLed::SetState(TLedState Value) {
    if (FSerialPort)
        throw ESerialPort(19);
    ChangeState(Value);
}

void TSerialLed::SetRingDuration(int Value) {
    FRingDuration = Value;
    // Zero and below become 1 ms; a negative value cast to unsigned would give an interval of
    // weeks. RingDuration still returns the value as given.
    FTimer->SetInterval(unsigned(std::max(Value, 1)));
}

void TSerialLed::ChangeState(TLedState Value) {
    // Stored before the event, so a handler that reads State sees the new value. The event also
    // comes when the value is the same as before, but not while loading.
    FState = Value;
    if (!ComponentState().Contains(csLoading))
        DoChange(Value);
    Invalidate();
}

void TSerialLed::SignalChange(TObject*, bool OnOff) {
    FHandOver.Run([this, OnOff] {
        ChangeState(OnOff ? lsOn : lsOff);
        // Shown at once, also in the middle of a long exchange.
        Repaint();
    });
}

void TSerialLed::RingDetect(TObject*) {
    FHandOver.Run([this] {
        // Off and on again starts the time anew: with 1000 ms, rings at 0 and 600 keep the LED lit
        // until 1600.
        FTimer->SetEnabled(false);
        FTimer->SetEnabled(true);
        ChangeState(lsOn);
        Repaint();
    });
}

void TSerialLed::DoTimer(TObject*) {
    // One tick per ring: without this the timer would go on and report lsOff again and again.
    FTimer->SetEnabled(false);
    ChangeState(lsOff);
}

void TSerialLed::DoChange(TLedState AState) {
    if (OnChange)
        OnChange(this, AState);
}

void TSerialLed::LoadGlyphs() {
    // One empty picture is enough to have both drawn again. An lkCustom LED keeps what it was
    // given, and Paint draws nothing for an empty picture.
    if (FKind == lkCustom || (!FGlyphOn->Empty() && !FGlyphOff->Empty()))
        return;
    DrawLedGlyph(*FGlyphOn, FKind, true);
    DrawLedGlyph(*FGlyphOff, FKind, false);
}

void TSerialLed::Paint() {
    LoadGlyphs();
    // A disabled LED looks dark while State stays lsOn.
    TBitmap* glyph = FState == lsOn && Enabled() ? FGlyphOn.get() : FGlyphOff.get();
    if (glyph->Empty())
        return;
    // Centres the picture: 25 wide with a picture of 15 gives 5. A picture larger than the control
    // starts at 0 and loses its right and bottom edge.
    const int x = std::max((Width() - glyph->Width()) / 2, 0);
    const int y = std::max((Height() - glyph->Height()) / 2, 0);
    Canvas()->Draw(x, y, glyph);
}
