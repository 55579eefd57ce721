/*
 * Builds a fresh main window for each test on cleared settings and puts a scripted double where
 * the programming run would be. Each call of NewRunProcedure makes a new double, but all of them
 * work from the fixture's one Script, so a test sets it before a run and reads Runs afterwards.
 */
#include "programming/MainWindowFixture.h"

#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "personalisation/ProgramSettingsKey.h"
#include "platform/Registry.h"
#include "platform/SerialPorts.h"
#include "sim/SimPort.h"
#include "support/ShippedBrands.h"
#include "utilfunctions/FrmMessage.h"

namespace kvtest {

void TRunDouble::Execute() {
    ++FScript.Runs;
    if (FScript.During)
        FScript.During();
    // The result of the wait is not needed, since Succeeded looks at AbortRequested itself.
    if (FScript.WaitForAbort)
        WaitUntil([] { return frmMain->AbortRequested; });
    if (FScript.Throws)
        throw Exception("the device went away");
}

bool TRunDouble::Succeeded() const {
    // An abort outweighs the script, so a run with Succeeds left true still fails once aborted.
    return FScript.Succeeds && !frmMain->AbortRequested;
}

struct MainWindowTest::Port {
    kvsim::SimPort Sim{false};
};

void MainWindowTest::SetUp() {
    GuiTest::SetUp();
    frmMessage = new TfrmMessage("Kestrovane");
    // Every test starts from the default settings, whichever test ran before it in this process.
    TRegistry Registry;
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    Registry.DeleteKey(ProgramSettingsKey);
    NewMainWindow();
}

void MainWindowTest::TearDown() {
    delete Main;
    Main = nullptr;
    delete frmMessage;
    frmMessage = nullptr;
    GuiTest::TearDown();
}

void MainWindowTest::NewMainWindow(const AnsiString& Brand) {
    delete Main;
    if (Brand.empty())
        pers = nullptr;
    else
        ShippedBrand(Brand);
    // The double reads frmMain and the tests read Main, so both must name the new window.
    frmMain = Main = new TfrmMain(nullptr);
    Main->OpenUrl = [this](const AnsiString& Url) {
        OpenedUrls.push_back(Url);
    };
    Main->NewRunProcedure = [this] {
        return std::make_unique<TRunDouble>(Script);
    };
}

std::vector<AnsiString> MainWindowTest::Messages(const std::function<void()>& Action, int Expected) {
    std::vector<AnsiString> Shown;
    // Must outlive Action, which does not return while a modal box is open.
    std::vector<std::unique_ptr<ModalAnswer>> Answers;
    // Each answer waits for the next box; they are answered in the order they appear.
    for (int I = 0; I < Expected; ++I)
        Answers.push_back(std::make_unique<ModalAnswer>("TfrmMessage", [&Shown](TCustomForm* Form) {
            Shown.push_back(static_cast<TfrmMessage*>(Form)->MessageLabel->Caption());
            Click(Form, "cmdOk");
        }));
    Action();
    // With Expected 0 this already holds when Action returns.
    WaitUntil([&] { return static_cast<int>(Shown.size()) == Expected; });
    return Shown;
}

void MainWindowTest::UseSimulatedPort(const AnsiString& PortName) {
    auto P = std::make_shared<Port>();
    SetSerialMapEntry(P->Sim.Path(), PortName);
    // Keeps the simulated device alive after this call, until the fixture goes.
    FPorts.push_back(P);
    Main->cmbxCOMPortSelection->SetItemIndex(Main->cmbxCOMPortSelection->Items()->IndexOf(PortName));
}

} // namespace kvtest
