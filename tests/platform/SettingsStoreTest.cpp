/*
 * Checks the settings store at three levels: where its file is looked for, what a single read or
 * change does to the folder, and what survives when several processes or threads use the file at
 * once. Most cases go through Store, which works on the private file of the fixture. They pass an
 * edit to Change, let it alter the parsed document and return whether there is anything to write,
 * then look at the result through Read, the raw file text or the folder listing. The concurrent
 * cases fork writers or start a reader thread. They rely on the lock file beside the settings
 * file, which stays there after a write and is therefore part of the expected listings.
 */
#include "platform/SettingsStore.h"
#include "platform/Registry.h"

#include "SettingsStoreFixture.h"
#include "support/Eventually.h"
#include "support/OrdinaryUser.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

// Documents take the full path with its root, while the child processes below open
// "Software\\Test" through TRegistry. Both must lead to the same key for the values to be found.
constexpr const char* Key = "HKEY_CURRENT_USER\\Software\\Test";

RegValue Number(const std::string& name, std::uint32_t number) {
    return {.Name = name, .Kind = RegValueKind::DWord, .Text = {}, .DWord = number, .Bytes = {}};
}

// The child must leave through _exit: a normal return would carry on with the test run in a second
// process and run the fixture's destructors there. Failed expectations in a child do not reach the
// parent, so body reports trouble by throwing, which gives exit status 1.
pid_t StartChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            body();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return pid;
}

// Waits for the child and reaps it. A child ended by a signal has no exit status and gives -1,
// which differs from both 0 and the 1 of a thrown exception.
int ExitStatus(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Sorted because a directory is listed in no fixed order. Names with a leading dot are included,
// so half-written files left behind show up in the comparisons.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets environment variables for one scope and restores them after.
class ScopedEnvironment {
public:
    // A null value removes the variable. Only the first Set of a name saves the old value; saving
    // again would replace the outside value with one set by the test.
    void Set(const char* name, const char* value) {
        if (!FSaved.contains(name)) {
            const char* old = std::getenv(name);
            // Copied into a string, since the pointer from getenv need not stay valid once the
            // variable changes.
            FSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : FSaved)
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
    }

private:
    // An empty optional stands for a variable that was not set, which is restored differently from
    // one set to an empty string.
    std::map<std::string, std::optional<std::string>> FSaved;
};

class SettingsStoreTest : public kvtest::SettingsStoreFixture {
protected:
    // StorePath belongs to the base class and so is already built when this member is initialised
    // from it.
    SettingsStore Store{StorePath};
};

} // namespace

// A null pointer means that the variable is not set, as opposed to set but empty.
struct PathCase {
    const char* Name;
    const char* Registry;
    const char* ConfigHome;
    const char* Home;
    const char* Expected;
};

void PrintTo(const PathCase& path, std::ostream* out) {
    *out << path.Name;
}

class SettingsStorePath : public ::testing::TestWithParam<PathCase> {};

