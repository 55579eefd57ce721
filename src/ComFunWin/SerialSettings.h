// The four groups of settings a serial port owns: time-outs, flow control, parity and buffer sizes. A change
// is applied to the open port at once.
#pragma once

#include "ComFunWin/SerialTypes.h"
#include "framework/Persistent.h"

#include <cstdint>

// The groups only hold a pointer to the port, so this declaration is enough here; code that calls
// the port needs its full header.
class TCustomSerialPort;

// What the four groups share: a back pointer to their port, which a changed value is applied to.
class TSerialSettings : public TPersistent {
    KV_CLASS(TSerialSettings, TPersistent)
public:
    // Only stores the pointer: building a group with its defaults doesn't call Changed, so nothing
    // is applied yet. The group doesn't delete the port.
    explicit TSerialSettings(TCustomSerialPort* port) : FSerialPort(port) {}

protected:
    // The inline setters of the four groups end here. T is deduced from both arguments, so field
    // and value must have the same type.
    template <typename T>
    void Set(T& field, T value) {
        // An equal value ends here without a call of Changed, so setting the same value again
        // doesn't disturb an open port.
        if (field == value)
            return;
        // Stored before Changed runs, so that an override reads the new value. If Changed throws,
        // the field still keeps it.
        field = value;
        Changed();
    }
    // Runs once for each field that really changes, with no grouping: giving three time-outs new
    // values through their setters calls it three times.
    virtual void Changed() = 0;

    TCustomSerialPort* FSerialPort;
};

// The values are signed so that -1 can be stored. The setters take a number as it is, without a
// range check.
class TSerialTimeouts : public TSerialSettings {
    KV_CLASS(TSerialTimeouts, TSerialSettings)
public:
    explicit TSerialTimeouts(TCustomSerialPort* port) : TSerialSettings(port) {}

    // Milliseconds; -1 means no limit where the rules give it that meaning.
    std::int32_t ReadInterval() const { return FReadInterval; }
    std::int32_t ReadTotalMultiplier() const { return FReadTotalMultiplier; }
    std::int32_t ReadTotalConstant() const { return FReadTotalConstant; }
    std::int32_t WriteTotalMultiplier() const { return FWriteTotalMultiplier; }
    std::int32_t WriteTotalConstant() const { return FWriteTotalConstant; }
    void SetReadInterval(std::int32_t value) { Set(FReadInterval, value); }
    void SetReadTotalMultiplier(std::int32_t value) { Set(FReadTotalMultiplier, value); }
    void SetReadTotalConstant(std::int32_t value) { Set(FReadTotalConstant, value); }
    void SetWriteTotalMultiplier(std::int32_t value) { Set(FWriteTotalMultiplier, value); }
    void SetWriteTotalConstant(std::int32_t value) { Set(FWriteTotalConstant, value); }

protected:
    void AssignTo(TPersistent* Dest) override;

    void Changed() override;

private:
    std::int32_t FReadInterval = -1;
    std::int32_t FReadTotalMultiplier = 0;
    std::int32_t FReadTotalConstant = 0;
    std::int32_t FWriteTotalMultiplier = 100;
    std::int32_t FWriteTotalConstant = 1000;
};

// The summary has no field of its own, so it can't drift away from the separate fields when one of
// them is set alone.
class TSerialFlowControl : public TSerialSettings {
    KV_CLASS(TSerialFlowControl, TSerialSettings)
public:
    explicit TSerialFlowControl(TCustomSerialPort* port) : TSerialSettings(port) {}

