// A drop-down list that chooses one setting of a serial port, such as its baud rate.
#pragma once

#include "ComFunWin/SerialSelect.h"
#include "framework/StdCtrls.h"

#include <memory>

class TSerialComboBox : public TComboBox {
    KV_CLASS(TSerialComboBox, TComboBox)
public:
    explicit TSerialComboBox(TComponent* AOwner);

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
    void Click() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TSerialSelect> FSelect;
};
