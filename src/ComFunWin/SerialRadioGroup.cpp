#include "ComFunWin/SerialRadioGroup.h"

#include "ComFunWin/SerialPort.h"

KV_PUBLISHED(TSerialRadioGroup) {
    KV_PROPERTY(SerialPort);
    KV_PROPERTY(SerialProperty).Default(cpNone);
    KV_PROPERTY(AutoApply).Default(false);
}

TSerialRadioGroup::TSerialRadioGroup(TComponent* AOwner)
    : TRadioGroup(AOwner),
      FSelect(std::make_unique<TSerialSelect>(
          Items(), this, [this] { return ItemIndex(); }, [this](int Index) { SetItemIndex(Index); })) {}

void TSerialRadioGroup::Click() {
    if (ItemIndex() != FLastIndex) {
        FLastIndex = ItemIndex();
        FSelect->ItemChosen();
    }
    TRadioGroup::Click();
}

void TSerialRadioGroup::Notification(TComponent* AComponent, TOperation Operation) {
    TRadioGroup::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == SerialPort())
        FSelect->PortDestroyed();
}
