// Files replaced whole as a careful editor replaces them: the mode a new file gets, the folder put on the
// disk after the rename, names up to the file system's limit, links at the name and files that may not be
// written.
#include "rtl/ReplacedFile.h"
#include "rtl/FileUtils.h"
#include "support/FileSizeLimit.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Called with the descriptor of every fsync this test program makes, while a test watches them.
std::function<void(int)> FsyncWatcher;
// While set, the error with which the fsync of a descriptor fails (0: it goes to the file system).
std::function<int(int)> FsyncRefusal;

} // namespace

// This program's own fsync, ahead of the C library's: the file system gets every call as before, and a test
// sees which file or folder was put on the disk, and when, or has the disk refuse one.
extern "C" int fsync(int Fd) {
    if (FsyncWatcher)
        FsyncWatcher(Fd);
    if (const int Error = FsyncRefusal ? FsyncRefusal(Fd) : 0) {
        errno = Error;
        return -1;
    }
    return int(::syscall(SYS_fsync, Fd));
}

namespace {

std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

void WriteFile(const std::string& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary) << Text;
}

mode_t ModeOf(const std::string& Path) {
    struct stat Status {};
    return ::stat(Path.c_str(), &Status) == 0 ? Status.st_mode & 07777 : 0;
}

size_t EntriesIn(const std::string& Folder) {
    return size_t(std::distance(fs::directory_iterator(Folder), {}));
}

// A folder "out" of its own holding only "file.txt" with Content and Mode; the file's path.
std::string FreshFile(const kvtest::TempDir& Dir, const std::string& Content, mode_t Mode) {
    fs::remove_all(Dir.Path("out"));
    fs::create_directories(Dir.Path("out"));
    const std::string File = Dir.Path("out/file.txt");
    WriteFile(File, Content);
    fs::permissions(File, fs::perms(Mode));
    return File;
}

class UserMask {
public:
    explicit UserMask(mode_t Mask) : FSaved(::umask(Mask)) {}
    ~UserMask() { ::umask(FSaved); }
    UserMask(const UserMask&) = delete;
    UserMask& operator=(const UserMask&) = delete;

private:
    mode_t FSaved;
};

using TReplace = std::function<bool(const std::string& Target, const std::string& Content)>;

// Both ways of replacing a file, each case run through each.
struct TWay {
    const char* Name;
    TReplace Replace;
};

std::vector<TWay> Ways(const kvtest::TempDir& Dir) {
    return {
        {"content",
         [](const std::string& Target, const std::string& Content) {
             return ReplaceFileContent(FromSystemFileName(Target), Content);
         }},
        {"copy",
         [&Dir](const std::string& Target, const std::string& Content) {
             const std::string Source = Dir.Path("source");
             WriteFile(Source, Content);
             return ReplaceFileByCopy(FromSystemFileName(Source), FromSystemFileName(Target));
         }},
    };
}

} // namespace

TEST(ReplacedFile, ANewFileGetsTheModeOfTheUsersMaskAndAnOldOneKeepsItsOwn) {
    kvtest::TempDir Dir;
    fs::create_directories(Dir.Path("out"));
    const struct {
        mode_t Mask;
        mode_t Existing; // 0: no file yet
        mode_t Expected;
    } Cases[] = {
        {022, 0, 0644}, {027, 0, 0640}, {077, 0, 0600}, {002, 0, 0664}, {077, 0664, 0664}, {0, 0200, 0200},
    };
    for (const TWay& Way : Ways(Dir)) {
        for (const auto& Case : Cases) {
            SCOPED_TRACE(std::string(Way.Name) + ", mask " + std::to_string(Case.Mask) + ", file " +
                         std::to_string(Case.Existing));
            const std::string Target = Dir.Path("out/file.txt");
            fs::remove(Target);
            if (Case.Existing != 0) {
                WriteFile(Target, "old");
                ASSERT_EQ(::chmod(Target.c_str(), Case.Existing), 0);
            }
            const UserMask Mask(Case.Mask);
            ASSERT_TRUE(Way.Replace(Target, "new"));
            EXPECT_EQ(ModeOf(Target), Case.Expected);
            EXPECT_EQ(ReadFile(Target), "new");
        }
    }
}

