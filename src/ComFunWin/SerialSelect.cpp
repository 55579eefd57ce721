/*
 * Ties one property of a serial port to a control's list of texts. Setting the property refills
 * the list, and SelectCurrent then takes the port's value into both the pending field and the
 * control's selected item. A choice goes the other way: ItemChosen passes its text to Change,
 * which keeps it pending until ApplySettings writes it to the port. The property in force picks
 * the pending field, so the switches over it have to agree.
 */
#include "ComFunWin/SerialSelect.h"

#include "ComFunWin/SerialPort.h"
#include "ComFunWin/SerialPortList.h"
#include "ComFunWin/SerialTexts.h"
#include "rtl/Strings.h"

TSerialSelect::TSerialSelect(TStrings* Items, TComponent* Control, std::function<int()> GetItemIndex,
                             std::function<void(int)> SetItemIndex)
    : FItems(Items), FControl(Control), FGetItemIndex(std::move(GetItemIndex)),
      FSetItemIndex(std::move(SetItemIndex)) {}

// The port may outlive the control, so it must not keep the control on its notification list.
TSerialSelect::~TSerialSelect() {
    if (FSerialPort && FControl)
        FSerialPort->RemoveFreeNotification(FControl);
}

void TSerialSelect::SetSerialPort(TCustomSerialPort* Value) {
    // The old port is released before the new one is taken, so the control is notified by the
    // current port alone; a null Value leaves it with no port.
    if (FSerialPort && FControl)
        FSerialPort->RemoveFreeNotification(FControl);
    FSerialPort = Value;
    if (FSerialPort && FControl)
        FSerialPort->FreeNotification(FControl);
    SelectCurrent();
}

// Items are later found by text, so their order matters just for the first one, which is selected
// when there is no port.
void TSerialSelect::Fill(std::span<const char* const> texts) {
    TStringsUpdate update(*FItems);
    FItems->Clear();
    for (const char* text : texts)
        FItems->Add(text);
}

void TSerialSelect::SelectPort() {
    // Replaces the list only; FSerialProperty and the pending value are left alone.
    EnumSerialPorts(FItems);
}
void TSerialSelect::SelectBaudRate() {
    Fill(BaudRateTexts());
}
void TSerialSelect::SelectDataBits() {
    Fill(DataBitsTexts());
}
void TSerialSelect::SelectStopBits() {
    Fill(StopBitsTexts());
}
void TSerialSelect::SelectParity() {
    Fill(ParityTexts());
}
void TSerialSelect::SelectFlowControl() {
    Fill(FlowControlTexts());
}

void TSerialSelect::SetSerialProperty(TSerialProperty Value) {
    FSerialProperty = Value;
    switch (Value) {
    case cpNone:
        FItems->Clear();
        break;
    case cpPort:
        SelectPort();
        break;
    case cpBaudRate:
        SelectBaudRate();
        break;
    case cpDataBits:
        SelectDataBits();
        break;
    case cpStopBits:
        SelectStopBits();
        break;
    case cpParity:
        SelectParity();
        break;
    case cpFlowControl:
        SelectFlowControl();
        break;
    }
    SelectCurrent();
}

void TSerialSelect::SelectCurrent() {
    // An owner without an index setter gets no refresh of the pending value either and must call
    // UpdateSettings itself.
    if (!FSetItemIndex)
        return;
    if (FSerialPort) {
        int index = -1;
        UpdateSettings(index);
        FSetItemIndex(index);
    } else if (FItems->Count() > 0) {
        FSetItemIndex(0);
    }
}

void TSerialSelect::ItemChosen() {
    const int index = FGetItemIndex ? FGetItemIndex() : -1;
    // Index -1, from no selection or no getter, leaves the pending value as it was.
    if (index >= 0 && index < FItems->Count())
        Change(FItems->Get(index));
}

void TSerialSelect::PortDestroyed() {
    // There is no RemoveFreeNotification here, as the port is already being destroyed.
    FSerialPort = nullptr;
    SelectCurrent();
}

void TSerialSelect::Change(const AnsiString& Text) {
    SetPending(Text);
    if (AutoApply)
        ApplySettings();
}

void TSerialSelect::SetPending(const AnsiString& Text) {
    switch (FSerialProperty) {
    case cpNone:
        break;
    case cpPort:
        FPort = Text;
        break;
    case cpBaudRate:
        FBaudRate = StrToBaudRate(Text);
        break;
    case cpDataBits:
        FDataBits = StrToDataBits(Text);
        break;
    case cpStopBits:
        FStopBits = StrToStopBits(Text);
        break;
    case cpParity:
        FParity = StrToParity(Text);
        break;
    case cpFlowControl:
        FFlowControl = StrToFlowControl(Text);
        break;
    }
}

void TSerialSelect::ApplySettings() {
    if (!FSerialPort)
        return;
    switch (FSerialProperty) {
    case cpNone:
        break;
    case cpPort:
        FSerialPort->SetPort(FPort);
        break;
    case cpBaudRate:
        FSerialPort->SetBaudRate(FBaudRate);
        break;
    case cpDataBits:
        FSerialPort->SetDataBits(FDataBits);
        break;
    case cpStopBits:
        FSerialPort->SetStopBits(FStopBits);
        break;
    case cpParity:
        FSerialPort->Parity()->SetBits(FParity);
        break;
    case cpFlowControl:
        FSerialPort->FlowControl()->SetFlowControl(FFlowControl);
        break;
    }
}

AnsiString TSerialSelect::CurrentText() const {
    if (!FSerialPort)
        return "";
    switch (FSerialProperty) {
    case cpNone:
        return "";
    case cpPort:
        return FSerialPort->Port();
    case cpBaudRate:
        return BaudRateToStr(FSerialPort->BaudRate());
    case cpDataBits:
        return DataBitsToStr(FSerialPort->DataBits());
    case cpStopBits:
        return StopBitsToStr(FSerialPort->StopBits());
    case cpParity:
        return ParityToStr(FSerialPort->Parity()->Bits());
    case cpFlowControl:
        return FlowControlToStr(FSerialPort->FlowControl()->FlowControl());
    }
    return "";
}

void TSerialSelect::UpdateSettings(int& ItemIndex) {
    if (!FSerialPort || FSerialProperty == cpNone) {
        ItemIndex = -1;
        return;
    }
    // The pending value is the port's own also when the list lacks it: applying a value nobody chose then
    // changes nothing.
    const AnsiString current = CurrentText();
    // For a port set to "COM7" and a list of "COM1" and "COM3" this gives -1, which SelectCurrent
    // passes to the control, and "COM7" becomes pending.
    ItemIndex = FItems->IndexOf(current);
    SetPending(ItemIndex >= 0 ? FItems->Get(ItemIndex) : current);
}
