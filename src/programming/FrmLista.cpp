#include "programming/FrmLista.h"

#include "controls/ColorBitBtn.h"
#include "framework/StdCtrls.h"
#include "localisation/FormTranslator.h"
#include "personalisation/Personalizzazione.h"
#include "rtl/Strings.h"
#include "utilfunctions/FormControls.h"
#include "utilfunctions/Version.h"

KV_PUBLISHED(TfrmLista) {}

TfrmLista::TfrmLista(TComponent* AOwner, int* ResultIndex, TStringList* Items, const AnsiString& Title)
    : TForm(AOwner), ChoiceList(Items), ResultIndex(ResultIndex) {
    BeginLoading();
    CreateControls();
    EndLoading();
    SetCaption("Kestrovane Ver. " + GetExeVersion());
    if (pers)
        pers->Colora(this);
    lblMx1->SetCaption(Title);
    *ResultIndex = -1;
    Confirmed = false;
}

void TfrmLista::CreateControls() {
    SetName("frmLista");
    SetTag(102);
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons{});
    SetClientWidth(642);
    SetClientHeight(342);
    SetPosition(poScreenCenter);
    SetArial(Font(), 13);
    OnActivate = [this](TObject* Sender) {
        FormActivate(Sender);
    };

    LxTranslator1 = NewFormTranslator(this, "LxTranslator1");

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

    cmdConfirmButton = PlaceColourButton(this, this, "cmdConfirmButton", "&Confirm", 16, 288, 140, 40,
                                         [this](TObject* Sender) { cmdConfirmButtonClick(Sender); });
    cmdBackButton = PlaceColourButton(this, this, "cmdBackButton", "&No", 486, 288, 140, 40,
                                      [this](TObject* Sender) { cmdBackButtonClick(Sender); });
    cmdBackButton->SetModalResult(mrOk);
}

bool TfrmLista::ShowChoice() {
    ShowModal();
    return Confirmed;
}

void TfrmLista::FormActivate(TObject*) {
    TStrings* Items = lstbxVeicoli->Items();
    TStringsUpdate Update(*Items);
    Items->Clear();
    for (int I = 0; I < ChoiceList->Count(); ++I)
        Items->Add(ChoiceList->Get(I));
    lstbxVeicoli->SetItemIndex(-1);
}

void TfrmLista::cmdConfirmButtonClick(TObject*) {
    const int Chosen = lstbxVeicoli->ItemIndex();
    if (Chosen < 0 && lstbxVeicoli->Items()->Count() > 0)
        return;
    *ResultIndex = Chosen;
    Confirmed = true;
    Close();
}

void TfrmLista::cmdBackButtonClick(TObject*) {
    Close();
}
