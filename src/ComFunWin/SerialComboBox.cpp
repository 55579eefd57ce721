#include "ComFunWin/SerialComboBox.h"

#include "ComFunWin/SerialPort.h"

KV_PUBLISHED(TSerialComboBox) {
    KV_PROPERTY(SerialPort);
    KV_PROPERTY(SerialProperty).Default(cpNone);
    KV_PROPERTY(AutoApply).Default(false);
    KV_PROPERTY(Text);
}

TSerialComboBox::TSerialComboBox(TComponent* AOwner)
    : TComboBox(AOwner),
      FSelect(std::make_unique<TSerialSelect>(
          Items(), this, [this] { return ItemIndex(); }, [this](int Index) { SetItemIndex(Index); })) {
    SetStyle(csDropDownList);
}

void TSerialComboBox::Click() {
    FSelect->ItemChosen();
    TComboBox::Click();
}

void TSerialComboBox::Notification(TComponent* AComponent, TOperation Operation) {
    TComboBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == SerialPort())
        FSelect->PortDestroyed();
}