TEST(ReplacedFile, TheFolderIsPutOnTheDiskAfterTheRename) {
    kvtest::TempDir Dir;
    const std::string Folder = Dir.Path("out");
    fs::create_directories(Folder);
    const std::string Target = Folder + "/file.txt";
    for (const TWay& Way : Ways(Dir)) {
        for (const bool Existing : {false, true}) {
            SCOPED_TRACE(std::string(Way.Name) + (Existing ? ", replacing" : ", new"));
            fs::remove(Target);
            if (Existing)
                WriteFile(Target, "old");
            std::vector<std::string> FolderSyncs; // what the target held at each sync of its folder
            FsyncWatcher = [&](int Fd) {
                struct stat Synced {
                }, Expected{};
                if (::fstat(Fd, &Synced) == 0 && ::stat(Folder.c_str(), &Expected) == 0 &&
                    Synced.st_ino == Expected.st_ino && Synced.st_dev == Expected.st_dev)
                    FolderSyncs.push_back(ReadFile(Target));
            };
            const bool Done = Way.Replace(Target, "new");
            FsyncWatcher = nullptr;
            ASSERT_TRUE(Done);
            EXPECT_EQ(FolderSyncs, std::vector<std::string>{"new"});
        }
    }
}

TEST(ReplacedFile, NamesUpToTheLimitAreReplacedAndLongerOnesRefused) {
    kvtest::TempDir Dir;
    const std::string Folder = Dir.Path("out");
    const std::string Accent = "\xC3\xA9"; // two bytes in the file system's names
    const struct {
        std::string Name;
        bool Possible;
    } Cases[] = {
        {std::string(243, 'n'), true},
        {std::string(244, 'n'), true},
        {std::string(NAME_MAX, 'n'), true},
        {std::string(NAME_MAX - 2 * 127, 'n') +
             [&] {
                 std::string Accents;
                 for (int I = 0; I < 127; ++I)
                     Accents += Accent;
                 return Accents;
             }(),
         true},
        {std::string(NAME_MAX + 1, 'n'), false},
    };
    for (const TWay& Way : Ways(Dir)) {
        for (const auto& Case : Cases) {
            SCOPED_TRACE(std::string(Way.Name) + ", " + std::to_string(Case.Name.size()) + " bytes");
            fs::remove_all(Folder);
            fs::create_directories(Folder);
            const std::string Target = Folder + "/" + Case.Name;
            if (Case.Possible)
                WriteFile(Target, "old");
            EXPECT_EQ(Way.Replace(Target, "new"), Case.Possible);
            if (Case.Possible) {
                EXPECT_EQ(ReadFile(Target), "new");
            }
            EXPECT_EQ(EntriesIn(Folder), Case.Possible ? 1u : 0u) << "nothing left beside it";
        }
    }
}

