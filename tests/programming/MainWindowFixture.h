// The main window for tests: the shipped personalisation with a brand selected, the message box, a
// simulated device on COM5, and a procedure double in place of the programming engine.
#pragma once

#include "programming/FrmMain.h"
#include "programming/RunProcedure.h"

#include "support/GuiHarness.h"

#include <functional>
#include <string>
#include <vector>

namespace kvtest {

// What the procedure double does in its run.
struct RunScript {
    bool Succeeds = true;
    bool WaitForAbort = false;
    bool Throws = false;
    std::function<void()> During;
    int Runs = 0;
};

class TRunDouble : public TRunProcedure {
public:
    explicit TRunDouble(RunScript& Script) : FScript(Script) {}
    void Execute() override;
    bool Succeeded() const override;

private:
    RunScript& FScript;
};

const std::string ProFixtures = KV_SOURCE_DIR "/tests/fixtures/programming/";

class MainWindowTest : public GuiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a new main window of the brand (without a personalisation when Brand is empty); the old one is
    // freed.
    void NewMainWindow(const AnsiString& Brand = "Tavrosyn");
    // Runs Action and answers every program message box it shows, in order.
    std::vector<AnsiString> Messages(const std::function<void()>& Action, int Expected = 1);
    // A simulated device entered in the serial map as that port, and selected.
    void UseSimulatedPort(const AnsiString& Port = "COM5");

    TfrmMain* Main = nullptr;
    RunScript Script;
    std::vector<AnsiString> OpenedUrls;

private:
    struct Port;
    std::vector<std::shared_ptr<Port>> FPorts;
};

} // namespace kvtest
