// What Setup settles before it installs: brand, title, country and language, when the choice window is
// shown, and when the registry record is written.
#include "ChoiceFixture.h"

#include "personalisation/ProgramSettingsKey.h"
#include "platform/Registry.h"
#include "setup/PaesiLingueProdotti.h"
#include "setup/PersonalizzaSetup.h"
#include "support/GuiHarness.h"
#include "utilfunctions/FrmMessage.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using choicetest::ChoiceData;
using choicetest::RegistryRecord;

// The cases read the caption of the global frmMessage after PersonalizzaSetup, so the fixture
// gives each test a fresh form of its own, along with a temporary folder that is handed to
// choicetest::Load.
class PersonalizzaSetupTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        // Created after the base SetUp and deleted before the base TearDown, so the form lives
        // only while the GUI harness is up.
        frmMessage = new TfrmMessage("Setup");
    }
    void TearDown() override {
        delete frmMessage;
        // A deleted form must not stay reachable through the global between two tests.
        frmMessage = nullptr;
        kvtest::GuiTest::TearDown();
    }
    kvtest::TempDir Work;
};

// Cases that settle without the choice window.
struct DirectCase {
    // Doubles as the test name in the suite, so it has to be unique and hold only letters and
    // digits.
    const char* Name;
    ChoiceData Data;
    // An empty string means that the option was not given, and the test then leaves the selection
    // alone.
    const char* Paese; // preselected as the -P and -L options do
    const char* Lingua;
    bool Result;
    const char* Titolo;
    // An empty field expects an empty value in the registry; the record {} expects nothing written
    // at all.
    RegistryRecord Record;
    // GoogleTest finds this by argument lookup and prints the name instead of the bytes of the
    // struct.
    friend void PrintTo(const DirectCase& C, std::ostream* Out) { *Out << C.Name; }
};

class PersonalizzaDirect : public PersonalizzaSetupTest, public testing::WithParamInterface<DirectCase> {};

TEST_P(PersonalizzaDirect, SettlesWithoutTheChoiceWindow) {
    const DirectCase& Case = GetParam();
    auto Pers = choicetest::Load(Case.Data, Work);
    // The country goes first because selecting it clears the language. In the other order "FR"
    // would wipe out "GB", and the case would no longer settle without the window.
    if (*Case.Paese)
        Pers->SetPaese(Case.Paese);
    if (*Case.Lingua)
        Pers->SetLingua(Case.Lingua);
    EXPECT_EQ(PersonalizzaSetup(*Pers), Case.Result);
    EXPECT_EQ(Pers->Titolo, Case.Titolo);
    // The title has to reach the message form as well as the personalisation itself.
    EXPECT_EQ(frmMessage->Caption(), Case.Titolo);
    const RegistryRecord Written = choicetest::WrittenRecord();
    EXPECT_EQ(Written.Marchio, Case.Record.Marchio);
    EXPECT_EQ(Written.Paese, Case.Record.Paese);
    EXPECT_EQ(Written.Lingua, Case.Record.Lingua);
}

// Of the two flags in the data, the first brings the country and language choice and the second
// the logo page. With both set, a given country and language still pass the window by. The general
// program writes no record even with a logo, and its title carries the brand's name, not
// "Kestrovane Setup".
INSTANTIATE_TEST_SUITE_P(
    Cases, PersonalizzaDirect,
    testing::Values(
        DirectCase{"NoLogoNoLanguages",
                   {"Setup", {"Tavrosyn"}, false, false},
                   "",
                   "",
                   true,
                   "Kestrovane Setup 5.470",
                   {"Tavrosyn", "", ""}},
        DirectCase{"CountryAndLanguageGiven",
                   {"Setup", {"Tavrosyn"}, true, true},
                   "FR",
                   "GB",
                   true,
                   "Kestrovane Setup 5.470",
                   {"Tavrosyn", "FR", "GB"}},
        DirectCase{
            "GeneralProgram", {"Programma", {"Tavrosyn"}, false, true}, "", "", true, "Tavrosyn 5.470", {}}),
    [](const testing::TestParamInfo<DirectCase>& Info) { return std::string(Info.param.Name); });

