/*
 * Runs the file and folder helpers against real temporary folders and checks both what they return
 * and what they leave on disk. Most tests build a small tree with Touch, call one helper and look
 * at the result. The special-folder tests also replace environment variables through ScopedEnv,
 * and some put a shell script named xdg-user-dir first in PATH, so that the desktop lookup starts
 * a process the test controls. The environment and the message pump belong to the whole process,
 * so a test that changes them has to put them back before it ends.
 */
#include "utilfunctions/FolderUtils.h"

#include "platform/Clock.h"
#include "support/FastClock.h"
#include "support/GuiHarness.h"
#include "support/Processes.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "utilfunctions/MessagePump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders and replaces whatever the file held. The stream is a
// temporary, so the file is closed and its text written out before the function returns.
void Touch(const std::string& Path, const std::string& Text = "x") {
    fs::create_directories(fs::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary) << Text;
}

TEST(FolderUtils, AddBackslash) {
    const std::pair<AnsiString, AnsiString> Cases[] = {
        {"/tmp", "/tmp/"}, {"/tmp/", "/tmp/"}, {"C:\\Temp\\", "C:\\Temp\\"}, {"", "/"}};
    for (const auto& [In, Out] : Cases) {
        // The helper changes its argument in place, so it gets a copy and the table stays as it
        // is.
        AnsiString Path = In;
        AddBackslash(Path);
        EXPECT_EQ(Path, Out) << In;
    }
}

TEST(FolderUtils, NamesAndTexts) {
    // Only the last extension is cut, so file.tar.gz keeps its .tar. The next case shows that a
    // backslash ends a folder name just as a slash does.
    EXPECT_EQ(GetFileNameNoExt("/a/b/file.tar.gz"), "file.tar");
    EXPECT_EQ(GetFileNameNoExt("dati\\guida.pdf"), "guida");
    EXPECT_EQ(GetFileNameNoExt("senza"), "senza");
    EXPECT_EQ(RemoveSpaces(" Tavrosyn  Service "), "TavrosynService");
    EXPECT_EQ(NumberToText(-12), "-12");
}

TEST(FolderUtils, FreeNumberedFolder) {
    kvtest::TempDir Dir;
    const AnsiString Base = Dir.Root() + "/";
    EXPECT_EQ(GetFreeNumberedFolder(Base), Base + "0/");
    fs::create_directory(Dir.Path("0"));
    fs::create_directory(Dir.Path("1"));
    Touch(Dir.Path("2")); // a file is no folder
    // Counting starts at 0 and stops at the first number that is not a folder. With 0 and 1 taken
    // that is 2, although a file has that name.
    EXPECT_EQ(GetFreeNumberedFolder(Base), Base + "2/");
    EXPECT_FALSE(fs::exists(Dir.Path("3")));
}

TEST(FolderUtils, SearchSkipsDotsAndUnwantedKinds) {
    kvtest::TempDir Dir;
    Touch(Dir.Path("a.txt"));
    fs::create_directory(Dir.Path("sub"));
    std::set<AnsiString> All;
    TSearchRec Record;
    // Zero means that an entry was found. This call already fills the record, hence the do loop,
    // which stores the first name before asking for the next.
    ASSERT_EQ(FindFirstEntry(Dir.Root() + "/*.*", faReadOnly | faDirectory | faArchive, Record), 0);
    do
        All.insert(Record.Name);
    while (FindNextEntry(faReadOnly | faDirectory | faArchive, Record) == 0);
    FindCloseEntry(Record);
    // Comparing whole sets leaves the order free and also proves that the entries for the folder
    // itself and its parent are left out. The name sub shows that *.* matches names without a dot.
    EXPECT_EQ(All, (std::set<AnsiString>{"a.txt", "sub"}));

    fs::remove(Dir.Path("a.txt"));
    EXPECT_EQ(FindFirstEntry(Dir.Root() + "/*.*", faReadOnly | faArchive, Record), 1); // only a folder left
}

