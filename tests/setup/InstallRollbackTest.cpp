// An installation that fails or is cancelled after it began writing leaves nothing of itself: into an
// empty folder nothing stays, over an earlier installation every file comes back byte for byte and with
// its mode (a user's link as the same link, a user's font of the same name as it was), and neither links nor
// the file type are made.
#include "setup/FixtureInstallation.h"

#include "framework/StdCtrls.h"
#include "utilfunctions/ShellUtils.h"

#include "setup/SetupTestSupport.h"
#include "support/FastEventLoop.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;
using namespace setuptest;

using kvtest::FileSizeLimit;

class Rollback : public FixtureInstallation {
protected:
    // Garbles Size bytes at Offset of the Setup file.
    void Garble(uint64_t Offset, size_t Size) {
        std::fstream Setup(Made.File, std::ios::in | std::ios::out | std::ios::binary);
        Setup.seekp(std::streamoff(Offset));
        Setup << RandomBytes(Size, 99);
    }

    // The ways an installation fails after it began writing, each set up on the prepared Setup; whether
    // it ends with the failure's message.
    struct Failure {
        const char* Name;
        std::function<void(Rollback&)> Arrange;
        bool Message;
    };
    static std::vector<Failure> Failures() {
        return {
            {"damaged first part",
             [](Rollback& T) { T.Garble(T.Pers->Setup.ZipPack[0].Offset + 30000, 2000); }, true},
            {"damaged last part, in the member that spans both",
             [](Rollback& T) {
                 const int Last = T.Pers->Setup.ZipPack.Count() - 1;
                 T.Garble(T.Pers->Setup.ZipPack[Last].Offset + 100, 1000);
             },
             true},
            {"damaged extra file", [](Rollback& T) { T.Garble(T.Pers->Setup.FileAgg[0].Offset + 10, 20); },
             true},
            {"disk full in the middle of a member",
             [](Rollback& T) {
                 SetMessagePump([&T](int64_t) {
                     if (T.Engine->Installing() && !T.Limit)
                         T.Limit = std::make_unique<FileSizeLimit>(20000);
                 });
             },
             true},
            {"exit during the extraction",
             [](Rollback& T) {
                 SetMessagePump([&T, Calls = 0](int64_t) mutable {
                     if (T.Engine->Installing() && ++Calls == 4)
                         T.Engine->Cancel = true;
                 });
             },
             false},
            {"exit while the extra file is installed",
             [](Rollback& T) {
                 SetMessagePump([&T, Extracted = false](int64_t) mutable {
                     Extracted = Extracted || T.Engine->Installing();
                     if (Extracted && !T.Engine->Installing())
                         T.Engine->Cancel = true;
                 });
             },
             false},
        };
    }

    // Runs the failing installation and checks its message.
    void InstallAndFail(const Failure& F) {
        F.Arrange(*this);
        kvtest::MessageBoxRecorder Boxes;
        EXPECT_FALSE(Engine->Install(Target));
        SetMessagePump(nullptr);
        Limit.reset();
        ASSERT_EQ(Boxes.Boxes.size(), F.Message ? 1u : 0u);
        if (F.Message) {
            EXPECT_EQ(Boxes.Boxes[0].Text, CompleteFailedMessage);
        }
        for (const auto& Entry : fs::directory_iterator(Folder.Path("tmp")))
            EXPECT_FALSE(Entry.path().filename().string().starts_with("PersTemp")) << Entry.path();
    }

    std::unique_ptr<FileSizeLimit> Limit;
};

TEST_F(Rollback, FailureIntoAnEmptyFolderLeavesNothing) {
    for (const Failure& F : Failures()) {
        SCOPED_TRACE(F.Name);
        fs::remove_all(Folder.Path("made"));
        Prepare(TSetupFixture{}, "made");
        const TTree Before = Snapshot(Home());
        InstallAndFail(F);
        // Not even the folders above the installation folder, which this run made.
        EXPECT_FALSE(fs::exists(Installed()));
        EXPECT_FALSE(fs::exists(SystemFileName(GetInstallRoot())));
        // No link and no file type.
        EXPECT_FALSE(fs::exists(Home("Desktop/Kestrovane.desktop")));
        EXPECT_FALSE(fs::exists(Home("data/mime")));
        EXPECT_FALSE(fs::exists(Home("config/mimeapps.list")));
        EXPECT_EQ(Snapshot(Home()), Before);
    }
}

