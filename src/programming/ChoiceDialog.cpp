/*
 * Holds what the one-question dialogs share: a descendant places the buttons with
 * CreateChoiceControls, calls Dress once its form is built and supplies the Confirm handler, and
 * ShowChoice then runs the form modally.
 */
#include "programming/ChoiceDialog.h"

#include "localisation/FormTranslator.h"
#include "personalisation/Personalizzazione.h"
#include "utilfunctions/FormControls.h"
#include "utilfunctions/Version.h"

KV_PUBLISHED(TChoiceDialog) {}

void TChoiceDialog::CreateChoiceControls(int Top) {
    LxTranslator1 = NewFormTranslator(this, "LxTranslator1", {{"Hint"}, {"Caption"}});
    cmdConfirmButton = PlaceColourButton(this, this, "cmdConfirmButton", "&Confirm", 16, Top, 140, 40,
                                         [this](TObject* Sender) { cmdConfirmButtonClick(Sender); });
    cmdBackButton = PlaceColourButton(this, this, "cmdBackButton", "&No", ClientWidth() - 156, Top, 140, 40,
                                      [this](TObject* Sender) { cmdBackButtonClick(Sender); });
    // No carries mrOk as well, so the modal result says nothing about the answer; ShowChoice goes
    // by Confirmed instead.
    cmdBackButton->SetModalResult(mrOk);
}

void TChoiceDialog::Dress() {
    SetCaption("Kestrovane Ver. " + GetExeVersion());
    if (pers)
        pers->Colora(this);
    Confirmed = false;
}

bool TChoiceDialog::ShowChoice() {
    ShowModal();
    return Confirmed;
}

void TChoiceDialog::cmdBackButtonClick(TObject*) {
    Close();
}