TEST(FolderUtils, ForceFoldersCreatesEveryLevel) {
    kvtest::TempDir Dir;
    // Both kinds of delimiter separate levels, so this makes three nested folders and none with a
    // backslash in its name.
    ForceFolders(Dir.Path("a/b\\c"));
    EXPECT_TRUE(fs::is_directory(Dir.Path("a/b/c")));
    ForceFolders(Dir.Path("a/b/c/")); // already there
    EXPECT_TRUE(fs::is_directory(Dir.Path("a/b/c")));
}

TEST(FolderUtils, DeleteFolderTree) {
    kvtest::TempDir Dir;
    // A folder that does not exist counts as deleted.
    EXPECT_TRUE(DeleteFolderTree(Dir.Path("missing")));

    Touch(Dir.Path("tree/a.txt"));
    Touch(Dir.Path("tree/x/y/b.txt"));
    EXPECT_TRUE(DeleteFolderTree(Dir.Path("tree")));
    EXPECT_FALSE(fs::exists(Dir.Path("tree")));

    Touch(Dir.Path("ro/sub/locked.txt"));
    // On a POSIX system the folder's permissions, not the file's, decide whether a file can be
    // removed. The refusal expected here is therefore the helper's own rule for read-only files.
    fs::permissions(Dir.Path("ro/sub/locked.txt"), fs::perms::owner_read);
    EXPECT_FALSE(DeleteFolderTree(Dir.Path("ro")));
    EXPECT_TRUE(fs::exists(Dir.Path("ro/sub/locked.txt")));

    Touch(Dir.Path("hid/.hidden")); // not visited, so the folder stays
    Touch(Dir.Path("hid/seen.txt"));
    // True does not mean that the folder is gone: the hidden file is passed over and keeps its
    // folder, while the visible one is deleted.
    EXPECT_TRUE(DeleteFolderTree(Dir.Path("hid")));
    EXPECT_TRUE(fs::exists(Dir.Path("hid/.hidden")));
    EXPECT_FALSE(fs::exists(Dir.Path("hid/seen.txt")));
}

TEST(FolderUtils, DeleteFolderTreeDeletesLinksAndNeverWhatTheyPointTo) {
    kvtest::TempDir Dir;
    Touch(Dir.Path("outside/kept/deep.txt"));
    Touch(Dir.Path("outside/file.txt"));
    Touch(Dir.Path("tree/own.txt"));
    // Following this link would delete deep.txt, and following the next one would delete file.txt.
    // Both files are checked at the end.
    fs::create_directory_symlink(Dir.Path("outside"), Dir.Path("tree/to-folder"));
    fs::create_symlink(Dir.Path("outside/file.txt"), Dir.Path("tree/to-file"));
    fs::create_directory_symlink(Dir.Path("outside"), Dir.Path("link-as-root"));

    EXPECT_TRUE(DeleteFolderTree(Dir.Path("tree")));
    // symlink_status looks at the entry itself, while a plain exists would follow a link and
    // report on its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Dir.Path("tree"))));
    // The tree's root itself may be a link, named with or without its closing delimiter.
    EXPECT_TRUE(DeleteFolderTree(Dir.Path("link-as-root/")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Dir.Path("link-as-root"))));
    EXPECT_TRUE(fs::exists(Dir.Path("outside/kept/deep.txt")));
    EXPECT_TRUE(fs::exists(Dir.Path("outside/file.txt")));
}

