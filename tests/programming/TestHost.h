// The main window as a programming run sees it, for tests: a real serial port (opened on a simulated
// device's path), the firmware file and kernel of the test, and a record of what the run showed.
#pragma once

#include "ComFunWin/SerialPort.h"
#include "programming/ProgrammingHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

class TestHost : public TProgrammingHost {
public:
    TestHost();
    ~TestHost() override;
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // Reads the section table of a firmware file as the main window does and leaves it at the first data
    // byte of section 0; then reads the file whole, as a run's preparation does.
    void LoadFirmware(const std::string& path);
    // Kernel files are looked up in this folder.
    std::string KernelFolder;

    int BaudItemIndex() const override { return BaudItem; }
    void SetBaudItemIndex(int index) override { BaudItem = index; }
    void ShowMessageCode(std::uint8_t code) override { Messages.push_back(code); }
    void ShowStatus(std::uint8_t code) override { Statuses.push_back(code); }
    void SetProgressPosition(double percent) override { Progress.push_back(percent); }
    bool ShowInstructions(const std::vector<TInstructionStep>& steps) override;
    void ShowDevicePrompt(int page) override;
    void ShowDevicePromptModal(int page) override;
    std::uint8_t DevicePromptResult() const override;
    void SetDevicePromptResult(std::uint8_t result) override { PromptResult = result; }
    void CloseDevicePrompt() override { PromptOpen = false; }
    bool ChooseConnection(std::int8_t& selection) override;
    bool ChooseFromList(TStringList* items, const AnsiString& title, int& index) override;
    bool OpenKernelFile(const AnsiString& name, bool report) override;

    std::unique_ptr<TSerialPort> Port;
    int BaudItem = 4;
    std::vector<std::uint8_t> Messages;
    std::vector<std::uint8_t> Statuses;
    std::vector<double> Progress;

    bool InstructionsOk = true;
    // Called when instructions are shown, so that a test can act while the operator reads them.
    std::function<void()> OnInstructions;
    std::vector<std::vector<TInstructionStep>> InstructionsShown;
    std::vector<int> PromptPages;
    bool PromptOpen = false;
    std::uint8_t PromptResult = 0;
    // Called at every poll of the prompt's result, so that a test can play the operator.
    std::function<void()> OnPromptPoll;
    bool ConnectionConfirmed = true;
    std::int8_t ConnectionSelection = 0;
    // The list choice: the lines and titles shown, and the line chosen (none: went back).
    std::vector<std::vector<std::string>> ListsShown;
    std::vector<std::string> ListTitles;
    int ListChoice = 0;
    bool ListConfirmed = true;
    std::vector<std::string> KernelsOpened;
};

// Installs the host as frmMain for its lifetime.
class ScopedHost {
public:
    explicit ScopedHost(TestHost& host) : FPrevious(frmMain) { frmMain = &host; }
    ~ScopedHost() { frmMain = FPrevious; }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;

private:
    TProgrammingHost* FPrevious;
};

} // namespace kvtest
