// The service password dialog: one password, checked once when OK is pressed; the caller opens its window
// only when Accepted is 1 afterwards.
#pragma once

#include "controls/ColorBitBtn.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

#include <cstdint>

class TfrmPassword : public TForm {
    KV_CLASS(TfrmPassword, TForm)
public:
    // Challenge: at most 12 characters (longer ones are cut); Flag: 0 for the Wireless entry and the
    // programming procedure, 1 for the Tools and Logo entries.
    TfrmPassword(TComponent* AOwner, const AnsiString& Challenge, std::uint8_t Flag);
    // The instance the program creates at start-up: no challenge, the Wireless entry's password.
    explicit TfrmPassword(TComponent* AOwner) : TfrmPassword(AOwner, "", 0) {}

    TLabel* lblPasswd1;
    TLabel* lblPasswd2;
    TEdit* edtPassword;
    TColorBitBtn* cmdOk;
    TColorBitBtn* cmdCancel;
    void FormShow(TObject* Sender);
    void cmdOkClick(TObject* Sender);

    // The expected password of PasswordMode today; empty for a mode above 6.
    AnsiString BuildExpectedPassword() const;

    std::uint8_t PasswordMode = 0;
    AnsiString Challenge;
    std::uint8_t Accepted = 0;

private:
    void CreateControls();
};

extern TfrmPassword* frmPassword;
