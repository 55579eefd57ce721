/*
 * A small dialog that takes twelve hexadecimal digits as an address. The constructor stores the
 * initial address and FormShow puts it into the edit box; the key filter and the length check
 * guide the typing, and Ok makes the final check. The outcome is left in MacAddress, Accepted and
 * the modal result.
 */
#include "tools/FrmMacAddress.h"

#include "ComFunWin/BTDevice.h"
#include "controls/ColorBitBtn.h"
#include "framework/Application.h"
#include "framework/StdCtrls.h"
#include "localisation/FormTranslator.h"
#include "personalisation/Personalizzazione.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/FormControls.h"
#include "utilfunctions/Version.h"

TfrmMacAddress* frmMacAddress = nullptr;

KV_PUBLISHED(TfrmMacAddress) {}

namespace {

constexpr int AddressDigits = 12;

} // namespace

TfrmMacAddress::TfrmMacAddress(TComponent* AOwner, const AnsiString& InitialAddress) : TForm(AOwner) {
    BeginLoading();
    CreateControls();
    EndLoading();
    MacAddress.clear();
    if (pers)
        pers->Colora(this);
    SetCaption((Application ? Application->Title() : AnsiString()) + " " + GetExeVersion());
    Accepted = false;
    MacAddress = InitialAddress;
}

void TfrmMacAddress::CreateControls() {
    SetUpWindow(this, "frmMacAddress", 233, 112, bsDialog);
    SetBorderIcons(TBorderIcons{});
    OnShow = [this](TObject* Sender) {
        FormShow(Sender);
    };
    LxTranslator1 = NewFormTranslator(this, "LxTranslator1", {{"Hint"}, {"Caption"}});

    lblMacAddress = PlaceControl<TLabel>(this, this, "lblMacAddress", 8, 10, 217, 18);
    lblMacAddress->SetAutoSize(false);
    lblMacAddress->SetAlignment(taCenter);
    lblMacAddress->SetCaption("MAC ADDRESS:");

    edtMacAddress = PlaceControl<TEdit>(this, this, "edtMacAddress", 36, 34, 161, 24);
    edtMacAddress->SetMaxLength(AddressDigits);
    edtMacAddress->SetTabOrder(0);
    edtMacAddress->OnKeyPress = [this](TObject* Sender, char& Key) {
        edtMacAddressKeyPress(Sender, Key);
    };
    edtMacAddress->OnChange = [this](TObject* Sender) {
        edtMacAddressChange(Sender);
    };

    cmdOk = PlaceColourButton(this, this, "cmdOk", "Ok", 12, 70, 100, 32,
                              [this](TObject* Sender) { cmdOkClick(Sender); });
    cmdOk->SetDefault(true);
    cmdOk->SetEnabled(false);
    cmdCancel = PlaceColourButton(this, this, "cmdCancel", "Cancel", 121, 70, 100, 32,
                                  [this](TObject* Sender) { cmdCancelClick(Sender); });
    cmdCancel->SetCancel(true);
}

void TfrmMacAddress::FormShow(TObject*) {
    // Each showing starts from MacAddress, so text typed before a Cancel is not kept.
    edtMacAddress->SetText(MacAddress);
    SetActiveControl(edtMacAddress);
}

void TfrmMacAddress::edtMacAddressKeyPress(TObject*, char& Key) {
    // Key is a reference, so a change here changes the character entered: 'c' becomes 'C', and 0
    // drops the key.
    if (Key >= 'a' && Key <= 'f')
        Key = static_cast<char>(Key - 'a' + 'A');
    const bool Digit = (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'F');
    // Backspace, Enter and Escape are control characters: they keep deleting and answering the dialog.
    const bool Control = static_cast<unsigned char>(Key) < 0x20;
    // The cast above keeps bytes from 0x80 up from counting as control characters where char is
    // signed; they are dropped here like other signs.
    if (!Digit && !Control)
        Key = 0;
}

void TfrmMacAddress::edtMacAddressChange(TObject*) {
    // Only the length counts here, so Ok can be enabled for a text that cmdOkClick still refuses:
    // a space and eleven digits make twelve characters, but eleven once trimmed.
    cmdOk->SetEnabled(edtMacAddress->Text().size() == AddressDigits);
}

void TfrmMacAddress::cmdOkClick(TObject*) {
    const AnsiString Entered = UpperCase(Trim(edtMacAddress->Text()));
    // A pasted text passes no key filter: only twelve hexadecimal digits are an address.
    if (!IsAddressText(Entered))
        return;
    // Reached only with a valid address; a refused text leaves the dialog open and both fields
    // unchanged.
    MacAddress = Entered;
    Accepted = true;
    SetModalResult(mrOk);
}

void TfrmMacAddress::cmdCancelClick(TObject*) {
    // MacAddress and Accepted stay as they were.
    SetModalResult(mrCancel);
}