TEST_F(PersonalizzaSetupTest, LanguageWithoutCountryIsNoChoice) {
    // "-LIT -PIT": selecting the country clears the language, so the window asks; the country the option
    // selected can be chosen there.
    auto Pers = choicetest::Load({"Setup", {"Tavrosyn"}, true, true}, Work);
    // The reverse of the order in the direct cases: SetPaese runs last and leaves no language
    // selected.
    Pers->SetLingua("IT");
    Pers->SetPaese("IT");
    // The answer has to be in place before PersonalizzaSetup runs, because the modal window holds
    // that call until it closes.
    kvtest::ModalAnswer Answer("TfrmPaesiLingueProdotti", [](TCustomForm* Form) {
        kvtest::Click(Form, "WellcomeLogo");
        kvtest::Click(Form, "cmdPaesiLingueItalia");
        kvtest::Click(Form, "cmdPaesiLingueNext");
    });
    EXPECT_TRUE(PersonalizzaSetup(*Pers));
    // No language button was clicked: choosing Italy again is enough to bring its language back.
    EXPECT_EQ(Pers->LinguaSel->Codice, "IT");
}

TEST_F(PersonalizzaSetupTest, SplashGivesWayToTheInstallation) {
    auto Pers = choicetest::Load({"Setup", {"Tavrosyn"}, false, true}, Work);
    kvtest::ModalAnswer Answer("TfrmPaesiLingueProdotti", [](TCustomForm* Form) {
        // While the window is up, the global points to the same form the harness hands over; after
        // the call it must be null again.
        EXPECT_EQ(frmPaesiLingueProdotti, Form);
        EXPECT_EQ(Form->BorderStyle(), bsNone);
        // With no countries to choose from, one click on the logo ends the window and the
        // installation goes on.
        kvtest::Click(Form, "WellcomeLogo");
    });
    EXPECT_TRUE(PersonalizzaSetup(*Pers));
    EXPECT_EQ(frmPaesiLingueProdotti, nullptr);
    EXPECT_EQ(choicetest::WrittenRecord().Marchio, "Tavrosyn");
    EXPECT_EQ(Pers->Titolo, "Kestrovane Setup 5.470");
}

TEST_F(PersonalizzaSetupTest, ChosenCountryAndLanguageAreWritten) {
    auto Pers = choicetest::Load({"Setup", {"Tavrosyn"}, true, true}, Work);
    kvtest::ModalAnswer Answer("TfrmPaesiLingueProdotti", [](TCustomForm* Form) {
        kvtest::Click(Form, "WellcomeLogo");
        kvtest::Click(Form, "cmdPaesiLingueFrancia");
        // For France this button stands for GB. Country and language then differ, so swapped
        // registry values would show up below.
        kvtest::Click(Form, "PaesiLingueLinguaRadioButton2");
        kvtest::Click(Form, "cmdPaesiLingueNext");
    });
    EXPECT_TRUE(PersonalizzaSetup(*Pers));
    const RegistryRecord Written = choicetest::WrittenRecord();
    EXPECT_EQ(Written.Paese, "FR");
    EXPECT_EQ(Written.Lingua, "GB");
}

TEST_F(PersonalizzaSetupTest, ClosedChoiceInstallsNothing) {
    auto Pers = choicetest::Load({"Setup", {"Tavrosyn"}, true, true}, Work);
    kvtest::ModalAnswer Answer("TfrmPaesiLingueProdotti", [](TCustomForm* Form) {
        kvtest::Click(Form, "WellcomeLogo");
        // Closing at the country page, after the logo, makes the whole call fail, and not even the
        // brand is written.
        kvtest::ClickCloseBox(Form);
    });
    EXPECT_FALSE(PersonalizzaSetup(*Pers));
    EXPECT_EQ(choicetest::WrittenRecord().Marchio, "");
}

