// The installation engine on Setups that mksetup made: what lands in the folder, the links, and every
// way an installation can fail, with the temporary folder gone afterwards.
#include "setup/InstallEngine.h"

#include "framework/StdCtrls.h"
#include "platform/DiskSpace.h"
#include "platform/SettingsStoreFixture.h"
#include "rtl/FileUtils.h"
#include "setup/InstallFolder.h"
#include "setup/LanguageFolder.h"
#include "setup/SetupFile.h"
#include "setup/SetupTestSupport.h"
#include "support/GuiHarness.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/MessagePump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace setuptest;

// Checks the language folder rule on plain paths, then runs whole installations against Setups
// built for the test. The fixture's constructor lays out a program, a payload and a copy of the
// sources; Prepare packs them, reads the result into Pers, selects brand and language and wires an
// Engine. Tests change the payload or setup.ini before Prepare, and the Setup file, Pers, the
// message pump or the Engine's handlers after it. Install(Target) then runs, and the test looks at
// its result, the message boxes, the files under the private home and the temporary folder.
TEST(LanguageFolder, FirstTwoCharacterComponent) {
    const std::pair<const char*, const char*> Cases[] = {
        {"IT\\", "IT"},     {"Docs\\fr\\", "FR"},  {"Docs\\", ""},         {"\\IT\\", ""},
        {"C:\\IT\\", "IT"}, {"C:IT\\FR\\", "FR"},  {"Docs\\\\IT\\", "IT"}, {"", ""},
        {"Kestrovane", ""}, {"a\\bb\\cc\\", "BB"}, {"abc\\\\\\de", "DE"},  {"abc\\\\", ""},
    };
    for (const auto& [Path, Expected] : Cases)
        EXPECT_EQ(GetLanguageFolder(Path), Expected) << Path;
}

class Installation : public kvtest::SettingsStoreFixture {
protected:
    // The random bytes hardly compress, so the program alone is larger than a 64k split and has to
    // continue in a further part.
    Installation() {
        kvtest::EnsureApplication();
        WriteFile(Folder.Path("program"), "program image");
        WriteFile(Folder.Path("payload/Kestrovane"), "#!/bin/sh\n" + RandomBytes(150000, 7));
        WriteFile(Folder.Path("payload/full.per"), std::string(3000, 'p'));
        WriteFile(Folder.Path("payload/IT/leggimi.txt"), "leggimi");
        WriteFile(Folder.Path("payload/FR/lisezmoi.txt"), "lisezmoi");
        WriteFile(Folder.Path("payload/Docs/manual.txt"), "manual");
        Sources = CopySources(Folder.Root());
    }
    // A test's pump captures the fixture, so it must not stay set once the fixture is gone.
    ~Installation() override { SetMessagePump(nullptr); }

    // Makes the Setup, reads it and selects its brand and the language.
    void Prepare(const std::string& Split = "64k", bool PerLingua = false) {
        const std::string Setup = Folder.Path("Setup");
        ASSERT_EQ(MakeSetup(Folder.Path("program"), Folder.Path("payload"), Split, Sources, Setup), 0);
        ASSERT_TRUE(ReadSetupFile(Pers, FromSystemFileName(Setup)));
        // Set after the read, which fills Pers, and before the choices and the Engine that depend
        // on it.
        Pers.Setup.PerLingua = PerLingua;
        ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
        ASSERT_TRUE(Pers.SetPaese("IT"));
        ASSERT_TRUE(Pers.SetLingua("IT"));
        // The folder carries the brand's name, so it can be asked for only after SetMarchio.
        Target = ProposedInstallFolder(Pers);
        // The new Engine replaces the old one before the labels are replaced, so on a second
        // Prepare no Engine is left pointing at a deleted label.
        Engine = std::make_unique<TInstallEngine>(Pers);
        DirLabel = std::make_unique<TLabel>(nullptr);
        FileLabel = std::make_unique<TLabel>(nullptr);
        Engine->DirLabel = DirLabel.get();
        Engine->FileLabel = FileLabel.get();
        Engine->OnProgressStart = [this](int Maximum) {
            ProgressMax = Maximum;
        };
        Engine->OnProgressStep = [this] {
            ++Steps;
        };
    }
    // Target already ends with a slash, so the name is appended as it is. It is empty until
    // Prepare has run.
    std::string Installed(const std::string& Name) const { return SystemFileName(Target) + Name; }
    void ExpectNoTemporaryFolder() {
        for (const auto& Entry : fs::directory_iterator(Folder.Path("tmp")))
            EXPECT_FALSE(Entry.path().filename().string().starts_with("PersTemp")) << Entry.path();
    }

