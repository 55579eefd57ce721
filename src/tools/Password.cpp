/*
 * Asks for a password and records the outcome in Accepted. The constructor builds the controls and
 * picks a password mode from the selected brand and Flag; FormShow then fits the prompt to that
 * mode, and cmdOkClick compares the entry with what ExpectedPassword gives for the mode, the
 * challenge and the current date. The mode is read again at each of these steps, so it can still
 * be changed between construction and showing.
 */
#include "tools/Password.h"

#include "localisation/FormTranslator.h"
#include "localisation/LxDictionary.h"
#include "tools/PasswordRules.h"

#include "framework/Font.h"
#include "personalisation/Personalizzazione.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/FormControls.h"

TfrmPassword* frmPassword = nullptr;

KV_PUBLISHED(TfrmPassword) {}

namespace {

bool YearPasswordBrandSelected() {
    return pers && pers->MarchioSel && pers->MarchioSel->Id == YearPasswordBrand;
}

} // namespace

TfrmPassword::TfrmPassword(TComponent* AOwner, const AnsiString& Challenge, std::uint8_t Flag)
    : TForm(AOwner), Challenge(Challenge.substr(0, 12)) {
    BeginLoading();
    CreateControls();
    EndLoading();
    // Flag matters for this brand only; the others keep mode 0, the fixed password.
    if (YearPasswordBrandSelected())
        PasswordMode = Flag ? pmServiceFixed : pmYear;
    if (pers)
        pers->Colora(this);
}

// The form's resource.
void TfrmPassword::CreateControls() {
    SetName("frmPassword");
    SetTag(102);
    SetCaption("PASSWORD REQUIRED");
    SetBorderStyle(bsDialog);
    SetBorderIcons(TBorderIcons{});
    SetPosition(poScreenCenter);
    SetClientWidth(320);
    SetClientHeight(150);
    Font()->SetName("Arial");
    Font()->SetHeight(-13);
    Font()->SetStyle(TFontStyles{fsBold});
    OnShow = [this](TObject* Sender) {
        FormShow(Sender);
    };

    NewFormTranslator(this, "LxTranslator1", {{"Hint"}, {"Caption"}});

    lblPasswd1 = new TLabel(this);
    lblPasswd1->SetName("lblPasswd1");
    lblPasswd1->SetParent(this);
    lblPasswd1->SetAutoSize(false);
    lblPasswd1->SetAlignment(taCenter);
    lblPasswd1->SetBounds(10, 16, 300, 18);
    lblPasswd1->SetCaption("INSERT THE CORRECT PASSWORD:");

    lblPasswd2 = new TLabel(this);
    lblPasswd2->SetName("lblPasswd2");
    lblPasswd2->SetParent(this);
    lblPasswd2->SetAutoSize(false);
    lblPasswd2->SetAlignment(taCenter);
    lblPasswd2->SetBounds(10, 36, 300, 18);
    lblPasswd2->SetCaption("");
    lblPasswd2->SetVisible(false);

    edtPassword = new TEdit(this);
    edtPassword->SetName("edtPassword");
    edtPassword->SetParent(this);
    edtPassword->SetBounds(60, 60, 200, 24);
    edtPassword->SetPasswordChar('*');
    edtPassword->SetTabOrder(0);

    cmdOk = PlaceColourButton(this, this, "cmdOk", "Ok", 60, 102, 95, 32,
                              [this](TObject* Sender) { cmdOkClick(Sender); });
    cmdOk->SetDefault(true);
    // This result only tells that OK was pressed: cmdOkClick closes the form after a wrong
    // password too, so callers must look at Accepted.
    cmdOk->SetModalResult(mrOk);
    cmdOk->SetTabOrder(1);

    // Has no click handler, so cancelling leaves Accepted as it was.
    cmdCancel = PlaceColourButton(this, this, "cmdCancel", "Cancel", 165, 102, 95, 32, nullptr);
    cmdCancel->SetCancel(true);
    cmdCancel->SetModalResult(mrCancel);
    cmdCancel->SetTabOrder(2);

    SetActiveControl(edtPassword);
}

void TfrmPassword::FormShow(TObject*) {
    if (PasswordMode == pmChallengeShown) {
        AnsiString Prompt = "(";
        Prompt += Translate("CHALLENGE CODE:") + " " + Challenge + ")";
        lblPasswd1->SetCaption(Prompt);
        lblPasswd2->SetCaption(Translate("RETURN CODE:"));
        lblPasswd2->SetVisible(true);
    } else {
        lblPasswd2->SetVisible(false);
    }
}

// Takes the date at the moment of the call, so a dialog left open past midnight is checked against
// the new day.
AnsiString TfrmPassword::BuildExpectedPassword() const {
    return ExpectedPassword(PasswordMode, Challenge, PasswordToday());
}

void TfrmPassword::cmdOkClick(TObject*) {
    // Only the entry is raised to upper case, so an expected password with lower-case letters
    // could never match.
    const AnsiString Entered = AnsiUpperCase(edtPassword->Text());
    if (YearPasswordBrandSelected() && Entered == MasterPassword)
        Accepted = 1;
    if (!Accepted) {
        const AnsiString Expected = BuildExpectedPassword();
        // An empty expectation means that the mode has no password; without the first test a blank
        // entry would match it.
        if (!Expected.empty() && Entered == Expected)
            Accepted = 1;
    }
    Close();
}
