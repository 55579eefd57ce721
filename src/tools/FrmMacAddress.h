// The address a master module is to connect to: twelve hexadecimal digits, typed or confirmed by the
// operator.
#pragma once

#include "framework/Forms.h"

class TLabel;
class TEdit;
class TColorBitBtn;
class TLxTranslator;

class TfrmMacAddress : public TForm {
    KV_CLASS(TfrmMacAddress, TForm)
public:
    TfrmMacAddress(TComponent* AOwner, const AnsiString& InitialAddress);

    TLabel* lblMacAddress;
    TEdit* edtMacAddress;
    TColorBitBtn* cmdOk;
    TColorBitBtn* cmdCancel;
    TLxTranslator* LxTranslator1;

    // True only when OK closed the dialog on a valid address, which MacAddress then holds.
    bool Accepted = false;
    AnsiString MacAddress;

    void FormShow(TObject* Sender);
    void edtMacAddressKeyPress(TObject* Sender, char& Key);
    void edtMacAddressChange(TObject* Sender);
    void cmdOkClick(TObject* Sender);
    void cmdCancelClick(TObject* Sender);

private:
    void CreateControls();
};

extern TfrmMacAddress* frmMacAddress;