TEST_F(Rollback, FailureOverAnEarlierInstallationBringsItBackExactly) {
    Prepare(TSetupFixture{}, "earlier");
    ASSERT_TRUE(Engine->Install(Target));
    // The earlier installation as its user left it: modes changed, a file of the user's own beside.
    fs::permissions(Installed("full.per"), fs::perms(0444));
    fs::permissions(Installed("Kestrovane"), fs::perms(0700));
    WriteFile(Installed("Docs/notes.txt"), "the user's own");
    const TTree Earlier = Snapshot(Home());

    // The next version: other bytes in the program and a language file, one file more.
    WriteFile(Folder.Path("v2/Kestrovane"), "#!/bin/sh\n" + RandomBytes(FixturePartSize + 8192, 12));
    WriteFile(Folder.Path("v2/leggimi.txt"), "leggimi, seconda versione");
    WriteFile(Folder.Path("v2/nuovo.txt"), "nuovo");
    TSetupFixture Next;
    Next.Extra = {{"Kestrovane", Folder.Path("v2/Kestrovane")},
                  {"IT/leggimi.txt", Folder.Path("v2/leggimi.txt")},
                  {"New/nuovo.txt", Folder.Path("v2/nuovo.txt")}};
    for (const Failure& F : Failures()) {
        SCOPED_TRACE(F.Name);
        fs::remove_all(Folder.Path("next"));
        Prepare(Next, "next");
        InstallAndFail(F);
        const TTree After = Snapshot(Home());
        EXPECT_EQ(After.size(), Earlier.size());
        for (const auto& [Path, Entry] : Earlier) {
            const auto Found = After.find(Path);
            ASSERT_NE(Found, After.end()) << Path;
            EXPECT_TRUE(Found->second == Entry) << Path << " mode " << std::oct << Found->second.Mode;
        }
        for (const auto& [Path, Entry] : After)
            EXPECT_TRUE(Earlier.count(Path)) << "left behind: " << Path;
    }
    // And the next version does install over it.
    fs::remove_all(Folder.Path("next"));
    Prepare(Next, "next");
    ASSERT_TRUE(Engine->Install(Target));
    EXPECT_EQ(ReadFile(Installed("IT/leggimi.txt")), "leggimi, seconda versione");
    EXPECT_EQ(ReadFile(Installed("Docs/notes.txt")), "the user's own");
    for (const auto& [Path, Entry] : Snapshot(Installed()))
        EXPECT_EQ(Path.find(".kept-"), std::string::npos) << Path;
}

TEST_F(Rollback, LinkAtATargetComesBackAsTheSameLinkAndWhatItLeadsToIsNeverTouched) {
    // The user's read-only file outside, and a link to it where the installation writes full.per.
    const std::string Mine = Folder.Path("mine/notes.txt");
    WriteFile(Mine, "the user's own");
    fs::permissions(Mine, fs::perms(0444));
    const auto PlaceLink = [&] {
        fs::create_directories(Installed());
        fs::create_symlink(Mine, Installed("full.per"));
    };
    const auto ExpectMineUntouched = [&] {
        EXPECT_EQ(ReadFile(Mine), "the user's own");
        EXPECT_EQ(fs::status(Mine).permissions(), fs::perms(0444));
    };
    for (const Failure& F : Failures()) {
        SCOPED_TRACE(F.Name);
        fs::remove_all(Folder.Path("made"));
        fs::remove_all(Home());
        Prepare(TSetupFixture{}, "made");
        PlaceLink();
        InstallAndFail(F);
        ASSERT_TRUE(fs::is_symlink(Installed("full.per")));
        EXPECT_EQ(fs::read_symlink(Installed("full.per")), Mine);
        EXPECT_EQ(Snapshot(Installed()).size(), 1u) << "only the link";
        ExpectMineUntouched();
    }
    // A complete installation puts its own file in the link's place.
    fs::remove_all(Home());
    PlaceLink();
    ASSERT_TRUE(Engine->Install(Target));
    EXPECT_FALSE(fs::is_symlink(Installed("full.per")));
    EXPECT_EQ(ReadFile(Installed("full.per")), ReadFile(Made.Payload + "/full.per"));
    ExpectMineUntouched();
}

