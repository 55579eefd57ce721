// A list box whose items carry a check box each.
#pragma once

#include "framework/StdCtrls.h"

class TCheckListBox : public TListBox {
    KV_CLASS(TCheckListBox, TListBox)
public:
    explicit TCheckListBox(TComponent* AOwner) : TListBox(AOwner) {}

    // Each raises EListError "List index out of bounds (%d)" for an index outside the items.
    bool Checked(int Index) const { return State(Index) == cbChecked; }
    void SetChecked(int Index, bool Value) { SetState(Index, Value ? cbChecked : cbUnchecked); }
    TCheckBoxState State(int Index) const;
    void SetState(int Index, TCheckBoxState Value);

protected:
    // A new item is unchecked.
    void InitItem(QListWidgetItem* Item) override;
};
