// The four groups of settings a serial port owns: time-outs, flow control, parity and buffer sizes. A change
// is applied to the open port at once.
#pragma once

#include "ComFunWin/SerialTypes.h"
#include "framework/Persistent.h"

#include <cstdint>

class TCustomSerialPort;

class TSerialTimeouts : public TPersistent {
public:
    explicit TSerialTimeouts(TCustomSerialPort* port) : FSerialPort(port) {}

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

private:
    void Set(std::int32_t& field, std::int32_t value);

    TCustomSerialPort* FSerialPort;
    std::int32_t FReadInterval = -1;
    std::int32_t FReadTotalMultiplier = 0;
    std::int32_t FReadTotalConstant = 0;
    std::int32_t FWriteTotalMultiplier = 100;
    std::int32_t FWriteTotalConstant = 1000;
};

class TSerialFlowControl : public TPersistent {
public:
    explicit TSerialFlowControl(TCustomSerialPort* port) : FSerialPort(port) {}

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

    // A summary of the fields above; setting it rewrites them (fcCustom leaves them).
    TFlowControl FlowControl() const;
    void SetFlowControl(TFlowControl value);

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    template <typename T>
    void Set(T& field, T value) {
        if (field == value)
            return;
        field = value;
        Changed();
    }
    void Changed();

    TCustomSerialPort* FSerialPort;
    bool FOutCTSFlow = false;
    bool FOutDSRFlow = false;
    TDTRFlowControl FControlDTR = dtrDisable;
    TRTSFlowControl FControlRTS = rtsDisable;
    bool FXonXoffOut = false;
    bool FXonXoffIn = false;
    bool FDSRSensitivity = false;
    bool FTxContinueOnXoff = false;
    char FXonChar = 17;
    char FXoffChar = 19;
};

class TSerialParity : public TPersistent {
public:
    explicit TSerialParity(TCustomSerialPort* port) : FSerialPort(port) {}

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

private:
    template <typename T>
    void Set(T& field, T value) {
        if (field == value)
            return;
        field = value;
        Changed();
    }
    void Changed();

    TCustomSerialPort* FSerialPort;
    TParityBits FBits = prNone;
    bool FCheck = false;
    bool FReplace = false;
    char FReplaceChar = 0;
};

class TSerialBuffer : public TPersistent {
public:
    explicit TSerialBuffer(TCustomSerialPort* port) : FSerialPort(port) {}

    std::int32_t InputSize() const { return FInputSize; }
    std::int32_t OutputSize() const { return FOutputSize; }
    // A positive odd size is stored one lower.
    void SetInputSize(std::int32_t value) { Set(FInputSize, value); }
    void SetOutputSize(std::int32_t value) { Set(FOutputSize, value); }

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void Set(std::int32_t& field, std::int32_t value);

    TCustomSerialPort* FSerialPort;
    std::int32_t FInputSize = 1024;
    std::int32_t FOutputSize = 1024;
};
