// A "3185" run over the Bluetooth cable as the operator makes it in the main window: the connection choice,
// the instructions, the list of modules found and the closing message, against kv-sim's cable and the
// instrument behind it, whose flash must then hold the file.
#include "programming/FirmwareFixture.h"
#include "programming/MainWindowFixture.h"
#include "programming/ScaledClock.h"
#include "programming/Startup.h"

#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "programming/FrmLista.h"
#include "programming/FrmSelOpts.h"
#include "programming/PopUp1.h"
#include "sim/KvSimProcess.h"
#include "support/TempDir.h"
#include "utilfunctions/FrmMessage.h"

#include <iterator>

namespace kvtest {
namespace {

// The program creates the instruction window at start; here the test does.
class CableWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        PopUp1 = new TPopUp1(nullptr);
    }
    void TearDown() override {
        delete PopUp1;
        PopUp1 = nullptr;
        MainWindowTest::TearDown();
    }
};

TEST_F(CableWindow, ProgramsTheInstrumentThroughTheCableWithTheOperatorsChoices) {
    ScaledClock Fast(4);
    platform::ScopedClock Installed(Fast);
    TempDir Folder;
    const Bytes Image = ErasedBlocksImage(43);
    WriteFile(Folder.Path("3185.pro"), FirmwareBytes({{"3185", Image}}));
    const std::string FlashPath = Folder.Path("flash.bin");
    kvsim::KvSimProcess Sim({"--port", "COM78", "--flash", FlashPath, "cable", "free2move"});

    Main->NewRunProcedure = NewProgrammingProcedure;
    Main->LoadProFile(Folder.Path("3185.pro"));
    Main->cmbxCOMPortSelection->SetItemIndex(Main->cmbxCOMPortSelection->Items()->IndexOf("COM78"));
    Main->Show();

    ModalAnswer Connection("TfrmSelOpts", [](TCustomForm* Form) {
        static_cast<TfrmSelOpts*>(Form)->RadioGroup->SetItemIndex(2);
        Click(Form, "cmdConfirmButton");
    });
    ModalAnswer Instructions("TPopUp1", [](TCustomForm* Form) {
        // OK counts once the first step shows.
        WaitUntil([] { return PopUp1->Action->Caption() == "You need the programming cable NK-030..."; });
        Click(Form, "OK1");
    });
    std::vector<AnsiString> Listed;
    ModalAnswer Modules(
        "TfrmLista",
        [&Listed](TCustomForm* Form) {
            // The list fills when the window activates.
            TListBox* List = static_cast<TfrmLista*>(Form)->lstbxVeicoli;
            WaitUntil([List] { return List->Items()->Count() > 0; });
            for (int I = 0; I < List->Items()->Count(); ++I)
                Listed.push_back(List->Items()->Strings(I));
            ChooseItem(Form, "lstbxVeicoli", 0);
            Click(Form, "cmdConfirmButton");
        },
        30000);
    AnsiString Shown;
    ModalAnswer Outcome(
        "TfrmMessage",
        [&Shown](TCustomForm* Form) {
            Shown = static_cast<TfrmMessage*>(Form)->MessageLabel->Caption();
            Click(Form, "cmdOk");
        },
        60000);

    Click(Main, "cmdProgramAbort");
    WaitUntil([&] { return !Shown.empty(); }, 60000);

    EXPECT_EQ(Listed, std::vector<AnsiString>{"V-ZEY (008025318501)"});
    EXPECT_EQ(Shown, "Device programmed successfully");
    EXPECT_EQ(LastRunResult, 0);
    EXPECT_TRUE(Main->FixedBaud57600);
    EXPECT_FALSE(Main->Busy);
    ASSERT_TRUE(Sim.Stop());
    std::ifstream In(FlashPath, std::ios::binary);
    const Bytes Flash{std::istreambuf_iterator<char>(In), {}};
    EXPECT_TRUE(Flash == Image) << "the instrument holds " << Flash.size() << " bytes, not the file's image";
}

} // namespace
} // namespace kvtest
