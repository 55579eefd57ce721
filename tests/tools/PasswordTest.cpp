/*
 * Checks the password rules on their own and then the dialog that applies them. The rules turn a
 * mode, a challenge and a date into the expected password. The dialog picks its mode from the
 * brand and the entry flag when it is constructed, so a test sets the brand first. Each dialog is
 * worked from a callback inside its modal loop, and the verdict is read from Accepted after the
 * loop has ended.
 */
#include "tools/Password.h"
#include "tools/PasswordRules.h"

#include "framework/StdCtrls.h"
#include "localisation/LxTestDictionary.h"
#include "support/GuiHarness.h"
#include "support/ShippedBrands.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

namespace {

TEST(PasswordRules, FixedPasswordsAndChallengeCodes) {
    const TPasswordDate Day{2026, 12, 12};
    // Dates are passed in rather than taken from the clock, so the expected values stay fixed. The
    // years 1999 and 2101 lie just outside the range that has year passwords and lead to the
    // fallback.
    const struct {
        std::uint8_t Mode;
        const char* Challenge;
        TPasswordDate Date;
        const char* Want;
    } Cases[] = {
        {pmFixed, "", Day, "TQ7"},
        {pmSecondFixed, "", Day, "M4R"},
        {pmServiceFixed, "", Day, "SRV26"},
        {pmYearOrFallback, "", {1999, 6, 1}, "Z9P"},
        {pmYearOrFallback, "", {2101, 6, 1}, "Z9P"},
        // The challenge's digits reversed and padded to twelve, times the date as ddmmyy.
        {pmChallenge, "1", Day, "50688"},
        {pmChallengeShown, "123456789012", {2027, 1, 1}, "21280"},
        {pmChallenge, "123456789012", {2099, 12, 31}, "117984"},
        // No expected password: nothing can match it, not even an empty entry.
        {pmChallenge, "", Day, ""},
        {pmChallenge, "12a", Day, ""},
        {7, "", Day, ""},
    };
    // An empty result means that no password exists for the case, as with a challenge that is
    // empty or holds a letter, or an unknown mode.
    for (const auto& c : Cases)
        EXPECT_EQ(ExpectedPassword(c.Mode, c.Challenge, c.Date), c.Want)
            << int(c.Mode) << " " << c.Challenge << " " << c.Date.Year;
}

// Both modes are walked through the range in which they agree on having a year password. Only
// neighbouring years are compared, so a password may come back after a longer time.
TEST(PasswordRules, YearPasswordsChangeEveryYear) {
    for (const std::uint8_t Mode : {pmYear, pmYearOrFallback}) {
        // Starts empty, so the first year passes the comparison with its predecessor.
        AnsiString Before;
        for (int Year = 2000; Year <= 2100; ++Year) {
            const AnsiString Password = ExpectedPassword(Mode, "", {Year, 1, 1});
            ASSERT_EQ(Password.size(), 3u) << Year;
            // The cast matters because isupper is undefined for a negative char.
            for (char Letter : Password)
                EXPECT_TRUE(std::isupper(static_cast<unsigned char>(Letter))) << Password;
            EXPECT_EQ(ExpectedPassword(Mode, "", {Year, 12, 31}), Password) << "same all year";
            EXPECT_NE(Password, Before) << Year;
            Before = Password;
        }
    }
}

class PasswordDialog : public kvtest::GuiTest {
protected:
    // Types Entry and presses OK (or Cancel); the dialog's verdict.
    std::uint8_t Answer(std::uint8_t Flag, const AnsiString& Entry, bool Cancel = false,
                        const std::string& Render = "") {
        // The form is also published through the global frmPassword, while the unique pointer
        // below owns it.
        frmPassword = new TfrmPassword(nullptr, "", Flag);
        const std::unique_ptr<TfrmPassword> Dialog(frmPassword);
        kvtest::ModalAnswer Modal("TfrmPassword", [&](TCustomForm* Form) {
            // Recorded while the form is showing, for the tests to check after Answer has
            // returned.
            Hidden = !kvtest::FindControl(Form, "lblPasswd2")->Visible();
            kvtest::TypeText(Form, "edtPassword", Entry);
            if (!Render.empty())
                kvtest::RenderToPng(Form, Render);
            kvtest::PressKey(Form, "edtPassword", Cancel ? VK_ESCAPE : VK_RETURN);
        });
        Dialog->ShowModal();
        // Catches a ShowModal that returns without the callback having run, in which case the
        // verdict would mean nothing.
        EXPECT_TRUE(Modal.Answered());
        // Cleared before the return destroys the dialog, so the global never points to a deleted
        // form.
        frmPassword = nullptr;
        return Dialog->Accepted;
    }

