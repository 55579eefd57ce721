// Members that the reader passes over. Only the file that the installation was about to write, and has kept
// aside, is deleted to be written again, once; any other member that is not written fails the installation,
// which then leaves nothing of itself and deletes nothing anywhere else, also not in the folder Setup was
// started from, nor behind a folder that is a link.
#include "setup/FixtureInstallation.h"

#include "framework/Dialogs.h"
#include "support/FileSizeLimit.h"
#include "ziparchive/support/TestZip.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace setuptest;

// The current folder for the object's lifetime.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& Folder) : FPrevious(fs::current_path()) {
        fs::current_path(Folder);
    }
    ~CurrentFolder() { fs::current_path(FPrevious); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path FPrevious;
};

ziptest::TTestMember Member(const std::string& Name, const std::string& Data) {
    return {.Name = Name, .Data = Data, .Method = 8};
}

class Skip : public FixtureInstallation {
protected:
    // The Setup carries Members as its archive: appended to the Setup file, its only part.
    void UseArchive(const std::vector<ziptest::TTestMember>& Members) {
        const std::string Zip = ziptest::BuildZip(Members);
        const auto Offset = fs::file_size(Made.File);
        std::ofstream(Made.File, std::ios::app | std::ios::binary) << Zip;
        Pers->Setup.ZipPack.Clear();
        ASSERT_TRUE(Pers->AddSetupZipPack(uint32_t(Offset), uint32_t(Zip.size())));
    }

    // Counts the reader's reports of members it passes over, each answered by the engine. A handler that
    // keeps answering Retry is stopped after many reports, so that a loop fails the test instead of hanging.
    void CountReports(std::function<void(TSkipReason)> Seen = nullptr) {
        Engine->Zip().OnSkippingFile = [this, Seen, Answer = Engine->Zip().OnSkippingFile](
                                           TObject* Sender, TSkipReason Reason, const AnsiString& FName,
                                           int FileIndex, bool& Retry) {
            Answer(Sender, Reason, FName, FileIndex, Retry);
            if (Seen)
                Seen(Reason);
            if (++Reports >= 50)
                Retry = false;
        };
    }

    int Reports = 0;
};

// The parts of a file's status that anything done to it or to its folder's entries changes.
struct TTouched {
    ino_t Inode;
    struct timespec Changed;
    bool operator==(const TTouched& Other) const {
        return Inode == Other.Inode && Changed.tv_sec == Other.Changed.tv_sec &&
               Changed.tv_nsec == Other.Changed.tv_nsec;
    }
};

TTouched Touched(const std::string& Path) {
    struct stat Status {};
    ::lstat(Path.c_str(), &Status);
    return {Status.st_ino, Status.st_ctim};
}

TEST_F(Skip, MemberThatIsNotWrittenFailsTheInstallationAndNothingOutsideIsDeleted) {
    ziptest::TTestMember Encrypted = Member("victim2.txt", "installed");
    Encrypted.Encrypted = true;
    Encrypted.Password = "not Setup's";
    const std::pair<const char*, ziptest::TTestMember> Cases[] = {
        {"a password that Setup does not have", Encrypted},
        {"a name that leads out of the folder", Member("../victim.txt", "installed")},
    };
    // The folder Setup was started from, with files under the names the skipped members are reported by.
    const std::string Start = Folder.Path("start/here/");
    const std::vector<std::string> Victims = {Start + "victim2.txt", Start + "..\\victim.txt",
                                              Folder.Path("start/victim.txt")};
    for (const auto& [Name, Skipped] : Cases) {
        SCOPED_TRACE(Name);
        fs::remove_all(Folder.Path("made"));
        Prepare(TSetupFixture{}, "made");
        UseArchive({Member("Kestrovane", "#!/bin/sh\n"), Skipped, Member("zz/after.txt", "after")});
        for (const std::string& Victim : Victims)
            WriteFile(Victim, "the user's own");
        const TTree Before = Snapshot(Home());
        const CurrentFolder InStart(Start);
        kvtest::MessageBoxRecorder Boxes;
        EXPECT_FALSE(Engine->Install(Target));
        for (const std::string& Victim : Victims)
            EXPECT_EQ(ReadFile(Victim), "the user's own") << Victim;
        EXPECT_FALSE(fs::exists(Installed()));
        EXPECT_EQ(Snapshot(Home()), Before);
        ASSERT_EQ(Boxes.Boxes.size(), 1u);
        EXPECT_EQ(Boxes.Boxes[0].Text, CompleteFailedMessage);
    }
}