TEST(FolderUtils, CopyFileByStream) {
    kvtest::TempDir Dir;
    // A missing source must fail before the destination is created.
    EXPECT_FALSE(CopyFileByStream(Dir.Path("missing"), Dir.Path("out")));
    EXPECT_FALSE(fs::exists(Dir.Path("out")));
    // The length is given because the text starts with a zero byte, which would otherwise end it
    // at once. The eight bytes are three control bytes, a space and "data".
    Touch(Dir.Path("in.bin"), std::string("\0\1\2 data", 8));
    // The old content is 16 bytes long, so a copy of 8 bytes that did not cut the file would leave
    // a tail behind.
    Touch(Dir.Path("new/deep/out.bin"), "older and longer");
    ASSERT_TRUE(CopyFileByStream(Dir.Path("in.bin"), Dir.Path("new/deep/out.bin")));
    std::ifstream In(Dir.Path("new/deep/out.bin"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(In)), {}), std::string("\0\1\2 data", 8));
    // The folder fresh does not exist yet, so the copy has to create it.
    ASSERT_TRUE(CopyFileByStream(Dir.Path("in.bin"), Dir.Path("fresh/out.bin")));
}

// One row of the table: the files that exist, the two codes asked for, and the path expected both
// as the result and in the template afterwards.
struct ResolveCase {
    const char* Name;
    std::vector<const char*> Files;
    const char* Country;
    const char* Language;
    const char* Found;     // relative to the folder, "" for none
    const char* LastTried; // the template afterwards, relative
    // GoogleTest finds this function by argument lookup and prints the case's name instead of the
    // raw bytes of the structure.
    friend void PrintTo(const ResolveCase& C, std::ostream* Out) { *Out << C.Name; }
};

class ResolveLocalised : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveLocalised, FindsTheRightCopy) {
    const ResolveCase& C = GetParam();
    kvtest::TempDir Dir;
    for (const char* File : C.Files)
        Touch(Dir.Path(File));
    const AnsiString Root = Dir.Root() + "/";
    // The && takes the country and the two \xA3 bytes take the language, so IT and EN give
    // manuali/IT/guida_EN.pdf.
    AnsiString Template = Root + "manuali/&&/guida_\xA3\xA3.pdf";
    // The template is passed as a variable because the call overwrites it with the last path it
    // tried, even when nothing is found.
    const AnsiString Found = ResolveLocalisedFile(Template, C.Country, C.Language);
    EXPECT_EQ(Found, *C.Found ? Root + C.Found : "");
    EXPECT_EQ(Template, Root + C.LastTried);
}

// The codes asked for are tried first, then XX in both places; a copy for another country is never
// taken. An empty country leaves && as it is. In the last case neither the empty country nor the
// three-letter language is filled in, so there is one try and the existing XX copy is not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveLocalised,
    testing::Values(
        ResolveCase{"Exact",
                    {"manuali/IT/guida_EN.pdf", "manuali/XX/guida_XX.pdf"},
                    "IT",
                    "EN",
                    "manuali/IT/guida_EN.pdf",
                    "manuali/IT/guida_EN.pdf"},
        ResolveCase{"ForAll",
                    {"manuali/XX/guida_XX.pdf"},
                    "IT",
                    "EN",
                    "manuali/XX/guida_XX.pdf",
                    "manuali/XX/guida_XX.pdf"},
        ResolveCase{"None", {"manuali/FR/guida_EN.pdf"}, "IT", "EN", "", "manuali/XX/guida_XX.pdf"},
        ResolveCase{"NoCountry",
                    {"manuali/&&/guida_EN.pdf"},
                    "",
                    "EN",
                    "manuali/&&/guida_EN.pdf",
                    "manuali/&&/guida_EN.pdf"},
        ResolveCase{
            "NoCodesTriesOnce", {"manuali/XX/guida_XX.pdf"}, "", "ITA", "", "manuali/&&/guida_\xA3\xA3.pdf"}),
    [](const auto& Info) { return Info.param.Name; });

TEST(FolderUtils, ResolveTakesWildcardsAndBackslashes) {
    kvtest::TempDir Dir;
    Touch(Dir.Path("doc/IT/guida_v2.pdf"));
    // The wildcard is resolved to the real file name, and the result comes back with slashes
    // although the template used backslashes.
    AnsiString Template = Dir.Root() + "\\doc\\&&\\guida_*.pdf";
    EXPECT_EQ(ResolveLocalisedFile(Template, "IT", ""), Dir.Root() + "/doc/IT/guida_v2.pdf");
    AnsiString Empty;
    EXPECT_EQ(ResolveLocalisedFile(Empty, "IT", "IT"), "");
}

} // namespace

