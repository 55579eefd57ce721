// A radio group that chooses one setting of a serial port, such as its parity.
#pragma once

#include "ComFunWin/SerialSelect.h"
#include "framework/ExtCtrls.h"

#include <memory>

class TSerialRadioGroup : public TRadioGroup {
    KV_CLASS(TSerialRadioGroup, TRadioGroup)
public:
    explicit TSerialRadioGroup(TComponent* AOwner);

    TCustomSerialPort* SerialPort() const { return FSelect->SerialPort(); }
    void SetSerialPort(TCustomSerialPort* Value) { FSelect->SetSerialPort(Value); }
    TSerialProperty SerialProperty() const { return FSelect->SerialProperty(); }
    void SetSerialProperty(TSerialProperty Value) { FSelect->SetSerialProperty(Value); }
    // A chosen value goes to the port at once; otherwise at ApplySettings.
    bool AutoApply() const { return FSelect->AutoApply; }
    void SetAutoApply(bool Value) { FSelect->AutoApply = Value; }

    void ApplySettings() { FSelect->ApplySettings(); }
    void UpdateSettings() { FSelect->SelectCurrent(); }

protected:
    // Only a click on another item than the last one handled chooses.
    void Click() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TSerialSelect> FSelect;
    int FLastIndex = -1;
};