TEST_F(Skip, MemberIsWrittenAgainOnlyOnceAfterSomethingAtItsNameWasRemoved) {
    const std::string Small = RandomBytes(4000, 3); // below the reader's buffer: it goes out at the end
    std::shared_ptr<kvtest::FileSizeLimit> Limit;
    const auto DiskFullWhileInstalling = [&] {
        SetMessagePump([&](int64_t) {
            if (Engine->Installing() && !Limit)
                Limit = std::make_shared<kvtest::FileSizeLimit>(1000);
        });
    };
    const struct {
        const char* Name;
        std::vector<ziptest::TTestMember> Members;
        std::function<void()> Arrange;
        int Reports;
    } Cases[] = {
        {"a file of the user's where the archive has a folder",
         {Member("Kestrovane", "#!/bin/sh\n"), Member("Docs/manual.txt", "manual")},
         [&] { WriteFile(Installed("Docs"), "the user's own"); },
         1},
        {"a small member on a full disk",
         {Member("Kestrovane", "#!/bin/sh\n"), Member("small.txt", Small)},
         DiskFullWhileInstalling,
         1},
        {"a small member over an earlier file on a full disk: removed and written once more",
         {Member("Kestrovane", "#!/bin/sh\n"), Member("small.txt", Small)},
         [&] {
             WriteFile(Installed("small.txt"), "the earlier one");
             DiskFullWhileInstalling();
         },
         2},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::remove_all(Folder.Path("made"));
        fs::remove_all(Home());
        Prepare(TSetupFixture{}, "made");
        UseArchive(C.Members);
        Reports = 0;
        CountReports();
        C.Arrange();
        const TTree Before = Snapshot(Home());
        // The message comes once the installation is undone.
        std::vector<AnsiString> Messages;
        SetMessageBoxHook([&](const AnsiString& Text, const AnsiString&, int) {
            Messages.push_back(Text);
            EXPECT_EQ(Snapshot(Home()), Before);
            return IDOK;
        });
        EXPECT_FALSE(Engine->Install(Target));
        SetMessageBoxHook(nullptr);
        SetMessagePump(nullptr);
        Limit.reset();
        EXPECT_EQ(Reports, C.Reports);
        EXPECT_EQ(Messages, std::vector<AnsiString>{CompleteFailedMessage});
        EXPECT_EQ(Snapshot(Home()), Before);
    }
}

TEST_F(Skip, FolderThatLeadsOutsideFailsTheMemberWithoutTouchingWhatLiesThere) {
    const std::string Outside = Folder.Path("outside/");
    WriteFile(Outside + "victim.txt", "the user's own");
    const struct {
        const char* Name;
        const char* Link;   // in the installation folder, leading to Outside
        const char* Member; // written through it
    } Cases[] = {
        {"the member's folder", "sub", "sub/victim.txt"},
        {"a folder above it", "a/b", "a/b/victim.txt"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::remove_all(Folder.Path("made"));
        fs::remove_all(Home());
        Prepare(TSetupFixture{}, "made");
        UseArchive({Member("Kestrovane", "#!/bin/sh\n"), Member(C.Member, "installed")});
        fs::create_directories(fs::path(Installed(C.Link)).parent_path());
        fs::create_directory_symlink(Outside, Installed(C.Link));
        const TTree Before = Snapshot(Outside);
        const TTouched Victim = Touched(Outside + "victim.txt"), Entries = Touched(Outside);
        // Nothing outside is touched, not even for the time of one report.
        CountReports([&](TSkipReason Reason) {
            EXPECT_EQ(Reason, srFolderRefused);
            EXPECT_TRUE(Touched(Outside + "victim.txt") == Victim);
            EXPECT_TRUE(Touched(Outside) == Entries);
        });
        kvtest::MessageBoxRecorder Boxes;
        EXPECT_FALSE(Engine->Install(Target));
        ASSERT_EQ(Boxes.Boxes.size(), 1u);
        EXPECT_EQ(Boxes.Boxes[0].Text, CompleteFailedMessage);
        EXPECT_EQ(Snapshot(Outside), Before);
        EXPECT_TRUE(Touched(Outside + "victim.txt") == Victim);
        EXPECT_TRUE(Touched(Outside) == Entries);
        EXPECT_TRUE(fs::is_symlink(Installed(C.Link)));
    }
}

TEST_F(Skip, InstallationFolderReachedThroughALinkInstalls) {
    // The user's data folder lies on another disk, behind a link.
    Prepare(TSetupFixture{}, "made");
    UseArchive({Member("Kestrovane", "#!/bin/sh\n"), Member("Docs/manual.txt", "manual")});
    fs::create_directories(Folder.Path("elsewhere"));
    fs::create_directories(fs::path(SystemFileName(GetInstallRoot())).parent_path());
    fs::create_directory_symlink(Folder.Path("elsewhere"), SystemFileName(GetInstallRoot()));
    kvtest::MessageBoxRecorder Boxes;
    ASSERT_TRUE(Engine->Install(Target));
    EXPECT_TRUE(Boxes.Boxes.empty());
    EXPECT_EQ(ReadFile(Installed("Docs/manual.txt")), "manual");
}

} // namespace