namespace {

// Sets an environment variable for as long as the object lives. Objects for the same name may be
// nested, because they are destroyed in reverse order and each one restores the value it found.
class ScopedEnv {
public:
    ScopedEnv(const char* Name, const std::string& Value) : FName(Name) {
        // The old value is copied at once, since the pointer from getenv may no longer be valid
        // after setenv.
        if (const char* Old = std::getenv(Name))
            FOld = Old, FHad = true;
        setenv(Name, Value.c_str(), 1);
    }
    // FHad tells a variable that was unset from one that was empty, so an unset one is removed
    // again and not left empty.
    ~ScopedEnv() { FHad ? setenv(FName, FOld.c_str(), 1) : unsetenv(FName); }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* FName;
    std::string FOld;
    bool FHad = false;
};

// A stand-in for xdg-user-dir in a folder of its own; PATH is set to that folder alone.
void FakeUserDirTool(const std::string& Folder, const std::string& Script) {
    Touch(Folder + "/xdg-user-dir", "#!/bin/sh\n" + Script + "\n");
    // A newly written file is not executable, and the lookup could not start the script without
    // this.
    fs::permissions(Folder + "/xdg-user-dir", fs::perms::owner_all);
}

TEST(FolderUtils, SpecialFoldersFollowTheXdgRules) {
    kvtest::TempDir Dir;
    ScopedEnv Home("HOME", Dir.Root());
    ScopedEnv Data("XDG_DATA_HOME", Dir.Path("data"));
    ScopedEnv Config("XDG_CONFIG_HOME", Dir.Path("cfg"));
    // The folder is never created, so no tool can be found and the desktop has to come from the
    // configuration file or the default.
    ScopedEnv NoTool("PATH", Dir.Path("empty")); // without xdg-user-dir
    EXPECT_EQ(GetSpecialFolder(CSIDL_FONTS), Dir.Path("data/fonts/"));
    EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_PROGRAMS), Dir.Path("data/applications/"));
    EXPECT_EQ(GetWindowsFolder(), Dir.Path("data/kestrovane/windows/"));
    EXPECT_EQ(GetSystemFolder(), Dir.Path("data/kestrovane/system/"));
    EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), Dir.Path("Desktop/"));
    EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY), Dir.Path("Desktop/"));
    // The same two calls now give another folder, so the file is read afresh at each lookup and
    // $HOME in it is replaced.
    Touch(Dir.Path("cfg/user-dirs.dirs"), "# comment\nXDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n");
    EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), Dir.Path("Scrivania/"));
    EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY), Dir.Path("Scrivania/"));
    EXPECT_EQ(GetSpecialFolder(5), ""); // a failure is no folder, never the root
    ScopedEnv Temp("TMPDIR", Dir.Path("tmp"));
    EXPECT_EQ(GetTempFolder(), Dir.Path("tmp/"));
    // A relative path is not accepted here, so the result falls back to .local/share under the
    // home folder. This object is nested inside Data, which still restores the original value
    // afterwards.
    ScopedEnv RelativeData("XDG_DATA_HOME", "relative");
    EXPECT_EQ(GetSpecialFolder(CSIDL_FONTS), Dir.Path(".local/share/fonts/"));
    EXPECT_EQ(GetWindowsFolder(), Dir.Path(".local/share/kestrovane/windows/"));
}

