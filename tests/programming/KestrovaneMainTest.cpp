// The program's main function as a technician starts it, with full.per beside the program as an installed
// program has it, and the kernels a test puts there in a program folder of the test's own.
#include "programming/KestrovaneMain.h"

#include "framework/Application.h"
#include "framework/Forms.h"
#include "personalisation/ProgramSettingsKey.h"
#include "platform/Registry.h"
#include "programming/FirmwareFixture.h"
#include "sim/KvSimProcess.h"
#include "support/CapturedStderr.h"
#include "support/GuiHarness.h"
#include "support/PrivateProgramFolder.h"
#include "support/TempDir.h"
#include "tools/Password.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <iterator>
#include <thread>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct MainRun {
    int ExitCode = -1;
    // A modal window appeared and was closed, as an operator answers it.
    bool ClosedAModal = false;
    // While that window was open, the password dialog of the start-up existed, owned by the application.
    bool PasswordFormCreated = false;
    // The names that a task bar gave that window and the main window.
    std::string ModalIconName;
    std::string MainIconName;
};

// Runs the main function with these arguments (after the program's name), closing the first modal window it
// shows, whenever that appears.
MainRun RunKestrovane(std::vector<std::string> Args) {
    TRegistry Registry;
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    Registry.OpenKey(ProgramSettingsKey, true);
    Registry.WriteString("Brand", "Tavrosyn");
    Registry.CloseKey();
    Args.insert(Args.begin(), "kestrovane");
    std::vector<char*> Argv;
    for (std::string& Arg : Args)
        Argv.push_back(Arg.data());
    Argv.push_back(nullptr);

    std::atomic<bool> Closed{false};
    std::atomic<bool> PasswordForm{false};
    MainRun Run;
    std::thread Closer([&Closed, &PasswordForm, &Run] {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Closed && std::chrono::steady_clock::now() < Deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (QCoreApplication* App = QCoreApplication::instance())
                QMetaObject::invokeMethod(App, [&Closed, &PasswordForm, &Run] {
                    if (QWidget* Modal = QApplication::activeModalWidget(); Modal && !Closed.exchange(true)) {
                        PasswordForm = frmPassword && frmPassword->Owner() == Application;
                        Run.ModalIconName = Modal->windowIconText().toStdString();
                        if (Application->MainForm())
                            Run.MainIconName =
                                Application->MainForm()->Widget()->windowIconText().toStdString();
                        Modal->close();
                    }
                });
        }
    });
    Run.ExitCode = KestrovaneMain(static_cast<int>(Args.size()), Argv.data());
    Run.ClosedAModal = Closed.exchange(true);
    Closer.join();
    Run.PasswordFormCreated = PasswordForm && frmPassword == nullptr;
    return Run;
}

// The port message is the one box that appears; closing it must end the program. The standard error stream
// says why the port would not open, and the task bar names the windows after the program.
TEST(KestrovaneMain, UnattendedRunWithAnAbsentPortEndsWithOneAfterTheMessage) {
    kvtest::ExpectInOwnProcess(
        [] {
            MainRun Run;
            const std::string Said = kvtest::CapturedStderr([&Run] {
                Run = RunKestrovane({"-COM7", "-program", "-CLOSE",
                                     KV_SOURCE_DIR "/tests/fixtures/programming/vuxlema-640.pro"});
            });
            std::cerr << Said << "main window " << Run.MainIconName << ", message " << Run.ModalIconName
                      << "\n";
            const bool Told =
                Said.find(": cannot open COM7: no device has this port name") != std::string::npos;
            return Run.ClosedAModal && Run.ExitCode == 1 && Run.PasswordFormCreated && Told &&
                   Run.MainIconName == "Kestrovane" && Run.ModalIconName == "Kestrovane";
        },
        false);
}

TEST(KestrovaneMain, UnattendedRunProgramsTheInstrumentOrFailsWhenItIsSilentGoneOrLate) {
    const struct {
        std::vector<std::string> Faults;
        int WantExitCode;
        bool WantFlashWritten;
    } Cases[] = {
        {{}, 0, true},
        {{"--silent"}, 1, false},
        // The instrument leaves the line while its flash is written, as when it is unplugged.
        {{"--vanish-at", "2"}, 1, false},
        // A record's answers come late, as through a slow adapter: waited for, or too late to be told
        // from the answers to the record sent again, which the instrument took as the next one.
        {{"--late-at", "2", "--late-ms", "1200"}, 0, true},
        {{"--late-at", "2", "--late-ms", "3500"}, 1, false},
    };
    for (const auto& C : Cases) {
        kvtest::ExpectInOwnProcess(
            [&C] {
                // A device whose run shows no instructions: the kernel beside the program, the firmware file
                // anywhere, the instrument on a pseudo-terminal that the serial map names COM90.
                kvtest::TempDir Folder;
                kvtest::PrivateProgramFolder ProgramFolder;
                ProgramFolder.LinkBuilt("full.per");
                const kvtest::Bytes Kernel = kvtest::SeededBytes(64, 5);
                const kvtest::Bytes Data = kvtest::SeededBytes(700, 6);
                const std::string KernelPath = ProgramFolder.Path("ZELB5183.dll");
                kvtest::WriteFile(KernelPath, Kernel);
                kvtest::WriteFile(Folder.Path("yq.pro"), kvtest::FirmwareBytes({{"YQ-2189-02", Data}}));
                const std::string FlashPath = Folder.Path("flash.bin");
                std::vector<std::string> SimArgs{"--port",   "COM90",   "--kernel",
                                                 KernelPath, "--flash", FlashPath};
                SimArgs.insert(SimArgs.end(), C.Faults.begin(), C.Faults.end());
                SimArgs.insert(SimArgs.end(), {"device", "typed"});

                kvsim::KvSimProcess Sim(SimArgs);
                // A run that fails shows why; a successful unattended run shows nothing.
                const MainRun Run = RunKestrovane({"-COM90", "-PROGRAM", "-CLOSE", Folder.Path("yq.pro")});
                const bool SimExited = Sim.Stop();
                std::ifstream In(FlashPath, std::ios::binary);
                const kvtest::Bytes Flash{std::istreambuf_iterator<char>(In), {}};
                const bool Written =
                    Flash.size() >= Data.size() && std::equal(Data.begin(), Data.end(), Flash.begin());
                std::cerr << "exit code " << Run.ExitCode << ", modal closed " << Run.ClosedAModal
                          << ", flash written " << Written << ", kv-sim exited cleanly " << SimExited << "\n";
                return SimExited && Run.ExitCode == C.WantExitCode &&
                       Run.ClosedAModal == (C.WantExitCode != 0) && Written == C.WantFlashWritten;
            },
            false);
    }
}

TEST(KestrovaneProgram, WithoutADisplayItSaysSoInOneLine) {
    const std::string Command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " KV_BINARY_DIR "/bin/kestrovane 2>&1";
    std::FILE* Output = ::popen(Command.c_str(), "r");
    ASSERT_NE(Output, nullptr);
    std::string Text;
    std::array<char, 256> Buffer;
    while (std::fgets(Buffer.data(), Buffer.size(), Output))
        Text += Buffer.data();
    const int Status = ::pclose(Output);
    EXPECT_EQ(WEXITSTATUS(Status), 1);
    EXPECT_EQ(Text,
              "kestrovane: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n");
}

} // namespace