    bool Hidden = false;
};

TEST_F(PasswordDialog, WhichPasswordOpensWhichEntry) {
    const TPasswordDate Today = PasswordToday();
    // Worked out with the rules themselves, since a fixed text would be right for one year only.
    const AnsiString ThisYear = ExpectedPassword(pmYear, "", Today);
    const AnsiString LastYear = ExpectedPassword(pmYear, "", {Today.Year - 1, Today.Month, Today.Day});
    const struct {
        const char* Brand;
        std::uint8_t Flag;
        AnsiString Entry;
        std::uint8_t Accepted;
    } Cases[] = {
        {"DARVEK", 0, ThisYear, 1}, {"DARVEK", 0, LastYear, 0},  {"DARVEK", 0, "TQ7", 0},
        {"DARVEK", 1, "srv26", 1}, // the entry is upper-cased
        {"DARVEK", 1, ThisYear, 0}, {"DARVEK", 0, "brelkos", 1}, {"DARVEK", 1, "Brelkos", 1},
        {"Tavrosyn", 0, "tq7", 1},  {"Tavrosyn", 1, "TQ7", 1},   {"Tavrosyn", 0, "BRELKOS", 0},
        {"Tavrosyn", 0, "", 0},     {"Tavrosyn", 0, "TQ7 ", 0},
    };
    // The table shows that the brand decides which entries count. Under the first brand the flag
    // switches between the year password and the service one, and a further word is taken with
    // either flag; the second brand refuses that word and ignores the flag. Case does not matter,
    // but a trailing blank does, as the entry is not trimmed.
    for (const auto& c : Cases) {
        kvtest::ShippedBrand(c.Brand);
        EXPECT_EQ(Answer(c.Flag, c.Entry), c.Accepted) << c.Brand << " " << int(c.Flag) << " " << c.Entry;
        // None of these modes uses a challenge, so the second prompt stays hidden.
        EXPECT_TRUE(Hidden);
    }
}

TEST_F(PasswordDialog, CancelRefusesEvenTheRightPassword) {
    kvtest::ShippedBrand("Tavrosyn");
    EXPECT_EQ(Answer(0, "TQ7", true), 0);
}

TEST_F(PasswordDialog, ModesFollowTheBrandAndTheEntry) {
    kvtest::ShippedBrand("DARVEK");
    EXPECT_EQ(TfrmPassword(nullptr, "", 0).PasswordMode, pmYear);
    EXPECT_EQ(TfrmPassword(nullptr, "", 1).PasswordMode, pmServiceFixed);
    kvtest::ShippedBrand("GQZ");
    EXPECT_EQ(TfrmPassword(nullptr, "", 1).PasswordMode, pmFixed);
    // A challenge is cut to twelve characters, the length to which the rules pad it: the
    // thirteenth digit is lost.
    EXPECT_EQ(TfrmPassword(nullptr, "1234567890123", 0).Challenge, "123456789012");
}

TEST_F(PasswordDialog, ChallengeModeShowsItsPromptsInTheDictionarysLanguage) {
    kvtest::ShippedBrand("Tavrosyn");
    // The dictionary is opened and its language chosen before the dialog is built and shown, so
    // the prompts can be translated.
    TLxTestDictionary Dictionary(nullptr);
    Dictionary.SetTestPrimary(16);
    Dictionary.SetCheckLevel(lxclNone);
    Dictionary.Open();
    Dictionary.SetLanguage(1);
    TfrmPassword Dialog(nullptr, "4711", 0);
    // Set after construction, where the brand would have chosen another mode. The captions still
    // follow it, so they are made up later, on the way to being shown.
    Dialog.PasswordMode = pmChallengeShown;
    kvtest::ModalAnswer Modal("TfrmPassword", [](TCustomForm* Form) {
        EXPECT_TRUE(kvtest::FindControl(Form, "lblPasswd2")->Visible());
        kvtest::PressKey(Form, "edtPassword", VK_ESCAPE);
    });
    Dialog.ShowModal();
    EXPECT_TRUE(Modal.Answered());
    // The prompt is in the braces and the challenge itself stays outside them, untranslated.
    EXPECT_EQ(Dialog.lblPasswd1->Caption(), "({CHALLENGE CODE:} 4711)");
    EXPECT_EQ(Dialog.lblPasswd2->Caption(), "{RETURN CODE:}");
}

// With the cursor in the edit, Ok is the button that Return presses, and it wears the outline that says so.
TEST_F(PasswordDialog, OkIsOutlinedWhileTheCursorIsInTheEdit) {
    kvtest::ShippedBrand("Tavrosyn");
    TfrmPassword Dialog(nullptr, "", 0);
    kvtest::ModalAnswer Modal("TfrmPassword", [](TCustomForm* Form) {
        TEdit* Edit = static_cast<TfrmPassword*>(Form)->edtPassword;
        // Focus may arrive only after some events have been handled; a picture taken too early
        // could miss the outline.
        EXPECT_TRUE(kvtest::WaitUntil([Edit] { return Edit->Focused(); }));
        const auto Outlined = [Form](const char* Name) {
            const auto Picture =
                kvtest::RenderToPng(kvtest::FindControl(Form, Name), "password-" + std::string(Name));
            // The button is rendered by itself, so pixel 0,0 is its own corner, where an outline
            // shows first.
            return Picture.Pixel(0, 0) == ColorToRGB(clWindowFrame);
        };
        EXPECT_TRUE(Outlined("cmdOk"));
        EXPECT_FALSE(Outlined("cmdCancel"));
        kvtest::PressKey(Form, "edtPassword", VK_ESCAPE);
    });
    Dialog.ShowModal();
    EXPECT_TRUE(Modal.Answered());
}

TEST_F(PasswordDialog, TheEntryShowsAStarForEveryCharacterTyped) {
    kvtest::ShippedBrand("Tavrosyn");
    TfrmPassword Dialog(nullptr, "", 0);
    kvtest::ModalAnswer Modal("TfrmPassword", [](TCustomForm* Form) {
        kvtest::TypeText(Form, "edtPassword", "tq7");
        // displayText is what the user sees, whereas text would return the typed characters. The
        // cast relies on the edit being built on a QLineEdit.
        const auto* Edit = static_cast<QLineEdit*>(kvtest::FindControl(Form, "edtPassword")->Widget());
        EXPECT_EQ(Edit->displayText().toStdString(), "***");
        kvtest::RenderToPng(Form, "password-typed");
        kvtest::PressKey(Form, "edtPassword", VK_ESCAPE);
    });
    Dialog.ShowModal();
    EXPECT_TRUE(Modal.Answered());
}

TEST_F(PasswordDialog, BrandColours) {
    for (const char* Brand : {"Tavrosyn", "DARVEK"}) {
        TPersonalizzazione& Pers = kvtest::ShippedBrand(Brand);
        // Run for the picture alone; it is cancelled, so the entry and the verdict do not matter.
        Answer(0, "secret", true, std::string("password-") + Brand);
        // Never shown: the brand colour is already set by the constructor.
        TfrmPassword Dialog(nullptr, "", 0);
        EXPECT_EQ(Dialog.Color(), Pers.GetColoreMarchio(1));
    }
}

} // namespace