TEST_F(PersonalizzaSetupTest, SeveralBrandsAreChosenOnceAndRemembered) {
    auto Pers = choicetest::Load({"Setup", {}, false, false}, Work);
    // Loaded before the first run has chosen anything, yet it must find the brand later. The
    // remembered choice is therefore looked up when PersonalizzaSetup runs, not at loading.
    auto Next = choicetest::Load({"Setup", {}, false, false}, Work); // the next start
    int Asked = 0;
    // The counter is captured by reference, so the copy of this handler given to Next counts in
    // the same variable.
    Pers->OnSceltaMarchio = [&Asked](TPersonalizzazione&) {
        ++Asked;
        return AnsiString("GQZ");
    };
    EXPECT_TRUE(PersonalizzaSetup(*Pers));
    EXPECT_EQ(Pers->MarchioSel->Id, "GQZ");
    EXPECT_EQ(Pers->Titolo, "GQZ Kestrovane Setup 5.470");

    Next->OnSceltaMarchio = Pers->OnSceltaMarchio;
    EXPECT_TRUE(PersonalizzaSetup(*Next));
    EXPECT_EQ(Next->MarchioSel->Id, "GQZ");
    // The second run had a handler ready and did not call it.
    EXPECT_EQ(Asked, 1);
    TRegistry Registry;
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(Registry.OpenKeyReadOnly(ProgramSettingsKey));
    EXPECT_EQ(Registry.ReadString("Brand"), "GQZ");
}

TEST_F(PersonalizzaSetupTest, SeveralBrandsAskWithTheBrandWindow) {
    auto Pers = choicetest::Load({"Setup", {"Tavrosyn", "DARVEK"}, false, false}, Work);
    // Without an OnSceltaMarchio handler the brand window itself asks. Items count from 0, so
    // index 1 is DARVEK, the second brand in the list.
    kvtest::ModalAnswer Answer("TfrmSceltaMarchio", [](TCustomForm* Form) {
        kvtest::ChooseItem(Form, "lstMarchi", 1);
        kvtest::Click(Form, "cmdOk");
    });
    EXPECT_TRUE(PersonalizzaSetup(*Pers));
    EXPECT_EQ(Pers->MarchioSel->Id, "DARVEK");
}

TEST_F(PersonalizzaSetupTest, NoBrandChosenInstallsNothing) {
    auto Pers = choicetest::Load({"Setup", {}, false, false}, Work);
    // An empty answer from the handler means that no brand was chosen.
    Pers->OnSceltaMarchio = [](TPersonalizzazione&) {
        return AnsiString();
    };
    EXPECT_FALSE(PersonalizzaSetup(*Pers));
    // The same object again, now with no brand to offer at all.
    Pers->Marchi.Clear();
    EXPECT_FALSE(PersonalizzaSetup(*Pers));

    auto OneBrand = choicetest::Load({"Setup", {"Tavrosyn"}, false, false}, Work);
    OneBrand->Setup.Nome = "ZAQ-270"; // a setup that the brand does not sell
    EXPECT_FALSE(PersonalizzaSetup(*OneBrand));
    // One check after the three refusals covers them all: none may have left a brand behind.
    EXPECT_EQ(choicetest::WrittenRecord().Marchio, "");
}

TEST_F(PersonalizzaSetupTest, DownloadsPageOpensAtOnceWhereDesigned) {
    auto Pers = choicetest::Load({"Downloads", {"Tavrosyn"}, false, true}, Work);
    kvtest::ModalAnswer Answer("TfrmPaesiLingueProdotti", [](TCustomForm* Form) {
        // The cast relies on the class name given to ModalAnswer, which is the form's real type.
        auto* Choice = static_cast<TfrmPaesiLingueProdotti*>(Form);
        EXPECT_EQ(Choice->Position(), poDesigned);
        EXPECT_EQ(Choice->AutoChangePageTimer->Interval(), 1u);
        // No click turns the page here. The timer does, after one millisecond, so the test has to
        // wait for it.
        EXPECT_TRUE(kvtest::WaitUntil(
            [Choice] { return Choice->PageControl->ActivePage() == Choice->TabPaesiLingue; }));
        EXPECT_TRUE(Choice->WellcomeFtpPanel->Visible());
        kvtest::ClickCloseBox(Form);
    });
    EXPECT_FALSE(PersonalizzaSetup(*Pers));
    // The title is settled before the window is answered, so it stands even though the call
    // returned false.
    EXPECT_EQ(Pers->Titolo, "Tavrosyn 1.200");
}

} // namespace
