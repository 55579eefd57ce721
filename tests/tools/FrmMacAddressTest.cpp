// The address dialog: only hexadecimal digits get in, OK takes exactly twelve of them.
#include "tools/FrmMacAddress.h"

#include "controls/ColorBitBtn.h"
#include "framework/StdCtrls.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace {

// The dialog stays a member after Run returns, because the tests read Accepted and MacAddress once
// the modal loop has ended.
class MacAddressDialog : public kvtest::GuiTest {
protected:
    // Shows the dialog opened with Initial modally and lets Operator work it; the dialog is then closed.
    void Run(const AnsiString& Initial, const std::function<void(TfrmMacAddress*)>& Operator) {
        // Replacing the pointer destroys the dialog of an earlier Run, so tests that call Run in a
        // loop start with a fresh form each time.
        Dialog = std::make_unique<TfrmMacAddress>(nullptr, Initial);
        // The answer has to be in place before ShowModal, which blocks until the form is closed;
        // Operator therefore works inside the modal loop.
        kvtest::ModalAnswer Answer("TfrmMacAddress", [&](TCustomForm* Form) {
            Operator(static_cast<TfrmMacAddress*>(Form));
            // An Operator that leaves the form open would keep ShowModal from returning, so Cancel
            // ends it here.
            if (Form->ModalResult() == mrNone)
                kvtest::Click(Form, "cmdCancel");
        });
        Dialog->ShowModal();
    }

    std::unique_ptr<TfrmMacAddress> Dialog;
};

TEST_F(MacAddressDialog, TypedDigitsBecomeAnUpperCaseAddress) {
    // The flags start with the opposite of the expected values, so an Operator that never runs
    // fails the test.
    bool EnabledAtEleven = true, EnabledAtTwelve = false, EnabledAfterBackspace = true;
    Run("", [&](TfrmMacAddress* D) {
        // Separators, the blank, g, h and z are dropped and a becomes A: eleven digits remain, one
        // short of an address.
        kvtest::TypeText(D, "edtMacAddress", "00:16-a4 0g0h01z1");
        EnabledAtEleven = D->cmdOk->Enabled();
        EXPECT_EQ(D->edtMacAddress->Text(), "0016A400011");
        kvtest::TypeText(D, "edtMacAddress", "2");
        EnabledAtTwelve = D->cmdOk->Enabled();
        kvtest::PressKey(D, "edtMacAddress", VK_BACK);
        EnabledAfterBackspace = D->cmdOk->Enabled();
        kvtest::TypeText(D, "edtMacAddress", "f");
        kvtest::Click(D, "cmdOk");
    });
    EXPECT_FALSE(EnabledAtEleven);
    EXPECT_TRUE(EnabledAtTwelve);
    EXPECT_FALSE(EnabledAfterBackspace);
    EXPECT_TRUE(Dialog->Accepted);
    EXPECT_EQ(Dialog->MacAddress, "0016A400011F");
}

TEST_F(MacAddressDialog, OpensWithTheOfferedAddressReadyToConfirm) {
    Run("000780123456", [](TfrmMacAddress* D) {
        EXPECT_EQ(D->edtMacAddress->Text(), "000780123456");
        EXPECT_TRUE(D->cmdOk->Enabled());
        kvtest::PressKey(D, "edtMacAddress", VK_RETURN);
    });
    EXPECT_TRUE(Dialog->Accepted);
    EXPECT_EQ(Dialog->MacAddress, "000780123456");
}

TEST_F(MacAddressDialog, EnterOrEscapeWithoutAnAddressAcceptsNothing) {
    for (const std::uint16_t Key : {VK_RETURN, VK_ESCAPE}) {
        Run("", [Key](TfrmMacAddress* D) { kvtest::PressKey(D, "edtMacAddress", Key); });
        EXPECT_FALSE(Dialog->Accepted);
        EXPECT_EQ(Dialog->MacAddress, "");
    }
}

// A pasted text passes no key filter: twelve characters enable OK, but only twelve hexadecimal digits are
// taken as an address.
TEST_F(MacAddressDialog, PastedTextMustBeTwelveHexDigits) {
    for (const char* Pasted : {" 0016A40011 ", "00:16:A4:00:", "0016A400112G"}) {
        SCOPED_TRACE(Pasted);
        // Read inside Operator, before Run cancels a form that is still open; afterwards
        // ModalResult could no longer tell the two apart.
        bool StayedOpen = false;
        Run("", [&](TfrmMacAddress* D) {
            D->edtMacAddress->SetText(Pasted);
            EXPECT_TRUE(D->cmdOk->Enabled());
            kvtest::Click(D, "cmdOk");
            StayedOpen = D->ModalResult() == mrNone;
        });
        EXPECT_TRUE(StayedOpen);
        EXPECT_FALSE(Dialog->Accepted);
    }
    Run("", [](TfrmMacAddress* D) {
        // Lower-case digits pass the check too and come back in upper case.
        D->edtMacAddress->SetText("0016a4001122");
        kvtest::Click(D, "cmdOk");
    });
    EXPECT_TRUE(Dialog->Accepted);
    EXPECT_EQ(Dialog->MacAddress, "0016A4001122");
}

} // namespace