TEST(FolderUtils, WithoutAHomeEveryUserFolderFails) {
    kvtest::TempDir Dir;
    // An empty home counts as none. The result has to be empty, because joining the default names
    // to it would give folders directly under the root.
    ScopedEnv Home("HOME", "");
    ScopedEnv Data("XDG_DATA_HOME", "");
    ScopedEnv Config("XDG_CONFIG_HOME", "");
    ScopedEnv NoTool("PATH", Dir.Path("empty"));
    for (const int Folder :
         {CSIDL_DESKTOP, CSIDL_FONTS, CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_DESKTOPDIRECTORY})
        EXPECT_EQ(GetSpecialFolder(Folder), "") << Folder;
    EXPECT_EQ(GetWindowsFolder(), "");
    EXPECT_EQ(GetSystemFolder(), "");
}

TEST(FolderUtils, TheDesktopIsWhatXdgUserDirNames) {
    kvtest::TempDir Dir;
    ScopedEnv Home("HOME", Dir.Root());
    ScopedEnv Config("XDG_CONFIG_HOME", Dir.Path("cfg"));
    // The file names a different folder from the one the tool prints, so the result shows which of
    // the two was used.
    Touch(Dir.Path("cfg/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/ByTheRules\"\n");
    // The first script answers only when asked for DESKTOP, which checks the argument too. The
    // other three give no usable answer, so the configuration file decides.
    const struct {
        const char* Name;
        std::string Script;
        std::string Desktop;
    } Cases[] = {
        {"its answer", "[ \"$1\" = DESKTOP ] && echo " + Dir.Path("Escritorio/"), Dir.Path("Escritorio/")},
        {"a failing tool", "exit 1", Dir.Path("ByTheRules/")},
        {"a relative answer", "echo Desktop", Dir.Path("ByTheRules/")},
        {"no answer", "true", Dir.Path("ByTheRules/")},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The distance from the start of the array is the row's index, which gives each script a
        // folder of its own. It works only because the loop takes the rows by reference.
        const std::string Tool = Dir.Path(std::string("tool-") + std::to_string(&Case - Cases));
        FakeUserDirTool(Tool, Case.Script);
        ScopedEnv Path("PATH", Tool + ":/usr/bin:/bin");
        EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), Case.Desktop);
        EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY), Case.Desktop);
    }
    // The real tool, where the machine has it, reads the same configuration.
    if (fs::exists("/usr/bin/xdg-user-dir")) {
        ScopedEnv Path("PATH", "/usr/bin:/bin");
        EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), Dir.Path("ByTheRules/"));
    }
}

