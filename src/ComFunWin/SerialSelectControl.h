// What the setting combo box and radio group add to their framework control: the setting of a port they
// choose, through a TSerialSelect on the control's items.
#pragma once

#include "ComFunWin/SerialPort.h"
#include "ComFunWin/SerialSelect.h"

#include <memory>

template <class Base>
class TSerialSelectControl : public Base {
public:
    explicit TSerialSelectControl(TComponent* AOwner)
        : Base(AOwner), FSelect(std::make_unique<TSerialSelect>(
                            this->Items(), this, [this] { return this->ItemIndex(); },
                            [this](int Index) { this->SetItemIndex(Index); })) {}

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
    void Notification(TComponent* AComponent, TOperation Operation) override {
        Base::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == SerialPort())
            FSelect->PortDestroyed();
    }

    std::unique_ptr<TSerialSelect> FSelect;
};