    // Built before the constructor's body runs, from the base class's Folder; the install root,
    // the desktop and the menu then lie below the test's own folder.
    kvtest::PrivateHome Home{Folder.Root()};
    std::string Sources;
    TPersonalizzazione Pers;
    std::unique_ptr<TInstallEngine> Engine;
    AnsiString Target;
    std::unique_ptr<TLabel> DirLabel;
    std::unique_ptr<TLabel> FileLabel;
    // Starts at -1 so that a progress start that never came cannot pass for a maximum of 0.
    int ProgressMax = -1;
    int Steps = 0;
};

TEST_F(Installation, ProposedFolderIsUnderTheInstallRootByBrandAndProduct) {
    Prepare();
    EXPECT_EQ(Target, GetInstallRoot() + "/Tavrosyn/Kestrovane/");
    EXPECT_EQ(SystemFileName(GetInstallRoot()), Folder.Path("home/data/kestrovane"));
}

TEST_F(Installation, InstallsEveryPartsMembersTheExtraFileAndTheLinks) {
    // The payload of about 153000 bytes needs several parts at 64k and fits in one at 10m; the
    // installed result must be the same.
    for (const char* Split : {"64k", "10m"}) {
        SCOPED_TRACE(Split);
        Prepare(Split);
        kvtest::MessageBoxRecorder Boxes;
        ASSERT_TRUE(Engine->Install(Target));
        EXPECT_TRUE(Boxes.Boxes.empty());
        for (const char* Name :
             {"Kestrovane", "full.per", "IT/leggimi.txt", "FR/lisezmoi.txt", "Docs/manual.txt"})
            EXPECT_TRUE(ReadFile(Installed(Name)) == ReadFile(Folder.Path("payload/") + Name)) << Name;
        // This is the extra file from the sources, at the root of the folder, not the payload's
        // IT/leggimi.txt.
        EXPECT_EQ(ReadFile(Installed("leggimi.txt")), "Kestrovane: leggimi\n");
        EXPECT_TRUE(fs::exists(Folder.Path("home/Desktop/Kestrovane.desktop")));
        EXPECT_TRUE(fs::exists(Folder.Path("home/data/applications/Tavrosyn/Kestrovane/Kestrovane.desktop")));
        // Five files of the archive and the extra file; folders count for nothing.
        EXPECT_EQ(ProgressMax, 6);
        // Only a lower bound: the maximum is exact, the number of steps is not.
        EXPECT_GE(Steps, 5);
        EXPECT_EQ(DirLabel->Caption(), "");
        EXPECT_EQ(Engine->TempFile(), "");
        ExpectNoTemporaryFolder();
        // The second pass must find an empty home, or files and links of the first would satisfy
        // its checks. Steps is cleared for the same reason.
        fs::remove_all(Folder.Path("home"));
        Steps = 0;
    }
}

TEST_F(Installation, PerLanguageInstallsTheChosenLanguageAndNeutralFolders) {
    Prepare("64k", true);
    ASSERT_TRUE(Engine->Install(Target));
    EXPECT_TRUE(fs::exists(Installed("IT/leggimi.txt")));
    // FR is another language than the chosen IT, so not even its folder is made; Docs names no
    // language and is installed.
    EXPECT_FALSE(fs::exists(Installed("FR")));
    EXPECT_TRUE(fs::exists(Installed("Docs/manual.txt")));
    EXPECT_TRUE(fs::exists(Installed("Kestrovane")));
}