TEST(ReplacedFile, TheFileBesideIsNeverMoreOpenThanTheOneItReplaces) {
    kvtest::TempDir Dir;
    const std::string Target = Dir.Path("private.txt");
    WriteFile(Target, "old");
    ASSERT_EQ(::chmod(Target.c_str(), 0600), 0);
    // The copy reads a pipe: while it waits for the content, its file beside the target is there to see.
    const std::string Source = Dir.Path("source");
    ASSERT_EQ(::mkfifo(Source.c_str(), 0600), 0);
    const UserMask Mask(022);
    mode_t WhileWritten = 0;
    std::thread Writer([&] {
        const int Fd = ::open(Source.c_str(), O_WRONLY | O_CLOEXEC);
        const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (WhileWritten == 0 && std::chrono::steady_clock::now() < GiveUp) {
            for (const auto& Entry : fs::directory_iterator(Dir.Root()))
                if (Entry.path().filename().string().starts_with(".private.txt."))
                    WhileWritten = ModeOf(Entry.path().string());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(::write(Fd, "new", 3), 3);
        ::close(Fd);
    });
    EXPECT_TRUE(ReplaceFileByCopy(FromSystemFileName(Source), FromSystemFileName(Target)));
    Writer.join();
    EXPECT_EQ(WhileWritten, 0600u);
    EXPECT_EQ(ModeOf(Target), 0600u);
    EXPECT_EQ(ReadFile(Target), "new");
}

TEST(ReplacedFile, ALinkLeadsTheWriteToItsFileUnlessTheLinkIsToGiveWay) {
    kvtest::TempDir Dir;
    const UserMask Mask(022);
    const struct {
        const char* Name;
        TLinkAtTarget Link;
        bool Chain; // a link to a link to the file
    } Cases[] = {
        {"through a link", TLinkAtTarget::WriteThrough, false},
        {"through two links", TLinkAtTarget::WriteThrough, true},
        {"the link gives way", TLinkAtTarget::Replace, false},
    };
    for (const auto& Case : Cases) {
        for (const bool Copy : {false, true}) {
            SCOPED_TRACE(std::string(Case.Name) + (Copy ? ", copy" : ", content"));
            fs::remove_all(Dir.Path("kept"));
            fs::remove_all(Dir.Path("out"));
            fs::create_directories(Dir.Path("kept"));
            fs::create_directories(Dir.Path("out"));
            const std::string Private = Dir.Path("kept/private.txt");
            WriteFile(Private, "old");
            ASSERT_EQ(::chmod(Private.c_str(), 0600), 0);
            const std::string Link = Dir.Path("out/file.txt");
            if (Case.Chain) {
                fs::create_symlink(Private, Dir.Path("kept/middle"));
                fs::create_symlink(Dir.Path("kept/middle"), Link);
            } else {
                fs::create_symlink(Private, Link);
            }
            WriteFile(Dir.Path("source"), "new");
            ASSERT_TRUE(Copy ? ReplaceFileByCopy(FromSystemFileName(Dir.Path("source")),
                                                 FromSystemFileName(Link), Case.Link)
                             : ReplaceFileContent(FromSystemFileName(Link), "new", Case.Link));
            const bool Through = Case.Link == TLinkAtTarget::WriteThrough;
            EXPECT_EQ(fs::is_symlink(Link), Through);
            EXPECT_EQ(ReadFile(Private), Through ? "new" : "old");
            EXPECT_EQ(ModeOf(Private), 0600u);
            EXPECT_EQ(ReadFile(Link), "new");
            if (!Through) {
                EXPECT_EQ(ModeOf(Link), 0644u) << "a new file of its own";
            }
            EXPECT_EQ(EntriesIn(Dir.Path("out")), 1u) << "nothing left beside the link";
            EXPECT_EQ(EntriesIn(Dir.Path("kept")), Case.Chain ? 2u : 1u) << "nothing left beside the file";
        }
    }
}

// A file that may not be written is not replaced behind its owner's back: the write fails as writing it
// would, and the file keeps its content and mode. The superuser too leaves a read-only file alone.
TEST(ReplacedFile, AFileThatMayNotBeWrittenIsRefused) {
    kvtest::TempDir Dir;
    const struct {
        const char* Name;
        mode_t Mode;
        bool OtherOwner; // and the work done without the rights that let the superuser pass
        bool BehindALink;
    } Cases[] = {
        {"read-only for all", 0444, false, false},
        {"read-only for its owner", 0466, false, false},
        {"read-only behind a link", 0400, false, true},
        {"another user's, not open to others' writes", 0644, true, false},
    };
    for (const TWay& Way : Ways(Dir)) {
        for (const auto& Case : Cases) {
            SCOPED_TRACE(std::string(Way.Name) + ", " + Case.Name);
            const std::string File = FreshFile(Dir, "old", Case.Mode);
            if (Case.OtherOwner) {
                ASSERT_EQ(::chown(File.c_str(), 54321, 54321), 0);
            }
            std::string Target = File;
            if (Case.BehindALink) {
                Target = Dir.Path("out/link");
                fs::create_symlink(File, Target);
            }
            const auto Attempt = [&] {
                errno = 0;
                const bool Done = Way.Replace(Target, "new");
                return Done ? 0 : errno;
            };
            const int Error = Case.OtherOwner ? kvtest::AsOrdinaryUser(Attempt) : Attempt();
            EXPECT_EQ(Error, EACCES) << std::strerror(Error);
            EXPECT_EQ(ReadFile(File), "old");
            EXPECT_EQ(ModeOf(File), Case.Mode);
            EXPECT_EQ(EntriesIn(Dir.Path("out")), Case.BehindALink ? 2u : 1u) << "nothing left beside it";
        }
    }
}

// A file written for its owner by another user (the superuser, through a link in the owner's folder) stays
// its owner's: the new file gets the owner and group of the old one. A writer that may not give a file to
// another user or group writes it in place instead, which keeps them too, and so does one whose folder is
// closed to new files.
TEST(ReplacedFile, TheFileKeepsItsOwnerAndGroup) {
    kvtest::TempDir Dir;
    const struct {
        const char* Name;
        uid_t Owner;
        gid_t Group;
        bool MayGiveAway; // else the work is done without the superuser's rights
        bool BehindALink;
        bool FolderClosed; // to new files
    } Cases[] = {
        {"another user's file", 12345, 12346, true, false, false},
        {"another user's file behind a link", 12345, 12346, true, true, false},
        {"another user's file, written by one who may not give it away", 12345, 12346, false, false, false},
        {"the writer's file in another group, written by one who may not give it away", 0, 12346, false, true,
         false},
        {"the writer's file in a folder closed to new files", 0, 0, false, false, true},
        {"the writer's file behind a link, in a folder closed to new files", 0, 0, false, true, true},
        {"another user's file in a folder closed to new files", 12345, 12346, false, false, true},
    };
    for (const TWay& Way : Ways(Dir)) {
        for (const auto& Case : Cases) {
            SCOPED_TRACE(std::string(Way.Name) + ", " + Case.Name);
            const std::string File = FreshFile(Dir, "the old and longer content", 0666);
            ASSERT_EQ(::chown(File.c_str(), Case.Owner, Case.Group), 0);
            struct stat Before {};
            ASSERT_EQ(::stat(File.c_str(), &Before), 0);
            std::string Target = File;
            if (Case.BehindALink) {
                Target = Dir.Path("out/link");
                fs::create_symlink(File, Target);
            }
            const auto Attempt = [&] {
                return Way.Replace(Target, "new");
            };
            if (Case.FolderClosed)
                fs::permissions(Dir.Path("out"), fs::perms::owner_read | fs::perms::owner_exec);
            EXPECT_TRUE(Case.MayGiveAway ? Attempt() : kvtest::AsOrdinaryUser(Attempt));
            fs::permissions(Dir.Path("out"), fs::perms::owner_all);
            struct stat After {};
            ASSERT_EQ(::stat(File.c_str(), &After), 0);
            EXPECT_EQ(After.st_uid, Case.Owner);
            EXPECT_EQ(After.st_gid, Case.Group);
            EXPECT_EQ(After.st_mode & 07777, 0666u);
            EXPECT_EQ(ReadFile(File), "new");
            EXPECT_EQ(After.st_ino == Before.st_ino, !Case.MayGiveAway) << "replaced whole where it may be";
            EXPECT_EQ(EntriesIn(Dir.Path("out")), Case.BehindALink ? 2u : 1u) << "nothing left beside it";
        }
    }
}

// A write that fails part way leaves the file as it was, also where it is written in place: a full disk (here
// a limit on the size of files) refuses the longer content before any byte changes, and a write that fails
// after the file grew (the disk refuses to keep it) has the old content put back.
TEST(ReplacedFile, AFailedWriteLeavesTheOldContentWhole) {
    kvtest::TempDir Dir;
    const std::string OldContent = "the old content, which must stay whole";
    const std::string NewContent(4096, 'n');
    const struct {
        const char* Name;
        bool InPlace;       // else replaced whole, a control
        bool OtherOwner;    // else the folder takes no new file
        bool DiskRefusesIt; // to keep the file (its fsync fails), else the size limit refuses the content
    } Cases[] = {
        {"replaced whole, past the size limit", false, false, false},
        {"in a folder closed to new files, past the size limit", true, false, false},
        {"another user's file, past the size limit", true, true, false},
        {"in a folder closed to new files, refused by the disk", true, false, true},
        {"another user's file, refused by the disk", true, true, true},
    };
    // The copy's source is written before any limit comes in.
    const std::string Source = Dir.Path("source");
    WriteFile(Source, NewContent);
    const struct {
        const char* Name;
        std::function<bool(const std::string& Target)> Replace;
    } WaysFromSource[] = {
        {"content",
         [&](const std::string& Target) {
             return ReplaceFileContent(FromSystemFileName(Target), NewContent);
         }},
        {"copy",
         [&](const std::string& Target) {
             return ReplaceFileByCopy(FromSystemFileName(Source), FromSystemFileName(Target));
         }},
    };
    for (const auto& Way : WaysFromSource) {
        for (const auto& Case : Cases) {
            SCOPED_TRACE(std::string(Way.Name) + ", " + Case.Name);
            const std::string File = FreshFile(Dir, OldContent, 0666);
            if (Case.OtherOwner) {
                ASSERT_EQ(::chown(File.c_str(), 12345, 12346), 0);
            }
            struct stat Target {};
            ASSERT_EQ(::stat(File.c_str(), &Target), 0);
            const auto Attempt = [&] {
                std::optional<kvtest::FileSizeLimit> Limit;
                if (!Case.DiskRefusesIt)
                    Limit.emplace(1000);
                else
                    FsyncRefusal = [&Target](int Fd) {
                        struct stat Synced {};
                        return ::fstat(Fd, &Synced) == 0 && Synced.st_ino == Target.st_ino &&
                                       Synced.st_dev == Target.st_dev
                                   ? EIO
                                   : 0;
                    };
                errno = 0;
                const bool Done = Way.Replace(File);
                FsyncRefusal = nullptr;
                return Done ? 0 : errno;
            };
            if (!Case.OtherOwner && Case.InPlace)
                fs::permissions(Dir.Path("out"), fs::perms::owner_read | fs::perms::owner_exec);
            const int Error = Case.InPlace ? kvtest::AsOrdinaryUser(Attempt) : Attempt();
            fs::permissions(Dir.Path("out"), fs::perms::owner_all);
            EXPECT_EQ(Error, Case.DiskRefusesIt ? EIO : EFBIG) << std::strerror(Error);
            EXPECT_EQ(ReadFile(File), OldContent);
            EXPECT_EQ(fs::file_size(File), OldContent.size());
            EXPECT_EQ(EntriesIn(Dir.Path("out")), 1u) << "nothing left beside it";
        }
    }
}