TEST_F(Rollback, MemberWhoseStartWasCancelledIsNeverWritten) {
    // An empty member has no data whose reading would notice the cancel.
    WriteFile(Folder.Path("empty"), "");
    TSetupFixture Shape;
    Shape.Extra = {{"empty.txt", Folder.Path("empty")}};
    Prepare(Shape, "made");
    WriteFile(Installed("empty.txt"), "the user's own");
    TLabel FileLabel(nullptr);
    Engine->FileLabel = &FileLabel;
    SetMessagePump([&](int64_t) {
        if (FileLabel.Caption() == "empty.txt")
            Engine->Cancel = true;
    });
    kvtest::MessageBoxRecorder Boxes;
    EXPECT_FALSE(Engine->Install(Target));
    SetMessagePump(nullptr);
    EXPECT_TRUE(Boxes.Boxes.empty());
    EXPECT_EQ(ReadFile(Installed("empty.txt")), "the user's own");
    EXPECT_EQ(Snapshot(Installed()).size(), 1u) << "nothing else stays";
}

// Removing thousands of files takes seconds: the window handles its events between two of them, as it
// does while it writes them, whether a cancelled run is undone or a complete one drops the earlier files it
// kept aside.
TEST_F(Rollback, EventsAreHandledWhileManyFilesAreRemoved) {
    TSetupFixture Many;
    for (int i = 0; i < 300; ++i) {
        const std::string Name = "f" + std::to_string(i) + ".txt";
        WriteFile(Folder.Path("many/" + Name), Name);
        Many.Extra.push_back({"Many/" + Name, Folder.Path("many/" + Name)});
    }
    // The installed names that contain Part.
    const auto Count = [this](const std::string& Part) {
        int Found = 0;
        if (fs::exists(Installed()))
            for (const auto& Entry : fs::recursive_directory_iterator(Installed()))
                Found += Entry.path().filename().string().find(Part) != std::string::npos;
        return Found;
    };
    const struct {
        const char* Name;
        bool Earlier;        // an earlier installation is there
        const char* Removed; // the names that go
    } Cases[] = {
        {"cancelled into an empty folder", false, ".txt"},
        {"complete over an earlier installation", true, ".kept-"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::remove_all(Home());
        fs::remove_all(Folder.Path("made"));
        Prepare(Many, "made");
        if (C.Earlier) {
            ASSERT_TRUE(Engine->Install(Target));
        }
        // From the moment the files begin to go (Exit chosen once most are written, or the extraction over
        // with its earlier files kept aside), each time the events are handled: how many are still there.
        bool Ending = false;
        std::vector<int> Seen;
        SetMessagePump([&](int64_t) {
            Ending = Ending || (C.Earlier ? !Engine->Installing() && Count(C.Removed) > 0
                                          : Engine->Installing() && Count(C.Removed) >= 280);
            if (!Ending)
                return;
            Engine->Cancel = !C.Earlier;
            Seen.push_back(Count(C.Removed));
        });
        kvtest::MessageBoxRecorder Boxes;
        EXPECT_EQ(Engine->Install(Target), C.Earlier);
        SetMessagePump(nullptr);
        EXPECT_EQ(Count(C.Removed), 0);
        ASSERT_FALSE(Seen.empty());
        const int Most = *std::max_element(Seen.begin(), Seen.end());
        EXPECT_GE(Most, 280);
        EXPECT_TRUE(std::any_of(Seen.begin(), Seen.end(), [&](int N) { return N > 0 && N < Most; }))
            << "no event was handled while the files were removed";
    }
}

// An installation with a font whose name the user's own font already has, and stand-ins for fc-cache.
class FontRollback : public Rollback {
public:
    FontRollback() {
        WriteFile(Folder.Path("src/kvtest.ttf"), RandomBytes(20000, 5));
        WriteFile(Fonts("kvtest.ttf"), "the user's font");
        UseFontCache("exit 0");
        TSetupFixture Shape;
        Shape.ExtraFiles = {{"*FONTS\\kvtest.ttf", Folder.Path("src/kvtest.ttf")}};
        Prepare(Shape, "made");
    }
    std::string Fonts(const std::string& Name = "") const { return Home("data/fonts/" + Name); }
    void UseFontCache(const std::string& Script, fs::perms Mode = fs::perms::owner_all) {
        WriteFile(Folder.Path("bin/fc-cache"), "#!/bin/sh\n" + Script + "\n");
        fs::permissions(Folder.Path("bin/fc-cache"), Mode);
    }

    kvtest::ScopedEnv Path{"PATH", Folder.Path("bin") + ":" + std::getenv("PATH")};
};

// One message tells the failure, and only once the installation is undone: while it is open, the user's
// font is back and nothing of the program is left.
TEST_F(FontRollback, FontStepThatFailsFailsTheInstallationAndTheUsersFontStays) {
    struct Case {
        const char* Name;
        std::function<void(FontRollback&)> Arrange;
        AnsiString Reason; // after the failure's message
        // The stand-ins alone on the PATH: one that cannot start must not give way to the machine's own.
        bool OnlyStandIns = false;
    };
    const Case Cases[] = {
        {"no name in the font folder can be written",
         [](FontRollback& T) {
             // Folders under every name the font may take: nothing puts a file there.
             fs::remove(T.Fonts("kvtest.ttf"));
             for (const AnsiString& Name : FontTargets("kvtest.ttf"))
                 fs::create_directories(SystemFileName(Name) + "/taken");
         },
         ""},
        {"fc-cache does not finish", [](FontRollback& T) { T.UseFontCache("sleep 600"); },
         "ERROR: unable to install the font\r\nkvtest.ttf\r\nfc-cache did not finish within 120 seconds."},
        {"fc-cache fails", [](FontRollback& T) { T.UseFontCache("exit 1"); },
         "ERROR: unable to install the font\r\nkvtest.ttf\r\nfc-cache ended with exit code 1."},
        {"fc-cache cannot start",
         [](FontRollback& T) { T.UseFontCache("exit 0", fs::perms::owner_read | fs::perms::owner_write); },
         "ERROR: unable to install the font\r\nkvtest.ttf\r\nfc-cache could not be started: Permission "
         "denied.",
         true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        C.Arrange(*this);
        std::optional<kvtest::ScopedEnv> OnlyStandIns;
        if (C.OnlyStandIns)
            OnlyStandIns.emplace("PATH", Folder.Path("bin"));
        const TTree Before = Snapshot(Fonts());
        kvtest::MessageBoxRecorder Boxes;
        Boxes.WhileShown = [&](const kvtest::MessageBoxRecorder::Box&) {
            EXPECT_EQ(Snapshot(Fonts()), Before) << "the user's font is not back";
            EXPECT_FALSE(fs::exists(Installed())) << "the program's files are still there";
        };
        {
            const kvtest::FastEventLoop Fast;
            EXPECT_FALSE(Engine->Install(Target));
        }
        ASSERT_EQ(Boxes.Boxes.size(), 1u);
        EXPECT_EQ(Boxes.Boxes[0].Text, C.Reason.empty()
                                           ? AnsiString(CompleteFailedMessage)
                                           : CompleteFailedMessage + AnsiString("\r\n\r\n") + C.Reason);
        EXPECT_EQ(Snapshot(Fonts()), Before);
        EXPECT_FALSE(fs::exists(Installed()));
        fs::remove_all(Fonts());
        WriteFile(Fonts("kvtest.ttf"), "the user's font");
        UseFontCache("exit 0");
        Read();
    }
}

TEST_F(FontRollback, FontReplacesTheUsersFontOfTheSameName) {
    ASSERT_TRUE(Engine->Install(Target));
    EXPECT_EQ(Snapshot(Fonts()).size(), 1u) << "nothing kept or half-written beside it";
    EXPECT_EQ(ReadFile(Fonts("kvtest.ttf")), ReadFile(Folder.Path("src/kvtest.ttf")));
}

} // namespace