// A lookup tool that never answers: after a few seconds the desktop is the default folder, and the tool and
// what it started are ended. One that answers and leaves a child holding its output is taken at its word,
// and the child is ended too. Run in a process of its own, so that a lookup without a deadline fails the
// test (at the alarm) instead of hanging it.
TEST(FolderUtils, TheDesktopLookupHasADeadline) {
    kvtest::TempDir Dir;
    ScopedEnv Home("HOME", Dir.Root());
    ScopedEnv Config("XDG_CONFIG_HOME", Dir.Path("cfg"));
    Touch(Dir.Path("cfg/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/ByTheRules\"\n");
    // Each stand-in writes its own number and its child's.
    const std::string Started =
        "sleep 600 &\necho $! > '" + Dir.Path("child") + "'\necho $$ > '" + Dir.Path("tool") + "'\n";
    // Both scripts start a sleep of 600 seconds, far beyond the 60-second alarm, so a child found
    // ended did not simply run out. The first script then waits for it, while the second prints
    // its answer and exits.
    const struct {
        const char* Name;
        std::string Script;
        std::string Desktop;
    } Cases[] = {
        {"never answers", Started + "wait", Dir.Path("ByTheRules/")},
        {"ends, its child holds the output", Started + "echo " + Dir.Path("Escritorio"),
         Dir.Path("Escritorio/")},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::string Tool = Dir.Path(std::string("tool-") + std::to_string(&Case - Cases));
        FakeUserDirTool(Tool, Case.Script);
        // The numbers left by the previous case are removed, so that the check below cannot read
        // those of processes already ended.
        fs::remove(Dir.Path("tool"));
        fs::remove(Dir.Path("child"));
        ScopedEnv Path("PATH", Tool + ":/usr/bin:/bin");
        kvtest::ExpectInOwnProcess(
            [&] {
                ::alarm(60);
                // The clock must be declared before the object that installs it, so that it is
                // still alive when that object is destroyed.
                kvtest::FastClock Fast(20);
                const platform::ScopedClock UseFast(Fast);
                const AnsiString Desktop = GetSpecialFolder(CSIDL_DESKTOP);
                // The outcome leaves this process as the returned value, so the reason for a
                // failure is printed here.
                if (Desktop != Case.Desktop) {
                    std::fprintf(stderr, "desktop: %s\n", Desktop.c_str());
                    return false;
                }
                for (const char* Which : {"tool", "child"})
                    if (!kvtest::HasEnded(std::stoi(kvtest::ReadFile(Dir.Path(Which))))) {
                        std::fprintf(stderr, "the %s still runs\n", Which);
                        return false;
                    }
                return true;
            },
            false);
    }
}

// The lookup takes the tool's first line and nothing after it: a tool that floods its output is not read
// to its end (it meets a closed pipe), and a line longer than any path is no answer. Meanwhile the windows
// stay alive: a tool that answers only once they have handled their events is answered in time.
TEST(FolderUtils, TheDesktopLookupReadsOneLineAndKeepsTheWindowsAlive) {
    kvtest::TempDir Dir;
    ScopedEnv Home("HOME", Dir.Root());
    ScopedEnv Config("XDG_CONFIG_HOME", Dir.Path("cfg"));
    Touch(Dir.Path("cfg/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"$HOME/ByTheRules\"\n");
    const std::string Answer = "echo " + Dir.Path("Escritorio") + "\n";
    const std::string Flooded = Dir.Path("flooded"), Handled = Dir.Path("handled");
    // The flooding script's first line is a good path, yet the configured folder is expected: head
    // fails on the closed pipe, so the script ends with an error. The second script prints a slash
    // and 5000 zeros, which is absolute and so can only be refused for its length. The third
    // checks for the marker file up to 1500 times, 0.02 seconds apart, and answers only if it
    // appears.
    const struct {
        const char* Name;
        std::string Script;
        std::string Desktop;
    } Cases[] = {
        {"floods after its line", Answer + "head -c 5000000 /dev/zero && touch '" + Flooded + "'",
         Dir.Path("ByTheRules/")},
        {"a line longer than any path", "printf '/%05000d\\n' 0", Dir.Path("ByTheRules/")},
        {"answers once the windows handled their events",
         "i=0\nwhile [ ! -e '" + Handled + "' ] && [ $i -lt 1500 ]; do sleep 0.02; i=$((i+1)); done\n[ -e '" +
             Handled + "' ] && " + Answer,
         Dir.Path("Escritorio/")},
    };
    // Stands in for the event loop: when the lookup lets the windows work, the marker file
    // appears, and that is what the third script waits for.
    SetMessagePump([&](int64_t MaxWaitMs) {
        Touch(Handled);
        platform::Clock().Sleep(MaxWaitMs);
    });
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::string Tool = Dir.Path(std::string("tool-") + std::to_string(&Case - Cases));
        FakeUserDirTool(Tool, Case.Script);
        ScopedEnv Path("PATH", Tool + ":/usr/bin:/bin");
        // The earlier cases may have run the pump as well, and a marker left by them would let the
        // third script answer without any events being handled.
        fs::remove(Handled);
        EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), Case.Desktop);
    }
    // The pump refers to this test's local variables, so it must be removed before they go out of
    // scope.
    SetMessagePump(nullptr);
    // The script creates this file only if head could write all 5,000,000 bytes.
    EXPECT_FALSE(fs::exists(Flooded)) << "the flood was read to its end";
}

} // namespace