    bool OutCTSFlow() const { return FOutCTSFlow; }
    bool OutDSRFlow() const { return FOutDSRFlow; }
    TDTRFlowControl ControlDTR() const { return FControlDTR; }
    TRTSFlowControl ControlRTS() const { return FControlRTS; }
    bool XonXoffOut() const { return FXonXoffOut; }
    bool XonXoffIn() const { return FXonXoffIn; }
    bool DSRSensitivity() const { return FDSRSensitivity; }
    bool TxContinueOnXoff() const { return FTxContinueOnXoff; }
    char XonChar() const { return FXonChar; }
    char XoffChar() const { return FXoffChar; }
    void SetOutCTSFlow(bool value) { Set(FOutCTSFlow, value); }
    void SetOutDSRFlow(bool value) { Set(FOutDSRFlow, value); }
    void SetControlDTR(TDTRFlowControl value) { Set(FControlDTR, value); }
    void SetControlRTS(TRTSFlowControl value) { Set(FControlRTS, value); }
    void SetXonXoffOut(bool value) { Set(FXonXoffOut, value); }
    void SetXonXoffIn(bool value) { Set(FXonXoffIn, value); }
    void SetDSRSensitivity(bool value) { Set(FDSRSensitivity, value); }
    void SetTxContinueOnXoff(bool value) { Set(FTxContinueOnXoff, value); }
    void SetXonChar(char value) { Set(FXonChar, value); }
    void SetXoffChar(char value) { Set(FXoffChar, value); }

    // A summary of the fields above, not streamed; setting it rewrites them (fcCustom leaves them).
    TFlowControl FlowControl() const;
    void SetFlowControl(TFlowControl value);

protected:
    void AssignTo(TPersistent* Dest) override;

    void Changed() override;

private:
    // A new group starts with no handshake in either direction, and with DTR and RTS disabled.
    bool FOutCTSFlow = false;
    bool FOutDSRFlow = false;
    TDTRFlowControl FControlDTR = dtrDisable;
    TRTSFlowControl FControlRTS = rtsDisable;
    bool FXonXoffOut = false;
    bool FXonXoffIn = false;
    bool FDSRSensitivity = false;
    bool FTxContinueOnXoff = false;
    // ASCII DC1 and DC3, the customary XON and XOFF characters (Ctrl+Q and Ctrl+S).
    char FXonChar = 17;
    char FXoffChar = 19;
};

// The four values are independent: setting one leaves the others as they are, so Replace can be on
// while Check is off.
class TSerialParity : public TSerialSettings {
    KV_CLASS(TSerialParity, TSerialSettings)
public:
    explicit TSerialParity(TCustomSerialPort* port) : TSerialSettings(port) {}

    TParityBits Bits() const { return FBits; }
    bool Check() const { return FCheck; }
    bool Replace() const { return FReplace; }
    char ReplaceChar() const { return FReplaceChar; }
    void SetBits(TParityBits value) { Set(FBits, value); }
    void SetCheck(bool value) { Set(FCheck, value); }
    void SetReplace(bool value) { Set(FReplace, value); }
    void SetReplaceChar(char value) { Set(FReplaceChar, value); }

protected:
    void AssignTo(TPersistent* Dest) override;

    void Changed() override;

private:
    TParityBits FBits = prNone;
    bool FCheck = false;
    bool FReplace = false;
    // Kept while FReplace is false, so a character chosen earlier is still there when Replace is
    // switched on.
    char FReplaceChar = 0;
};

// Sizes go through Even before Set compares them: asking for 1025 while 1024 is stored is no
// change, and Changed isn't called.
class TSerialBuffer : public TSerialSettings {
    KV_CLASS(TSerialBuffer, TSerialSettings)
public:
    explicit TSerialBuffer(TCustomSerialPort* port) : TSerialSettings(port) {}

    std::int32_t InputSize() const { return FInputSize; }
    std::int32_t OutputSize() const { return FOutputSize; }
    // A positive odd size is stored one lower.
    void SetInputSize(std::int32_t value) { Set(FInputSize, Even(value)); }
    void SetOutputSize(std::int32_t value) { Set(FOutputSize, Even(value)); }

protected:
    void AssignTo(TPersistent* Dest) override;
    void Changed() override;

private:
    // 1025 gives 1024 and 1 gives 0. Zero, negative and even sizes come back unchanged, so the
    // result need not be positive.
    static std::int32_t Even(std::int32_t value) { return value > 0 && value % 2 == 1 ? value - 1 : value; }

    // Initial values don't pass through Even, so a new default has to be even by itself.
    std::int32_t FInputSize = 1024;
    std::int32_t FOutputSize = 1024;
};
