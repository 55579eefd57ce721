// A choice of one entry of a list, for one question: which of the Bluetooth modules found.
#pragma once

#include "programming/ChoiceDialog.h"

class TLabel;
class TListBox;
class TStringList;

class TfrmLista : public TChoiceDialog {
    KV_CLASS(TfrmLista, TChoiceDialog)
public:
    // Items stay the caller's; the int that ResultIndex points to becomes -1 now and the chosen index on
    // Confirm. Title is shown as it stands.
    TfrmLista(TComponent* AOwner, int* ResultIndex, TStringList* Items, const AnsiString& Title);

    TLabel* lblMx1;
    TListBox* lstbxVeicoli;

    TStringList* ChoiceList;
    int* ResultIndex;
    // Each activation fills the list anew, so the operator chooses again.
    void FormActivate(TObject* Sender);
    void cmdConfirmButtonClick(TObject* Sender) override;

private:
    void CreateControls();
    void FillList();
};
