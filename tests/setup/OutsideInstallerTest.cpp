// The sibling program's own Setup (brand WUSK, setup "vuxlEMA-910") runs the outside installers it carries
// once its members are in place: a program that runs here is started from where it was installed and waited
// for with the installation window disabled, a Windows program or one that cannot start is reported, and
// the installer's file is deleted afterwards in every case.
#include "setup/FrmInstall.h"

#include "framework/Application.h"
#include "framework/ComCtrls.h"
#include "framework/StdCtrls.h"
#include "setup/FixtureInstallation.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace setuptest;

class OutsideInstaller : public FixtureInstallation {
protected:
    ~OutsideInstaller() override { Close(); }

    // Makes the sibling program's Setup with Installer as its outside installer and opens its window, which
    // installs at once into its proposed folder.
    void Open(const std::string& Installer, bool Executable) {
        const std::string Source = Folder.Path("installer/Setup.exe");
        WriteFile(Source, Installer);
        if (Executable)
            fs::permissions(Source, fs::perms::owner_exec, fs::perm_options::add);
        TSetupFixture Shape;
        Shape.Brand = "WUSK";
        Shape.SetupName = "vuxlEMA-910";
        Shape.ExtraFiles = {{"*DIRECTORY DI INSTALLAZIONE\\Setup.exe", Source}};
        Prepare(Shape, "setup", "WUSK");
        pers = Pers.get();
        Form = std::make_unique<TfrmInstall>(nullptr);
        Form->Show();
    }
    void Close() {
        Form.reset();
        pers = nullptr;
        kvtest::Settle();
    }
    bool Ended() const { return Form->PageControl->ActivePage() == Form->TabEnd; }
    std::string Mark(const char* Name) const { return Folder.Path(std::string("marks/") + Name); }

    // An installer that writes where it was started from, runs until the test releases it (half a minute at
    // most, so that a failed test leaves nothing running) and marks its end.
    std::string Script() const {
        fs::create_directories(Folder.Path("marks"));
        return "#!/bin/sh\n"
               "echo \"$0\" > '" +
               Mark("started.tmp") + "' && mv '" + Mark("started.tmp") + "' '" + Mark("started") +
               "'\n"
               "i=0\n"
               "while [ ! -e '" +
               Mark("release") + "' ] && [ $i -lt 1500 ]; do sleep 0.02; i=$((i+1)); done\n" + "touch '" +
               Mark("ended") + "'\n";
    }

    // The installation waits for the installer until it ends or, when TerminateMeanwhile, until the
    // application terminates while the installer runs on.
    void ExpectWaitedFor(bool TerminateMeanwhile) {
        const std::string Program = Installed("Setup.exe");
        bool DisabledMeanwhile = false;
        bool PresentMeanwhile = false;
        kvtest::ActWhen Running([this] { return fs::exists(Mark("started")); },
                                [&] {
                                    DisabledMeanwhile = !Form->Enabled();
                                    PresentMeanwhile = fs::exists(Program);
                                    if (TerminateMeanwhile)
                                        Application->Terminate();
                                    else
                                        WriteFile(Mark("release"), "");
                                });
        kvtest::MessageBoxRecorder Boxes;
        ASSERT_TRUE(kvtest::WaitUntil([this] { return Ended(); }));
        EXPECT_TRUE(Running.Acted());
        EXPECT_TRUE(DisabledMeanwhile);
        EXPECT_TRUE(PresentMeanwhile);
        EXPECT_EQ(ReadFile(Mark("started")), Program + "\n");
        // A terminating application stops waiting: the installer is still running when Setup is done.
        EXPECT_EQ(fs::exists(Mark("ended")), !TerminateMeanwhile);
        EXPECT_EQ(Form->EndLabel->Caption(), "OK");
        EXPECT_TRUE(Form->Enabled());
        EXPECT_TRUE(Boxes.Boxes.empty());
        EXPECT_FALSE(fs::exists(Program));
        EXPECT_TRUE(fs::exists(Installed("leggimi.txt")));
        WriteFile(Mark("release"), "");
        EXPECT_TRUE(kvtest::WaitUntil([this] { return fs::exists(Mark("ended")); }));
    }

    std::unique_ptr<TfrmInstall> Form;
};

TEST_F(OutsideInstaller, ProgramIsWaitedForWithTheWindowDisabledAndDeletedAfterIt) {
    Open(Script(), true);
    ExpectWaitedFor(false);
}

TEST_F(OutsideInstaller, WaitEndsWhenTheApplicationTerminates) {
    kvtest::ExpectInOwnProcess([this] {
        Open(Script(), true);
        ExpectWaitedFor(true);
        Close();
        return !HasFailure();
    });
}

// An installer that cannot run here is told at the end of the installation, in its one message, with the
// reason; the installation goes on without it.
TEST_F(OutsideInstaller, InstallerThatCannotRunHereIsToldDeletedAndTheInstallationGoesOn) {
    const struct {
        const char* Name;
        std::string Content;
        bool Executable;
        std::string Told; // after the program's quoted path
    } Cases[] = {
        {"a Windows program", "MZ" + RandomBytes(4000, 5), true,
         " is a Windows program and cannot run on this system: it was not started."},
        {"a file that may not be run", "#!/bin/sh\n", false, " could not be started: Permission denied."},
        {"a missing interpreter", "#!/nonexistent/kv-interpreter\n", true,
         " could not be started: No such file or directory (its interpreter or loader is missing)."},
        {"no program at all", "not a program\n", true, " could not be started: Exec format error."},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        kvtest::MessageBoxRecorder Boxes;
        Open(C.Content, C.Executable);
        ASSERT_TRUE(kvtest::WaitUntil([this] { return Ended(); }));
        const std::string Program = Installed("Setup.exe");
        std::vector<AnsiString> Texts;
        for (const auto& Box : Boxes.Boxes)
            Texts.push_back(Box.Text);
        EXPECT_EQ(Texts, std::vector<AnsiString>{"\"" + FromSystemFileName(Program) + "\"" + C.Told});
        EXPECT_EQ(Form->EndLabel->Caption(), "OK");
        EXPECT_TRUE(Form->Enabled());
        EXPECT_FALSE(fs::exists(Program));
        EXPECT_TRUE(fs::exists(Installed("leggimi.txt")));
        Close();
        fs::remove_all(Home());
        fs::remove_all(Folder.Path("setup"));
        fs::remove_all(Folder.Path("installer"));
    }
}

} // namespace
