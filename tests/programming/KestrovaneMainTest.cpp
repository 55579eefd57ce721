// The program's main function as a technician starts it.
#include "programming/KestrovaneMain.h"

#include "personalisation/ProgramSettingsKey.h"
#include "platform/Registry.h"
#include "support/GuiHarness.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <array>
#include <cstdio>
#include <string>

namespace {

// Closes the first modal window that the program shows, whenever it appears.
std::thread CloseFirstModal(std::atomic<bool>& Closed) {
    return std::thread([&Closed] {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Closed && std::chrono::steady_clock::now() < Deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (QCoreApplication* App = QCoreApplication::instance())
                QMetaObject::invokeMethod(App, [&Closed] {
                    if (QWidget* Modal = QApplication::activeModalWidget(); Modal && !Closed.exchange(true))
                        Modal->close();
                });
        }
    });
}

TEST(KestrovaneMain, UnattendedRunWithAnAbsentPortEndsWithOneAfterTheMessage) {
    kvtest::ExpectInOwnProcess(
        [] {
            TRegistry Registry;
            Registry.SetRootKey(HKEY_LOCAL_MACHINE);
            Registry.OpenKey(ProgramSettingsKey, true);
            Registry.WriteString("Brand", "Tavrosyn");
            Registry.CloseKey();
            std::string File = KV_SOURCE_DIR "/tests/fixtures/programming/vuxlema-640.pro";
            std::array<std::string, 5> Args = {"kestrovane", "-COM7", "-program", "-CLOSE", File};
            std::array<char*, 6> Argv{};
            for (std::size_t I = 0; I < Args.size(); ++I)
                Argv[I] = Args[I].data();
            int Argc = static_cast<int>(Args.size());
            // The port message is the one box that appears; closing it must end the program.
            std::atomic<bool> Closed{false};
            std::thread Closer = CloseFirstModal(Closed);
            const int ExitCode = KestrovaneMain(Argc, Argv.data());
            Closer.join();
            return Closed && ExitCode == 1;
        },
        false);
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
