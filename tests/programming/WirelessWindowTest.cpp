// The Bluetooth module window as the main window opens it, and its looks in each language: every tab idle,
// busy and with its results, the address dialog and the operator's instructions.
#include "programming/MainWindowFixture.h"
#include "programming/PopUp1.h"
#include "programming/TextsCutOff.h"

#include "controls/Label3D.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "tools/FrmMacAddress.h"
#include "tools/FrmWireless.h"
#include "tools/Password.h"

#include <gtest/gtest.h>

namespace {

class WirelessWindow : public kvtest::MainWindowTest {
protected:
    // The caller shows the form beforehand and hides it afterwards. The cut-off texts are compared
    // with an empty list rather than counted, so a failure prints the texts themselves beside the
    // picture's name.
    void Look(TCustomForm* Form, const std::string& Name) {
        kvtest::Settle();
        kvtest::RenderToPng(Form, Name);
        EXPECT_EQ(kvtest::TextsCutOff(Form), std::vector<std::string>{}) << Name;
    }
    // Answers the password dialog that comes up before the module window. The expected password is
    // asked of the dialog itself, so no fixed one is kept here. The callers hold the returned
    // object in a local variable until the click that opens the window has returned.
    static std::unique_ptr<kvtest::ModalAnswer> PasswordGiven() {
        return std::make_unique<kvtest::ModalAnswer>("TfrmPassword", [](TCustomForm* Form) {
            kvtest::TypeText(Form, "edtPassword", static_cast<TfrmPassword*>(Form)->BuildExpectedPassword());
            kvtest::Click(Form, "cmdOk");
        });
    }
};

// Opens the module window twice, once for an ordinary port and once for the last entry of the main
// window's list, and compares both of its port boxes with what the main window had chosen.
TEST_F(WirelessWindow, TheWirelessButtonOpensItWithTheMainWindowsPort) {
    const int Ports = Main->cmbxCOMPortSelection->Items()->Count();
    const struct {
        // Items count from 0, so item 4 is COM5. The last entry is no COM port, and the module
        // window then starts with COM1.
        int Item;
        const char* Expected;
    } Cases[] = {{4, "COM5"}, {Ports - 1, "COM1"}}; // the memory-card mode is not copied
    for (const auto& Case : Cases) {
        Main->Show();
        Main->cmbxCOMPortSelection->SetItemIndex(Case.Item);
        auto Password = PasswordGiven();
        bool MainHidden = false;
        AnsiString SPort, MPort;
        // Runs while the module window is open. What it shows is copied into locals here and
        // compared after the click, when the window has been closed by its exit button.
        kvtest::ModalAnswer Window("TfrmWireless", [&](TCustomForm* Form) {
            auto* Wireless = static_cast<TfrmWireless*>(Form);
            MainHidden = !Main->Visible();
            SPort = Wireless->SPortComboBox->Text();
            MPort = Wireless->MPortComboBox->Text();
            EXPECT_TRUE(Wireless->OnInstructions != nullptr);
            kvtest::Click(Form, "cmdProgramExit");
        });
        // Both answers must be in place before this click, because it comes back only after the
        // password dialog and the module window have been dealt with.
        kvtest::Click(Main, "cmdWireless");
        EXPECT_TRUE(Window.Answered());
        EXPECT_TRUE(MainHidden);
        EXPECT_EQ(SPort, Case.Expected);
        EXPECT_EQ(MPort, Case.Expected);
        EXPECT_TRUE(Main->Visible()) << "shown again once the window is closed";
    }
}

// The module window's instructions come up with their first step at once, not after the programming run's
// pause.
TEST_F(WirelessWindow, ItsInstructionsShowTheirFirstStepAtOnce) {
    // The global PopUp1 points to the same object that the local pointer owns. The global is used
    // by the instructions handler, so it has to be set before the module window opens.
    std::unique_ptr<TPopUp1> Instructions(PopUp1 = new TPopUp1(nullptr));
    unsigned FirstStepAfter = 0;
    // Reads the timer's interval at the moment the pop-up shows. The variable starts at 0, so a
    // pop-up that never showed would fail the check for 1 as well.
    PopUp1->OnShow = [&](TObject*) {
        FirstStepAfter = PopUp1->Timer1->Interval();
    };
    auto Password = PasswordGiven();
    bool Accepted = false;
    kvtest::ModalAnswer Window("TfrmWireless", [&](TCustomForm* Form) {
        // Nested inside the outer answer, and created before OnInstructions is called, since that
        // call waits for the operator's reply. The click on OK1 is what makes it return true.
        kvtest::ModalAnswer Ok("TPopUp1", [](TCustomForm* PopUp) { kvtest::Click(PopUp, "OK1"); });
        Accepted = static_cast<TfrmWireless*>(Form)->OnInstructions(WirelessInstructionSet(3, "", "COM5"));
        kvtest::Click(Form, "cmdProgramExit");
    });
    Main->Show();
    kvtest::Click(Main, "cmdWireless");
    // Cleared before the local pointer deletes the object at the end of the test, so the global is
    // not left pointing to a deleted form.
    PopUp1 = nullptr;
    EXPECT_TRUE(Window.Answered());
    EXPECT_TRUE(Accepted);
    EXPECT_EQ(FirstStepAfter, 1u);
}

// Sets the window's labels, progress and states directly instead of running a module operation, so
// every picture has known content. The order matters: each picture is taken of the state built up
// by the calls before it.
TEST_F(WirelessWindow, EveryLookInEachLanguage) {
    const char* const Languages[] = {"en", "it", "fr"};
    for (int Language = 0; Language < 3; ++Language) {
        Main->SelectLanguage(Language);
        const std::string Suffix = std::string("-") + Languages[Language];
        TfrmWireless Window(Main);
        Window.Show();
        Look(&Window, "wireless-start" + Suffix);

        kvtest::ChooseItem(&Window, "ProdottoComboBox", 14);
        Window.SLocalName->SetCaption("SLAVE");
        Window.SServiceName->SetCaption("Serial");
        Window.SMacAddress->SetCaption("000780123456");
        Window.ShowBusy(2);
        Window.ProgramProgressBar->SetPosition(40);
        Look(&Window, "wireless-program-busy" + Suffix);
        // Filled in only after the busy picture, which therefore shows the first set of labels
        // alone; the picture of the correct result shows both sets.
        Window.MLocalName->SetCaption("MASTER");
        Window.MServiceName->SetCaption("Serial_BISM2");
        Window.MMacAddress->SetCaption("0016A4001122");
        Window.ShowResult(1, "");
        Look(&Window, "wireless-program-correct" + Suffix);

        kvtest::ChooseItem(&Window, "ProdottoComboBox", 8);
        Look(&Window, "wireless-program-battery" + Suffix);

        kvtest::ChooseItem(&Window, "ProdottoComboBox", 11);
        kvtest::Click(&Window, "V618CheckBox");
        // The window goes through a busy state again before the error result, as it did before the
        // correct one.
        Window.ShowBusy(1);
        Window.ShowResult(2, "");
        Look(&Window, "wireless-program-error" + Suffix);

        // Pages count from 0: the programming page is the one shown at the start, 1 is the setup
        // reading and 2 the scan.
        kvtest::ChooseItem(&Window, "PageControl", 1);
        Window.ReadSetupNoteLabel->SetCaption("Modulo NK-160 tipo slave");
        Window.ReadSetupLocalName->SetCaption("NK160");
        Window.ReadSetupLocalVersion->SetCaption("11.4.2");
        Window.ReadSetupServiceName->SetCaption("Serial_BISM2");
        Window.ReadSetupMacAddress->SetCaption("0016A4001122");
        Window.ReadSetupConnectingMode->SetCaption("Connecting to 000780123456 (Master)");
        Window.ReadSetupBaudRate->SetCaption("125000");
        Window.ShowResult(1, "");
        Look(&Window, "wireless-readsetup" + Suffix);

        kvtest::ChooseItem(&Window, "PageControl", 2);
        Window.ShowBusy(0);
        for (const char* Line : {"(00:07:80:00:00:01) NK160", "(00:07:80:00:00:03) FONOMETRO_S"})
            Window.ScanMemo->Lines()->Add(Line);
        Window.ScanProgressBar->SetPosition(70);
        Look(&Window, "wireless-scan-busy" + Suffix);
        // Gives the scan its result before the window is hidden, so the busy state begun by
        // ShowBusy(0) is not the last one set. No picture is taken of it.
        Window.ShowResult(3, "");
        Window.Hide();

        TfrmMacAddress Address(nullptr, "000780123456");
        Address.Show();
        Look(&Address, "macaddress" + Suffix);

        // One pop-up serves both instruction sets, which is why the step count and the current
        // step are set anew in each pass.
        TPopUp1 PopUp(nullptr);
        for (int Kind : {4, 7}) {
            const std::vector<TWirelessInstruction> Set = WirelessInstructionSet(Kind, "COM3", "COM7");
            // Only the first step of each set is drawn, and the set must have at least one.
            PopUp.Steps[0].Text = Set[0].Text;
            PopUp.GetImage(Set[0].Picture, PopUp.Steps[0].Picture);
            PopUp.StepCount = 1;
            PopUp.CurrentStep = 0;
            // The timer's handler is called directly, so the step is put on the form without
            // waiting for the timer to fire.
            PopUp.Timer1Timer(nullptr);
            PopUp.Show();
            Look(&PopUp, "wireless-instruction-" + std::to_string(Kind) + Suffix);
            PopUp.Hide();
        }
    }
}

} // namespace
