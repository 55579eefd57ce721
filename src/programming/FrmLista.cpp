/*
 * Offers a list of texts and hands the index of the chosen one back through the caller's int. The
 * constructor writes -1 there and the confirm handler replaces it, so a dialog closed in another
 * way leaves -1 behind. FillList reads the caller's list on each show and activation, so that list
 * must live as long as the dialog.
 */
#include "programming/FrmLista.h"

#include "framework/StdCtrls.h"
#include "rtl/Strings.h"
#include "utilfunctions/FormControls.h"

KV_PUBLISHED(TfrmLista) {}

TfrmLista::TfrmLista(TComponent* AOwner, int* ResultIndex, TStringList* Items, const AnsiString& Title)
    : TChoiceDialog(AOwner), ChoiceList(Items), ResultIndex(ResultIndex) {
    BeginLoading();
    CreateControls();
    EndLoading();
    Dress();
    lblMx1->SetCaption(Title);
    *ResultIndex = -1;
}

void TfrmLista::CreateControls() {
    SetUpWindow(this, "frmLista", 642, 342, bsDialog);
    SetBorderIcons(TBorderIcons{});
    // The window system makes the shown dialog active when it will, or not at all while the focus stays in
    // another program: the list is filled as the dialog shows, and anew on each activation.
    OnShow = [this](TObject*) {
        FillList();
    };
    OnActivate = [this](TObject* Sender) {
        FormActivate(Sender);
    };

    lblMx1 = PlaceControl<TLabel>(this, this, "lblMx1", 16, 10, 610, 30);
    lblMx1->SetTag(304);
    lblMx1->SetParentColor(false);
    lblMx1->SetAutoSize(false);
    lblMx1->SetAlignment(taCenter);
    lblMx1->SetLayout(tlCenter);
    lblMx1->SetParentFont(false);
    SetArial(lblMx1->Font(), 16);
    lblMx1->Font()->SetColor(clWhite);

    lstbxVeicoli = PlaceControl<TListBox>(this, this, "lstbxVeicoli", 16, 48, 610, 226);
    lstbxVeicoli->SetItemHeight(32);

    CreateChoiceControls(288);
}

void TfrmLista::FormActivate(TObject*) {
    FillList();
}

void TfrmLista::FillList() {
    TStrings* Items = lstbxVeicoli->Items();
    TStringsUpdate Update(*Items);
    Items->Clear();
    for (int I = 0; I < ChoiceList->Count(); ++I)
        Items->Add(ChoiceList->Get(I));
    lstbxVeicoli->SetItemIndex(-1);
}

void TfrmLista::cmdConfirmButtonClick(TObject*) {
    const int Chosen = lstbxVeicoli->ItemIndex();
    // While there are rows, Confirm without a selection does nothing. An empty list offers nothing
    // to select, so there Confirm closes the dialog with -1 and Confirmed set: a caller has to
    // check the index as well.
    if (Chosen < 0 && lstbxVeicoli->Items()->Count() > 0)
        return;
    *ResultIndex = Chosen;
    Confirmed = true;
    Close();
}
