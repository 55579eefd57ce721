/*
 * Publishes the radio group's serial properties and hands a changed selection to the select before
 * the framework's own click handling.
 */
#include "ComFunWin/SerialRadioGroup.h"

#include "ComFunWin/SerialPort.h"

KV_PUBLISHED(TSerialRadioGroup) {
    KV_PROPERTY(SerialPort);
    KV_PROPERTY(SerialProperty).Default(cpNone);
    KV_PROPERTY(AutoApply).Default(false);
}

void TSerialRadioGroup::Click() {
    if (ItemIndex() != FLastIndex) {
        FLastIndex = ItemIndex();
        FSelect->ItemChosen();
    }
    TRadioGroup::Click();
}