// The override wins if it is not empty, then an absolute XDG_CONFIG_HOME, then .config under HOME.
// A relative "cfg" is passed over, which leads to /home/u/.config.
TEST_P(SettingsStorePath, FollowsTheEnvironment) {
    ScopedEnvironment environment;
    environment.Set("KESTROVANE_REGISTRY", GetParam().Registry);
    environment.Set("XDG_CONFIG_HOME", GetParam().ConfigHome);
    environment.Set("HOME", GetParam().Home);
    EXPECT_EQ(SettingsStore::DefaultPath(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStorePath,
    ::testing::Values(PathCase{"Override", "/x/r.reg", "/cfg", "/home/u", "/x/r.reg"},
                      PathCase{"ConfigHome", nullptr, "/cfg", "/home/u", "/cfg/kestrovane/registry.reg"},
                      PathCase{"EmptyOverride", "", "/cfg", "/home/u", "/cfg/kestrovane/registry.reg"},
                      PathCase{"HomeConfig", nullptr, nullptr, "/home/u",
                               "/home/u/.config/kestrovane/registry.reg"},
                      PathCase{"RelativeConfigHomeIgnored", nullptr, "cfg", "/home/u",
                               "/home/u/.config/kestrovane/registry.reg"}),
    [](const auto& info) { return info.param.Name; });

// The listing must be entirely empty: reading may not leave even a lock file behind.
TEST_F(SettingsStoreTest, AMissingFileIsAnEmptyStoreAndReadingCreatesNothing) {
    EXPECT_EQ(Store.Read(), RegistryDocument());
    EXPECT_TRUE(FilesIn(Folder.Root()).empty());
}

// The first change has to create two levels of folders, the second has to replace an existing
// file. Only the lock file may remain next to it.
TEST_F(SettingsStoreTest, AChangeCreatesTheFoldersAndReplacesTheFileWithNothingLeftBeside) {
    SettingsStore store(Folder.Path("config/kestrovane/registry.reg"));
    store.Change([](RegistryDocument& document) { return document.CreateKey(Key); });
    store.Change([](RegistryDocument& document) { return document.SetValue(Key, Number("N", 1)); });
    EXPECT_EQ(FilesIn(Folder.Path("config/kestrovane")),
              (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
    // The created folder is open to its owner alone, mode 0700.
    EXPECT_EQ(std::filesystem::status(Folder.Path("config/kestrovane")).permissions(),
              std::filesystem::perms::owner_all);
    // Written as "N" and looked up as "n": value names are found without regard to case.
    EXPECT_EQ(store.Read().FindValue(Key, "n")->DWord, 1u);
}

// The edit's result decides whether anything is written. Here the file did not exist before, so
// even creating an empty one would show.
TEST_F(SettingsStoreTest, AnEditThatChangesNothingWritesNothing) {
    Store.Change([](RegistryDocument&) { return false; });
    EXPECT_FALSE(std::filesystem::exists(StorePath));
}

TEST_F(SettingsStoreTest, ADamagedFileIsNeverPassedToAnEditNorReplaced) {
    WriteStoreFile("garbage");
    bool edited = false;
    // The assignment both records that the edit ran and returns true, so an edit reached by
    // mistake would also ask for the file to be overwritten.
    EXPECT_THROW(Store.Change([&](RegistryDocument&) { return edited = true; }), ESettingsStoreDamaged);
    EXPECT_FALSE(edited);
    EXPECT_EQ(ReadStoreFile(), "garbage");
}

TEST_F(SettingsStoreTest, FilesLeftByADeadWriterAreRemovedByTheNextWrite) {
    // Those of this writer and those of earlier ones.
    std::ofstream(Folder.Path(".registry.reg.new-abc123")) << "half";
    std::ofstream(Folder.Path(".registry.reg.tmp-abc123")) << "half";
    std::ofstream(Folder.Path("other.tmp-abc123")) << "not ours";
    std::ofstream(Folder.Path("other.new-abc123")) << "not ours";
    // Only names built from a dot, this store's file name and .new- or .tmp- are cleared. The two
    // beginning with "other" have to survive.
    Store.Change([](RegistryDocument& document) { return document.CreateKey(Key); });
    EXPECT_EQ(FilesIn(Folder.Root()), (std::vector<std::string>{"other.new-abc123", "other.tmp-abc123",
                                                                "registry.reg", "registry.reg.lock"}));
}

// A settings file written for another user (by the superuser, or by someone its mode lets write it) stays its
// owner's, with its group and mode; a folder that takes no new file has the file written where it is.
TEST_F(SettingsStoreTest, TheFileKeepsItsOwnerGroupAndModeWhoeverWritesIt) {
    const struct {
        const char* Name;
        uid_t Owner;
        gid_t Group;
        mode_t Mode;
        bool MayGiveAway;    // else the write is done without the superuser's rights
        bool FolderTakesNew; // else the folder is closed to new files
    } cases[] = {
        {"another user's file written by the superuser", 12345, 12346, 0640, true, true},
        {"another user's file written by one who may not give it away", 12345, 12346, 0666, false, true},
        {"the writer's own file in a folder closed to new files", 0, 0, 0644, false, false},
        {"another user's file in a folder closed to new files", 12345, 12346, 0666, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The case before may have closed the folder, and removing the old file needs write
        // permission on it.
        std::filesystem::permissions(Folder.Root(), std::filesystem::perms::owner_all);
        std::filesystem::remove(StorePath);
        // Starts each case with N at 1, so that setting it to 2 below is a real change and leads
        // to a write.
        Store.Change([](RegistryDocument& document) {
            document.CreateKey(Key);
            return document.SetValue(Key, Number("N", 1));
        });
        // Giving a file to another user takes the superuser's rights, so without them the test
        // stops here.
        ASSERT_EQ(::chown(StorePath.c_str(), c.Owner, c.Group), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(StorePath.c_str(), c.Mode), 0);
        // Leaves mode 0500, which the superuser's rights would override. The cases with a closed
        // folder therefore have MayGiveAway false and write without those rights.
        if (!c.FolderTakesNew)
            std::filesystem::permissions(Folder.Root(), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
        // Turns a store error into a recorded failure with its message and a false result, so no
        // such exception has to pass through AsOrdinaryUser.
        const auto change = [this] {
            try {
                Store.Change(
                    [](RegistryDocument& document) { return document.SetValue(Key, Number("N", 2)); });
                return true;
            } catch (const ESettingsStoreError& error) {
                ADD_FAILURE() << error.Message;
                return false;
            }
        };
        EXPECT_TRUE(c.MayGiveAway ? change() : kvtest::AsOrdinaryUser(change));
        struct stat after {};
        ASSERT_EQ(::stat(StorePath.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, c.Owner);
        EXPECT_EQ(after.st_gid, c.Group);
        // The mask drops the file type bits and keeps the permissions with the set-id and sticky
        // bits.
        EXPECT_EQ(after.st_mode & 07777, c.Mode);
        EXPECT_EQ(Store.Read().FindValue(Key, "N")->DWord, 2u);
        EXPECT_EQ(FilesIn(Folder.Root()), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
    }
    std::filesystem::permissions(Folder.Root(), std::filesystem::perms::owner_all);
}

// Each child makes 40 separate changes to one file. If two of them started from the same old
// content, the later write would drop the other's value and the total would fall below 160.
TEST_F(SettingsStoreTest, ProcessesWritingAtOnceKeepEachOthersValues) {
    constexpr int Processes = 4;
    constexpr int ValuesEach = 40;
    std::vector<pid_t> children;
    for (int process = 0; process < Processes; ++process)
        children.push_back(StartChild([process] {
            // The child inherits the environment variable set by the fixture, and so finds the
            // private file by itself.
            TRegistry registry;
            if (!registry.OpenKey("Software\\Test", true))
                throw std::runtime_error("open");
            for (int i = 0; i < ValuesEach; ++i)
                registry.WriteInteger("P" + std::to_string(process) + "." + std::to_string(i),
                                      process * 1000 + i);
        }));
    for (pid_t child : children)
        EXPECT_EQ(ExitStatus(child), 0);

    const auto document = Store.Read();
    EXPECT_EQ(document.ValueNames(Key).size(), static_cast<std::size_t>(Processes * ValuesEach));
    for (int process = 0; process < Processes; ++process)
        for (int i = 0; i < ValuesEach; ++i) {
            // Numbers tell the writers apart: process 3 with i at 39 must read back as 3039.
            const auto* value =
                document.FindValue(Key, "P" + std::to_string(process) + "." + std::to_string(i));
            ASSERT_TRUE(value);
            EXPECT_EQ(value->DWord, static_cast<std::uint32_t>(process * 1000 + i));
        }
}

// Each write raises Counter by one and adds V<Counter> in the same change, so any whole file shows exactly
// Counter values V1..V<Counter> besides the padding that makes each write take a while.
TEST_F(SettingsStoreTest, AWriterKilledAnywhereLeavesTheOldOrTheNewFile) {
    constexpr int Padding = 300;
    Store.Change([](RegistryDocument& document) {
        document.CreateKey(Key);
        for (int i = 0; i < Padding; ++i)
            document.SetValue(Key, {.Name = "Pad" + std::to_string(i),
                                    .Kind = RegValueKind::String,
                                    .Text = std::string(200, 'x'),
                                    .DWord = 0,
                                    .Bytes = {}});
        return document.SetValue(Key, Number("Counter", 0));
    });
    // Throws when the counter is missing, so a file that lost its content fails the test and is
    // not taken for a count of zero.
    auto counterIn = [](const RegistryDocument& document) {
        const auto* counter = document.FindValue(Key, "Counter");
        if (!counter)
            throw std::runtime_error("the counter is lost");
        return counter->DWord;
    };
    // The fixed seed gives the same series of delays, each below 20 ms, on every run. Where in a
    // write the kill lands still depends on the machine.
    std::mt19937 random(12345);
    std::uint32_t lastCounter = 0;
    for (int round = 0; round < 12; ++round) {
        // The child never finishes on its own unless an edit or write throws. The waiting loop in
        // the parent notices that through waitpid and does not wait forever.
        const pid_t child = StartChild([this] {
            while (true)
                Store.Change([](RegistryDocument& document) {
                    // The number is copied out before SetValue is called, so nothing depends on
                    // the found value staying in place while the document changes.
                    const auto counter = document.FindValue(Key, "Counter")->DWord + 1;
                    document.SetValue(Key, Number("Counter", counter));
                    return document.SetValue(Key, Number("V" + std::to_string(counter), counter));
                });
        });
        // Let the writer finish at least one change, then kill it somewhere in a later one.
        while (counterIn(Store.Read()) == lastCounter && ::waitpid(child, nullptr, WNOHANG) == 0)
            ::usleep(1000);
        ::usleep(random() % 20000);
        ::kill(child, SIGKILL);
        // Starting at 0 matters: if the loop above already reaped a child that stopped by itself,
        // this waitpid leaves status alone, and 0 does not count as ended by a signal.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

        const auto document = Store.Read();
        const auto counter = counterIn(document);
        EXPECT_GE(counter, lastCounter);
        // With the counter at 5 there must be 306 names: 300 of padding, Counter itself and V1 to
        // V5. A change written only in part would break this sum.
        EXPECT_EQ(document.ValueNames(Key).size(), Padding + 1 + counter);
        // Nothing named V0 is ever written, so there is nothing to look for at zero.
        if (counter > 0) {
            EXPECT_TRUE(document.FindValue(Key, "V" + std::to_string(counter)));
        }
        // The next round continues on the same file, and its writer must first get past this value
        // before it is killed.
        lastCounter = counter;
    }
    EXPECT_GT(lastCounter, 0u);

    // The dead writers' lock is gone and their half-written files are cleared by the next write.
    Store.Change([](RegistryDocument& document) { return document.DeleteKey(Key); });
    EXPECT_EQ(FilesIn(Folder.Root()), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

namespace {

// Whether a lock on the file with this inode has someone waiting for it (the kernel's list of locks shows a
// waiter as "->" before the lock it waits for).
bool SomeoneWaitsForTheLock(ino_t inode) {
    // If the list cannot be opened the loop does not run and the answer is false, so a caller that
    // polls goes on until its own limit.
    std::ifstream locks("/proc/locks");
    // The colon and the space enclose the whole number, so inode 42 matches neither 142 nor 421.
    const std::string mark = ":" + std::to_string(inode) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(mark) != std::string::npos)
            return true;
    return false;
}

} // namespace

// A writer that writes the file where it is holds the lock while the file is part old, part new: a reader
// started then waits for the writer and sees the new file, never the mixture.
TEST_F(SettingsStoreTest, AReadDuringAWriteSeesTheOldOrTheNewFile) {
    // The letter and the number change but not their lengths, so the old and new texts have the
    // same size and can be joined at the middle.
    const auto withText = [](RegistryDocument& document, char letter, std::uint32_t number) {
        document.CreateKey(Key);
        document.SetValue(Key, Number("N", number));
        return document.SetValue(Key, {.Name = "Text",
                                       .Kind = RegValueKind::String,
                                       .Text = std::string(200, letter),
                                       .DWord = 0,
                                       .Bytes = {}});
    };
    Store.Change([&](RegistryDocument& document) { return withText(document, 'x', 1); });
    const std::string oldText = ReadStoreFile();
    struct stat lockFile {};
    // The first Change has created the lock file by now. Its inode is what the kernel's list of
    // locks is searched for.
    ASSERT_EQ(::stat((StorePath + ".lock").c_str(), &lockFile), 0);

    RegistryDocument written;
    std::optional<RegistryDocument> seen;
    std::string failure;
    // Atomic because the edit polls it while the reader runs. seen and failure need no such care,
    // being read only after the join.
    std::atomic<bool> readerDone = false;
    std::thread reader;
    Store.Change([&](RegistryDocument& document) {
        withText(document, 'y', 2);
        written = document;
        // Half of the new text over the old, as a write in place leaves the file part way.
        const std::string newText = document.Format();
        // With different sizes the two halves would not meet at the same place in the text.
        EXPECT_EQ(newText.size(), oldText.size());
        const std::string mixture =
            newText.substr(0, newText.size() / 2) + oldText.substr(newText.size() / 2);
        WriteStoreFile(mixture);
        // Started from inside the edit, while the lock is held and the mixture is on disk. That is
        // the moment at which a reader that took no lock would pick up the wrong text.
        reader = std::thread([&] {
            try {
                seen = Store.Read();
            } catch (const ESettingsStoreError& error) {
                // An exception leaving the thread function would end the whole program, so the
                // message is kept and checked after the join.
                failure = error.Message;
            }
            readerDone = true;
        });
        // Holds the edit open until the reader is seen waiting, or has finished too early.
        // Returning sooner could let the reader start after the write, and the test would prove
        // nothing.
        EXPECT_TRUE(
            kvtest::Eventually([&] { return readerDone || SomeoneWaitsForTheLock(lockFile.st_ino); }, 20000));
        return true;
    });
    // Joining has to come after Change: inside the edit the reader would wait for the lock and the
    // edit for the reader, without end.
    reader.join();
    EXPECT_EQ(failure, "");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->Format(), written.Format());
}
