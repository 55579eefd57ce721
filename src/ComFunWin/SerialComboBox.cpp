/*
 * Limits the box to choosing from its list, without free typing, and tells FSelect of a choice
 * before the base class handles the click.
 */
#include "ComFunWin/SerialComboBox.h"

#include "ComFunWin/SerialPort.h"

KV_PUBLISHED(TSerialComboBox) {
    KV_PROPERTY(SerialPort);
    KV_PROPERTY(SerialProperty).Default(cpNone);
    KV_PROPERTY(AutoApply).Default(false);
    KV_PROPERTY(Text);
}

TSerialComboBox::TSerialComboBox(TComponent* AOwner) : TSerialSelectControl(AOwner) {
    SetStyle(csDropDownList);
}

void TSerialComboBox::Click() {
    FSelect->ItemChosen();
    TComboBox::Click();
}
