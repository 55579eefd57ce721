/*
 * Gives each list item a check state, held in the Qt item itself and translated to and from
 * TCheckBoxState on access.
 */
#include "framework/CheckListBox.h"
#include "framework/QtCheckState.h"

#include <QListWidget>

KV_PUBLISHED(TCheckListBox) {}

void TCheckListBox::InitItem(QListWidgetItem* Item) {
    // Lets the user toggle the box; the check state set next is what makes Qt show one.
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    Item->setCheckState(Qt::Unchecked);
}

TCheckBoxState TCheckListBox::State(int Index) const {
    return CheckBoxStateOf(ItemAt(Index)->checkState());
}

void TCheckListBox::SetState(int Index, TCheckBoxState Value) {
    ItemAt(Index)->setCheckState(QtCheckState(Value));
}
