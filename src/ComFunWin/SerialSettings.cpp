/*
 * Publishes the port's grouped settings and carries changes in them to the port. The Changed
 * methods call the matching apply method: timeouts and buffer have their own, while flow control
 * and parity share ApplyDCB. The AssignTo methods copy one group into another of the same type.
 */
#include "ComFunWin/SerialSettings.h"

#include "ComFunWin/SerialPort.h"

KV_PUBLISHED(TSerialSettings) {}

KV_PUBLISHED(TSerialTimeouts) {
    KV_PROPERTY(ReadInterval);
    KV_PROPERTY(ReadTotalMultiplier);
    KV_PROPERTY(ReadTotalConstant);
    KV_PROPERTY(WriteTotalMultiplier);
    KV_PROPERTY(WriteTotalConstant);
}

KV_PUBLISHED(TSerialFlowControl) {
    KV_PROPERTY(OutCTSFlow);
    KV_PROPERTY(OutDSRFlow);
    KV_PROPERTY(ControlDTR);
    KV_PROPERTY(ControlRTS);
    KV_PROPERTY(XonXoffOut);
    KV_PROPERTY(XonXoffIn);
    KV_PROPERTY(DSRSensitivity);
    KV_PROPERTY(TxContinueOnXoff);
    KV_PROPERTY(XonChar);
    KV_PROPERTY(XoffChar);
}

KV_PUBLISHED(TSerialParity) {
    KV_PROPERTY(Bits);
    KV_PROPERTY(Check);
    KV_PROPERTY(Replace);
    KV_PROPERTY(ReplaceChar);
}

KV_PUBLISHED(TSerialBuffer) {
    KV_PROPERTY(InputSize);
    KV_PROPERTY(OutputSize);
}

void TSerialTimeouts::Changed() {
    FSerialPort->ApplyTimeouts();
}

// Copies the fields directly, not through setters, so the copy itself applies nothing to the
// target's port. A destination of another type goes to the inherited method.
void TSerialTimeouts::AssignTo(TPersistent* Dest) {
    auto* target = dynamic_cast<TSerialTimeouts*>(Dest);
    if (!target) {
        TPersistent::AssignTo(Dest);
        return;
    }
    target->FReadInterval = FReadInterval;
    target->FReadTotalMultiplier = FReadTotalMultiplier;
    target->FReadTotalConstant = FReadTotalConstant;
    target->FWriteTotalMultiplier = FWriteTotalMultiplier;
    target->FWriteTotalConstant = FWriteTotalConstant;
}

void TSerialFlowControl::Changed() {
    FSerialPort->ApplyDCB();
}

// Derived afresh from four fields on each call. RTS handshake with OutCTSFlow and no XON/XOFF
// reads as fcHardware; turning on XonXoffOut as well makes it fcCustom. The DTR and DSR settings
// play no part.
TFlowControl TSerialFlowControl::FlowControl() const {
    if (FControlRTS == rtsHandshake && FOutCTSFlow && !FXonXoffIn && !FXonXoffOut)
        return fcHardware;
    if (FControlRTS == rtsDisable && !FOutCTSFlow && FXonXoffIn && FXonXoffOut)
        return fcSoftware;
    if (FControlRTS == rtsDisable && !FOutCTSFlow && !FXonXoffIn && !FXonXoffOut)
        return fcNone;
    return fcCustom;
}

void TSerialFlowControl::SetFlowControl(TFlowControl value) {
    // fcCustom names no preset, so the fields stay as they are. Otherwise all four are cleared
    // first, so switching from fcHardware to fcSoftware leaves no handshake or CTS flow behind,
    // and FlowControl() reads the new preset back.
    if (value != fcCustom) {
        FControlRTS = rtsDisable;
        FOutCTSFlow = false;
        FXonXoffIn = false;
        FXonXoffOut = false;
        if (value == fcHardware) {
            FControlRTS = rtsHandshake;
            FOutCTSFlow = true;
        } else if (value == fcSoftware) {
            FXonXoffIn = true;
            FXonXoffOut = true;
        }
    }
    FSerialPort->ApplyDCB();
}

// The preset needs no copy of its own, since it follows from the fields copied here.
void TSerialFlowControl::AssignTo(TPersistent* Dest) {
    auto* target = dynamic_cast<TSerialFlowControl*>(Dest);
    if (!target) {
        TPersistent::AssignTo(Dest);
        return;
    }
    target->FOutCTSFlow = FOutCTSFlow;
    target->FOutDSRFlow = FOutDSRFlow;
    target->FControlDTR = FControlDTR;
    target->FControlRTS = FControlRTS;
    target->FXonXoffOut = FXonXoffOut;
    target->FXonXoffIn = FXonXoffIn;
    target->FDSRSensitivity = FDSRSensitivity;
    target->FTxContinueOnXoff = FTxContinueOnXoff;
    target->FXonChar = FXonChar;
    target->FXoffChar = FXoffChar;
}

void TSerialParity::Changed() {
    FSerialPort->ApplyDCB();
}

void TSerialParity::AssignTo(TPersistent* Dest) {
    auto* target = dynamic_cast<TSerialParity*>(Dest);
    if (!target) {
        TPersistent::AssignTo(Dest);
        return;
    }
    target->FBits = FBits;
    target->FCheck = FCheck;
    target->FReplace = FReplace;
    target->FReplaceChar = FReplaceChar;
}

void TSerialBuffer::Changed() {
    FSerialPort->ApplyBuffer();
}

// As with the timeouts, the target's ApplyBuffer is not called here.
void TSerialBuffer::AssignTo(TPersistent* Dest) {
    auto* target = dynamic_cast<TSerialBuffer*>(Dest);
    if (!target) {
        TPersistent::AssignTo(Dest);
        return;
    }
    target->FInputSize = FInputSize;
    target->FOutputSize = FOutputSize;
}