TEST_F(Installation, NotEnoughSpaceSaysHowMuchAndInstallsNothing) {
    Prepare();
    // One byte less than 1048576, so the free space rounds down to 0 Mbytes while the need shows
    // as 1.
    const platform::ScopedFreeDiskSpace Full([](const std::string&) { return int64_t(1048575); });
    kvtest::MessageBoxRecorder Boxes;
    EXPECT_FALSE(Engine->Install(Target));
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, DiskSpaceMessage(1, 0));
    // The literal pins the wording, which the comparison with the function's own result cannot do.
    EXPECT_EQ(DiskSpaceMessage(1, 0),
              "ERROR: not enougth disk space available\r\n\r\nRequired: 1 Mbytes\r\n\r\n"
              "Available: 0 Mbytes");
    EXPECT_FALSE(fs::exists(Installed("Kestrovane")));
    ExpectNoTemporaryFolder();
}

TEST_F(Installation, DamagedPartEndsWithTheMessageAndNoTemporaryFolder) {
    Prepare();
    // Garble the compressed data in the middle of the first part.
    {
        // Opened for reading as well as writing, because writing alone would empty the file. The
        // bytes are replaced in place, so the offsets already read into Pers stay valid, and the
        // closing brace flushes them before Install.
        std::fstream Setup(Folder.Path("Setup"), std::ios::in | std::ios::out | std::ios::binary);
        Setup.seekp(Pers.Setup.ZipPack[0].Offset + 30000);
        Setup << RandomBytes(2000, 99);
    }
    kvtest::MessageBoxRecorder Boxes;
    EXPECT_FALSE(Engine->Install(Target));
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, CompleteFailedMessage);
    ExpectNoTemporaryFolder();
}

TEST_F(Installation, CancelEndsQuietly) {
    Prepare();
    // The user chooses Exit while the members are being extracted.
    SetMessagePump([this](int64_t) {
        if (Engine->Installing())
            Engine->Cancel = true;
    });
    kvtest::MessageBoxRecorder Boxes;
    EXPECT_FALSE(Engine->Install(Target));
    // A cancel makes Install return false like a failure, but without a message.
    EXPECT_TRUE(Boxes.Boxes.empty());
    EXPECT_FALSE(fs::exists(Folder.Path("home/Desktop/Kestrovane.desktop")));
    ExpectNoTemporaryFolder();
}

TEST_F(Installation, ExitWhileTheLastMemberIsWrittenStillEndsOKWithTheLinks) {
    // One member and no extra files: no step after the extraction looks at the user's Exit.
    fs::remove_all(Folder.Path("payload"));
    // Written before Prepare, which packs whatever the payload folder holds at that moment.
    WriteFile(Folder.Path("payload/Kestrovane"), "#!/bin/sh\n" + RandomBytes(150000, 7));
    Prepare();
    Pers.Setup.FileAgg.Clear();
    // Replaces the handler that Prepare set, so Steps is not counted here; with a single member
    // the first step already belongs to the last one.
    Engine->OnProgressStep = [this] {
        Engine->Cancel = true;
    };
    kvtest::MessageBoxRecorder Boxes;
    EXPECT_TRUE(Engine->Install(Target));
    EXPECT_TRUE(Engine->Cancel);
    EXPECT_TRUE(Boxes.Boxes.empty());
    EXPECT_TRUE(ReadFile(Installed("Kestrovane")) == ReadFile(Folder.Path("payload/Kestrovane")));
    EXPECT_TRUE(fs::exists(Folder.Path("home/Desktop/Kestrovane.desktop")));
    ExpectNoTemporaryFolder();
}

