// Programs that Kestrovane and Setup start never inherit the files they hold: with the firmware file, a
// kernel, the logo and a stream open, a child started any way the programs start one holds nothing but 0
// to 2.
#include "programming/MainWindowFixture.h"

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/ExtCtrls.h"
#include "platform/ShellOpen.h"
#include "platform/UserFolders.h"
#include "rtl/Stream.h"
#include "support/PrivateProgramFolder.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "tools/FrmLogo.h"
#include "utilfunctions/ShellUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace kvtest {
namespace {

namespace fs = std::filesystem;

class ChildDescriptors : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Each name links to the same probe binary, so whichever name a child is started under,
        // its list is read back from the file of that name in "seen".
        fs::create_directories(Dir.Path("bin"));
        fs::create_directories(Dir.Path("seen"));
        for (const char* name :
             {"xdg-open", "xdg-mime", "fc-cache", "update-mime-database", "xdg-user-dir", "installer"})
            fs::create_symlink(KV_BINARY_DIR "/bin/kv-fd-probe", Dir.Path("bin/") + name);
    }

    // The descriptors the child started under that name held, by number; none when it never wrote them.
    std::map<int, std::string> Held(const std::string& name) const {
        // The wait ends as soon as the file exists, or after 20 seconds. A file that was never
        // written then reads as an empty map, which the caller's check for three entries turns
        // into a failure.
        const std::string path = Dir.Path("seen/" + name);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(path) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::map<int, std::string> held;
        std::ifstream list(path);
        // Each line holds a number and a target, so "1 /dev/null" becomes held[1] = "/dev/null". A
        // target is cut at its first space, which affects no more than the text of a failure.
        for (std::string line; std::getline(list, line);) {
            std::istringstream fields(line);
            int number = -1;
            std::string target;
            fields >> number >> target;
            held[number] = target;
        }
        return held;
    }

    // FD_CLOEXEC makes the kernel close the descriptor at exec, so the new program does not
    // receive it.
    static bool CloseOnExec(int fd) { return (::fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; }

    // Dir must stay declared before Path and Probe, because their initialisers build their values
    // from it.
    TempDir Dir;
    // The links come first in PATH, so a lookup by bare name finds the probe before an installed
    // program of that name.
    ScopedEnv Path{"PATH", Dir.Path("bin") + ":" + std::getenv("PATH")};
    ScopedEnv Probe{"KV_FD_PROBE_DIR", Dir.Path("seen")};
    PrivateProgramFolder Program;
};

TEST_F(ChildDescriptors, NoStartedProgramInheritsAFileTheProgramsHold) {
    Main->LoadProFile(ProFixtures + "one-section.pro");
    ASSERT_TRUE(Main->ProFile);
    std::ofstream(Program.Path("kernel.bin")) << "kernel";
    ASSERT_TRUE(frmMain->OpenKernelFile("kernel.bin", false));
    // The form leaves the open file in logo. It outlives the form's scope, so it is still held
    // when the children start, and the test closes it at the end.
    std::FILE* logo = nullptr;
    {
        TfrmLogo tool(nullptr, logo);
        TBitmap* picture = tool.SourceImage->Picture()->Bitmap();
        picture->SetSize(60, 36);
        picture->Canvas()->FillRect(TRect{0, 0, 60, 36});
        ASSERT_TRUE(tool.MakeLogo(Dir.Path("TempLogo.gif")));
    }
    ASSERT_TRUE(logo);
    TFileStream stream(Dir.Path("held.bin"), fmCreate);

    // Checking the flag here names the file that lacks it; the lists below show just a number and
    // a target.
    for (const auto& [what, fd] : {std::pair{"firmware file", fileno(Main->ProFile)},
                                   std::pair{"kernel file", fileno(Main->KernelFile)},
                                   std::pair{"logo", fileno(logo)}, std::pair{"stream", stream.Handle()}})
        EXPECT_TRUE(CloseOnExec(fd)) << what;

    std::ofstream(Dir.Path("Face.ttf")) << "font";
    OpenWithShell(
        Dir.Path("manual.pdf")); // the stand-in desktop names no program: the opener starts all the same
    EXPECT_TRUE(StartProgram({Dir.Path("bin/installer")}));
    EXPECT_TRUE(InstallFont(Dir.Path("Face.ttf")));
    EXPECT_TRUE(RegisterFileAssociation(Dir.Path("kestrovane"), "pro"));
    // The result is dropped, as the call serves here to start a child.
    platform::DesktopFolder();
    for (const char* child :
         {"xdg-open", "xdg-mime", "installer", "fc-cache", "update-mime-database", "xdg-user-dir"}) {
        const auto held = Held(child);
        // Three distinct numbers with none above 2 leave 0, 1 and 2. An inherited descriptor 7
        // would make the size 4 and have its target named below.
        EXPECT_EQ(held.size(), 3u) << child;
        for (const auto& [number, target] : held)
            EXPECT_LE(number, 2) << child << " holds " << target;
    }
    std::fclose(logo);
}

} // namespace
} // namespace kvtest
