// A choice of one entry of a list, for one question: which of the Bluetooth modules found.
#pragma once

#include "framework/Forms.h"

class TLabel;
class TListBox;
class TStringList;
class TColorBitBtn;
class TLxTranslator;

class TfrmLista : public TForm {
    KV_CLASS(TfrmLista, TForm)
public:
    // Items stay the caller's; the int that ResultIndex points to becomes -1 now and the chosen index on
    // Confirm. Title is shown as it stands.
    TfrmLista(TComponent* AOwner, int* ResultIndex, TStringList* Items, const AnsiString& Title);

    TLabel* lblMx1;
    TListBox* lstbxVeicoli;
    TColorBitBtn* cmdConfirmButton;
    TColorBitBtn* cmdBackButton;
    TLxTranslator* LxTranslator1;

    TStringList* ChoiceList;
    int* ResultIndex;
    bool Confirmed = false;

    bool ShowChoice();
    // Each activation fills the list anew, so the operator chooses again.
    void FormActivate(TObject* Sender);
    void cmdConfirmButtonClick(TObject* Sender);
    void cmdBackButtonClick(TObject* Sender);

private:
    void CreateControls();
};