TEST_F(Installation, FileInUseIsRetriedOrFailsTheInstallation) {
    for (const bool Retry : {false, true}) {
        SCOPED_TRACE(Retry);
        Prepare();
        // A folder where full.per goes: nothing can write the file until it is gone.
        fs::create_directories(Installed("full.per/in use"));
        std::vector<AnsiString> Questions;
        // A yes removes the obstacle before it returns, so the second try succeeds and one
        // question is enough; a no is not asked again. The handler refers to this pass's locals,
        // and the next Prepare makes an Engine without it.
        Engine->OnRetryQuestion = [&](const AnsiString& Question) {
            Questions.push_back(Question);
            if (Retry)
                fs::remove_all(Installed("full.per"));
            return Retry;
        };
        kvtest::MessageBoxRecorder Boxes;
        EXPECT_EQ(Engine->Install(Target), Retry);
        ASSERT_EQ(Questions.size(), 1u);
        EXPECT_EQ(Questions[0], "ERROR: unable to write file\r\n" + Target +
                                    "full.per\r\nIt could be used by "
                                    "another process.\r\n\r\n                     Retry ?");
        EXPECT_EQ(fs::is_regular_file(Installed("full.per")), Retry);
        // No: the installation is not complete, and what it wrote is gone again.
        EXPECT_EQ(Boxes.Boxes.size(), Retry ? 0u : 1u);
        EXPECT_EQ(fs::exists(Installed("Kestrovane")), Retry);
        // The obstacle was there before the run, so undoing the run leaves it alone.
        EXPECT_EQ(fs::exists(Installed("full.per/in use")), !Retry);
        fs::remove_all(Folder.Path("home"));
    }
}

TEST_F(Installation, OutsideInstallerOfAnotherSetupIsPassedOver) {
    // The section has to be in setup.ini before Prepare packs it; the temporary stream closes at
    // the end of the statement, so the text is on disk by then.
    std::ofstream(Sources + "/setup.ini", std::ios::app)
        << "\r\n[FileAgg2]\r\nNome=*DIRECTORY DI INSTALLAZIONE\\Setup.exe\r\nFile=extra/leggimi.txt\r\n";
    Prepare();
    ASSERT_TRUE(Engine->Install(Target));
    EXPECT_TRUE(fs::exists(Installed("leggimi.txt")));
    EXPECT_FALSE(fs::exists(Installed("Setup.exe")));
}

// The sibling program's setup runs an outside installer; one for Windows is reported, never run, and the
// report waits for the end of the installation.
TEST_F(Installation, WindowsInstallerOfTheSiblingSetupIsToldAtTheEnd) {
    // MZ marks a Windows executable. Should a shell run the file all the same, it would stumble
    // over MZ and go on to touch "ran", whose absence is checked below.
    WriteFile(Sources + "/extra/Setup.exe", "MZ; touch '" + Folder.Path("ran") + "'\n");
    std::ofstream(Sources + "/setup.ini", std::ios::app)
        << "\r\n[FileAgg2]\r\nNome=*DIRECTORY DI INSTALLAZIONE\\Setup.exe\r\nFile=extra/Setup.exe\r\n";
    Prepare();
    // The same kind of entry is passed over silently in the test above; this brand Id and product
    // name make it count. Target was taken in Prepare and does not change with them.
    Pers.MarchioSel->Id = "WUSK";
    Pers.Setup.Nome = "vuxlEMA-910";
    kvtest::MessageBoxRecorder Boxes;
    Boxes.WhileShown = [this](const kvtest::MessageBoxRecorder::Box&) {
        EXPECT_EQ(Engine->TempFile(), "") << "told while the installation was still open";
    };
    ASSERT_TRUE(Engine->Install(Target));
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_NE(Boxes.Boxes[0].Text.find("Setup.exe\" is a Windows program"), AnsiString::npos)
        << Boxes.Boxes[0].Text;
    EXPECT_FALSE(fs::exists(Folder.Path("ran")));
    EXPECT_FALSE(fs::exists(Installed("Setup.exe")));
}

} // namespace
