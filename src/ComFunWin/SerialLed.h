// An LED that follows one line signal of a serial port: the connection, a modem line, ringing, or traffic.
#pragma once

#include "ComFunWin/GuiHandOver.h"
#include "ComFunWin/SerialLedGlyphs.h"
#include "ComFunWin/SerialLink.h"
#include "framework/Controls.h"

#include <memory>

class TBitmap;
class TTimer;
class TCustomSerialPort;

KV_ENUM(TSerialLedSignal, lsConn, lsCTS, lsDSR, lsRLSD, lsRing, lsRx, lsTx)
KV_ENUM(TLedState, lsOff, lsOn)

using TLedStateEvent = std::function<void(TObject* Sender, TLedState AState)>;

class TSerialLed : public TGraphicControl {
    KV_CLASS(TSerialLed, TGraphicControl)
public:
    explicit TSerialLed(TComponent* AOwner);
    ~TSerialLed() override;

    // Registers the LED's link; an open port gives the state at once, no port puts the LED off.
    TCustomSerialPort* SerialPort() const { return FSerialPort; }
    void SetSerialPort(TCustomSerialPort* Value);
    TSerialLedSignal LedSignal() const { return FLedSignal; }
    void SetLedSignal(TSerialLedSignal Value);
    TLedKind Kind() const { return FKind; }
    void SetKind(TLedKind Value);
    // Only an lkCustom LED takes pictures of its own.
    TBitmap* GlyphOn() const { return FGlyphOn.get(); }
    void SetGlyphOn(TBitmap* Value);
    TBitmap* GlyphOff() const { return FGlyphOff.get(); }
    void SetGlyphOff(TBitmap* Value);
    TLedState State() const { return FState; }
    // Raises ESerialPort code 19 while a port is assigned: the port sets the state then.
    void SetState(TLedState Value);
    // How long a ring lights the LED, in milliseconds.
    int RingDuration() const { return FRingDuration; }
    void SetRingDuration(int Value);

    TLedStateEvent OnChange;

    // The link's slots. From another thread (a port whose events run on its event thread) the change is
    // handed to the GUI thread.
    void SignalChange(TObject* Sender, bool OnOff);
    void RingDetect(TObject* Sender);

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void DoChange(TLedState AState);
    void DoTimer(TObject* Sender);

private:
    void ChangeState(TLedState Value);
    void LoadGlyphs();

    std::unique_ptr<TSerialLink> FLink;
    std::unique_ptr<TBitmap> FGlyphOn;
    std::unique_ptr<TBitmap> FGlyphOff;
    TTimer* FTimer;
    TCustomSerialPort* FSerialPort = nullptr;
    TSerialLedSignal FLedSignal = lsConn;
    TLedKind FKind = lkRedLight;
    TLedState FState = lsOff;
    int FRingDuration = 1000;
    TGuiHandOver FHandOver;
};
