#include "framework/CheckListBox.h"

#include <QListWidget>

KV_PUBLISHED(TCheckListBox) {}

void TCheckListBox::InitItem(QListWidgetItem* Item) {
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    Item->setCheckState(Qt::Unchecked);
}

TCheckBoxState TCheckListBox::State(int Index) const {
    switch (ItemAt(Index)->checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

void TCheckListBox::SetState(int Index, TCheckBoxState Value) {
    static constexpr Qt::CheckState CheckStates[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    ItemAt(Index)->setCheckState(CheckStates[Value]);
}
