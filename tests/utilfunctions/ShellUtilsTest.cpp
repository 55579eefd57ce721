// Desktop integration in a private home: shortcuts, the file type, log-in entries, fonts and programs.
// Every desktop entry written is checked with desktop-file-validate.
#include "utilfunctions/ShellUtils.h"

#include "framework/ExtCtrls.h"
#include "rtl/FileUtils.h"
#include "support/FastEventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/GuiHarness.h"
#include "support/OrdinaryUser.h"
#include "support/Processes.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "utilfunctions/DesktopEntry.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/ProgramIcon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using kvtest::ReadFile;

void WriteFile(const std::string& Path, const std::string& Text,
               fs::perms Mode = fs::perms::owner_read | fs::perms::owner_write) {
    fs::create_directories(fs::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary) << Text;
    fs::permissions(Path, Mode);
}

const fs::perms Executable = fs::perms::owner_all;

// What desktop-file-validate says of the file; "" when it accepts it.
std::string Validate(const std::string& Path) {
    const std::string Report = Path + ".report";
    const std::string Command = "desktop-file-validate '" + Path + "' > '" + Report + "' 2>&1";
    const int Result = std::system(Command.c_str());
    return Result == 0 ? "" : ReadFile(Report) + "(exit " + std::to_string(Result) + ")";
}

// A home of its own, with stand-ins on the PATH for the desktop's opener.
class Shell : public kvtest::GuiTest {
protected:
    std::string Home(const std::string& Name) const { return Dir.Path("home/" + Name); }
    // A program that writes its arguments, one per line, into Out.
    std::string ArgumentWriter(const std::string& Out) {
        const std::string Path = Dir.Path("bin/writer");
        WriteFile(Path,
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + Out + "'\nexit 3\n",
                  Executable);
        return Path;
    }

    kvtest::TempDir Dir;
    kvtest::PrivateHome Private{Dir.Root()};
    kvtest::ScopedEnv Path{"PATH", Dir.Path("bin") + ":" + std::getenv("PATH")};
};

TEST_F(Shell, ShortcutsAreValidEntriesThatStartTheTarget) {
    struct Case {
        std::string Target;
        bool UseLinkName;
        std::string Expected;
    };
    const Case Cases[] = {
        {"Prog/Kestrovane.exe", false, "Kestrovane.desktop"},
        {"Prog dir/Kestrovane", true, "My link.desktop"},
        {"odd $name \"q\" 100%\\b/run`x`", false, "run`x`.desktop"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Target);
        const std::string Target = Dir.Path(C.Target);
        WriteFile(Target, "#!/bin/sh\n", Executable);
        const std::string Links = Dir.Path("links/new/deeper");
        ASSERT_TRUE(CreateShortcut(FromSystemFileName(Links), FromSystemFileName(Target), "My link", "A text",
                                   C.UseLinkName));
        const std::string Link = Links + "/" + C.Expected;
        ASSERT_TRUE(fs::exists(Link));
        EXPECT_EQ(Validate(Link), "");
        EXPECT_TRUE((fs::status(Link).permissions() & fs::perms::owner_exec) != fs::perms::none);
        const std::string Text = ReadFile(Link);
        std::string Folder = fs::path(Target).parent_path().string();
        for (size_t At = 0; (At = Folder.find('\\', At)) != std::string::npos; At += 2)
            Folder.insert(At, 1, '\\');
        EXPECT_NE(Text.find("Path=" + Folder + "\n"), std::string::npos) << Text;
        EXPECT_NE(Text.find("Comment=A text\n"), std::string::npos);
    }
    // The quoting of the odd name, as the Exec rules and the string escapes read it.
    const std::string Odd = ReadFile(Dir.Path("links/new/deeper/run`x`.desktop"));
    const std::string Exec = "Exec=\"" + Dir.Root() + R"(/odd \\$name \\"q\\" 100%%\\\\b/run\\`x\\`")";
    EXPECT_NE(Odd.find(Exec + "\n"), std::string::npos) << Odd;
}

TEST_F(Shell, ShortcutToADocumentOpensIt) {
    WriteFile(Dir.Path("Docs/manual fr.pdf"), "%PDF");
    ASSERT_TRUE(CreateShortcut(FromSystemFileName(Dir.Path("links")),
                               FromSystemFileName(Dir.Path("Docs/manual fr.pdf")), ""));
    const std::string Link = Dir.Path("links/manual fr.desktop");
    EXPECT_EQ(Validate(Link), "");
    EXPECT_NE(ReadFile(Link).find("URL=file://" + Dir.Root() + "/Docs/manual%20fr.pdf\n"), std::string::npos);
}

TEST_F(Shell, ShortcutIsReplacedWholeAndNeverWrittenThroughALink) {
    const std::string Target = Dir.Path("Prog/Kestrovane");
    WriteFile(Target, "#!/bin/sh\n", Executable);
    const std::string Mine = Dir.Path("mine.txt");
    WriteFile(Mine, "the user's own");
    fs::create_directories(Dir.Path("links"));
    const std::string Link = Dir.Path("links/Kestrovane.desktop");
    fs::create_symlink(Mine, Link);
    ASSERT_TRUE(CreateShortcut(FromSystemFileName(Dir.Path("links")), FromSystemFileName(Target), ""));
    EXPECT_EQ(ReadFile(Mine), "the user's own");
    EXPECT_FALSE(fs::is_symlink(Link));
    EXPECT_EQ(Validate(Link), "");
    // A write that fails leaves the earlier entry whole.
    const std::string Before = ReadFile(Link);
    {
        const kvtest::FileSizeLimit DiskFull(Before.size() / 2);
        EXPECT_FALSE(CreateShortcut(FromSystemFileName(Dir.Path("links")), FromSystemFileName(Target),
                                    AnsiString(4096, 'c')));
    }
    EXPECT_EQ(ReadFile(Link), Before);
}

TEST_F(Shell, ShortcutToAMissingTargetMakesNothing) {
    EXPECT_FALSE(
        CreateShortcut(FromSystemFileName(Dir.Path("links")), FromSystemFileName(Dir.Path("none")), ""));
    EXPECT_FALSE(fs::exists(Dir.Path("links")));
}

TEST_F(Shell, FileTypeOpensWithTheProgramByDefault) {
    const std::string Program = Dir.Path("Prog dir/Kestrovane.exe");
    WriteFile(Program, "#!/bin/sh\n", Executable);
    WriteFile(Home("config/mimeapps.list"), "[Default Applications]\ntext/plain=editor.desktop\n");
    RegisterFileAssociation(FromSystemFileName(Program), "Pro");
    EXPECT_EQ(AssociationMimeType(FromSystemFileName(Program), "Pro"), "application/x-kestrovane-pro");
    // The database that update-mime-database built knows the glob.
    EXPECT_NE(ReadFile(Home("data/mime/globs2")).find("application/x-kestrovane-pro:*.pro"),
              std::string::npos);
    const std::string MimeApps = ReadFile(Home("config/mimeapps.list"));
    const auto Default = MimeApps.find("application/x-kestrovane-pro=");
    ASSERT_NE(Default, std::string::npos) << MimeApps;
    EXPECT_NE(MimeApps.find("[Default Applications]\ntext/plain=editor.desktop\n"), std::string::npos);
    const std::string EntryId = MimeApps.substr(Default + 29, MimeApps.find('\n', Default) - Default - 29);
    const std::string Entry = Home("data/applications/" + EntryId);
    EXPECT_EQ(Validate(Entry), "");
    const std::string Text = ReadFile(Entry);
    EXPECT_NE(Text.find("Exec=\"" + Program + "\" %f\n"), std::string::npos) << Text;
    EXPECT_NE(Text.find("MimeType=application/x-kestrovane-pro;\n"), std::string::npos);
}

TEST_F(Shell, FileTypeOfNoExtensionOrAProgramIsNotRegistered) {
    const std::string Program = Dir.Path("Kestrovane");
    WriteFile(Program, "#!/bin/sh\n", Executable);
    for (const char* Extension : {"", "EXE", "p\"ro", "a/b"})
        RegisterFileAssociation(FromSystemFileName(Program), Extension);
    EXPECT_FALSE(fs::exists(Home("data")));
    EXPECT_FALSE(fs::exists(Home("config")));
}

TEST_F(Shell, RunAtStartupAddsAndRemovesAnAutostartEntry) {
    EXPECT_FALSE(SetRunAtStartup(FromSystemFileName(Dir.Path("missing")), true));
    EXPECT_FALSE(fs::exists(Home("config")));

    const std::string Program = Dir.Path("Prog/Tool.exe");
    WriteFile(Program, "#!/bin/sh\n", Executable);
    EXPECT_TRUE(SetRunAtStartup(FromSystemFileName(Program), false)); // nothing to remove
    ASSERT_TRUE(SetRunAtStartup(FromSystemFileName(Program), true));
    const std::string Entry = SystemFileName(RunAtStartupEntry(FromSystemFileName(Program)));
    EXPECT_EQ(fs::path(Entry).parent_path(), fs::path(Home("config/autostart")));
    EXPECT_EQ(Validate(Entry), "");
    // Another folder's program of the same name has an entry of its own.
    EXPECT_NE(RunAtStartupEntry(FromSystemFileName(Dir.Path("Other/Tool.exe"))),
              RunAtStartupEntry(FromSystemFileName(Program)));
    ASSERT_TRUE(SetRunAtStartup(FromSystemFileName(Program), false));
    EXPECT_FALSE(fs::exists(Entry));
}

// The program's link, its menu entry, its file type's entry and its log-in entry name its icon once the icon
// is in the user's icon theme, and no icon before.
TEST_F(Shell, EntriesOfAProgramNameItsInstalledIcon) {
    const std::string Program = Dir.Path("Prog dir/Flash Tool.exe");
    WriteFile(Program, "#!/bin/sh\n", Executable);
    const AnsiString Target = FromSystemFileName(Program);
    const auto Entries = [&] {
        EXPECT_TRUE(CreateShortcut(FromSystemFileName(Dir.Path("links")), Target, ""));
        RegisterFileAssociation(Target, "pro");
        EXPECT_TRUE(SetRunAtStartup(Target, true));
        std::vector<std::string> Paths = {Dir.Path("links/Flash Tool.desktop"),
                                          SystemFileName(RunAtStartupEntry(Target))};
        for (const auto& Entry : fs::directory_iterator(Home("data/applications")))
            Paths.push_back(Entry.path());
        return Paths;
    };
    for (const std::string& Entry : Entries())
        EXPECT_EQ(ReadFile(Entry).find("Icon="), std::string::npos) << Entry;

    EXPECT_EQ(ProgramIconName(Target), "flashtool");
    ASSERT_TRUE(InstallProgramIcon(Target, 48, "png bytes"));
    EXPECT_EQ(ReadFile(Home("data/icons/hicolor/48x48/apps/flashtool.png")), "png bytes");
    const std::vector<std::string> Named = Entries();
    EXPECT_EQ(Named.size(), 3u);
    for (const std::string& Entry : Named) {
        EXPECT_EQ(Validate(Entry), "");
        EXPECT_NE(ReadFile(Entry).find("\nIcon=flashtool\n"), std::string::npos) << Entry;
    }
}

TEST_F(Shell, ProgramsGetTheirArgumentsAsTheyAre) {
    const std::string Out = Dir.Path("args.txt");
    const std::string Writer = ArgumentWriter(Out);
    const auto Start = std::chrono::steady_clock::now();
    ASSERT_TRUE(RunAndWait({FromSystemFileName(Writer), "a \"b\" $HOME; touch x", "%1"}));
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10))
        << "the wait outlasted the program";
    EXPECT_EQ(ReadFile(Out), "a \"b\" $HOME; touch x\n%1\n");
    EXPECT_FALSE(RunAndWait({FromSystemFileName(Dir.Path("no such program"))}));
    EXPECT_FALSE(RunAndWait({}));
}

TEST_F(Shell, AWaitToldToStopLeavesTheProgramRunning) {
    // Runs until the test lets it go (or twenty seconds have passed), saying when it started and ended.
    const std::string Started = Dir.Path("started"), Release = Dir.Path("release"), Ended = Dir.Path("ended");
    const std::string Program = Dir.Path("installer");
    WriteFile(Program,
              "#!/bin/sh\ntouch '" + Started + "'\nfor i in $(seq 400); do [ -e '" + Release +
                  "' ] && break; sleep 0.05; done\ntouch '" + Ended + "'\n",
              Executable);
    bool Stop = false;
    kvtest::ActWhen StopOnceStarted([&] { return fs::exists(Started); }, [&] { Stop = true; });
    ASSERT_TRUE(RunAndWait({FromSystemFileName(Program)}, [&] { return Stop; }));
    EXPECT_TRUE(StopOnceStarted.Acted());
    EXPECT_FALSE(fs::exists(Ended)) << "the wait ended while the program ran";
    WriteFile(Release, "");
    EXPECT_TRUE(kvtest::WaitUntil([&] { return fs::exists(Ended); }));
}

TEST_F(Shell, WindowsProgramIsReportedAndNeverStarted) {
    // Runnable as a script if anything handed it to a shell.
    const std::string Installer = Dir.Path("Setup.exe");
    WriteFile(Installer, "MZ=1; touch '" + Dir.Path("ran") + "'\n", Executable);
    kvtest::MessageBoxRecorder Boxes;
    EXPECT_FALSE(RunAndWait({FromSystemFileName(Installer)}));
    EXPECT_FALSE(StartProgram({FromSystemFileName(Installer)}));
    ASSERT_EQ(Boxes.Boxes.size(), 2u);
    EXPECT_NE(Boxes.Boxes[0].Text.find("Setup.exe\" is a Windows program"), std::string::npos);
    EXPECT_FALSE(fs::exists(Dir.Path("ran")));
}

// xdg-open without a desktop of its own runs the viewer and waits for it: the program hands the file over
// and goes on at once, and collects the opener once it ends. The answer also says whether the desktop
// names a program for the file's type; a file without one is handed over all the same.
TEST_F(Shell, OpenWithShellReturnsOnceTheOpenerStarted) {
    const std::string Out = Dir.Path("opened.txt");
    const std::string Release = Dir.Path("release"), Ended = Dir.Path("ended");
    // The opener stays until the test releases it (or a minute has passed).
    WriteFile(Dir.Path("bin/xdg-open"),
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Out + ".part'\nmv '" + Out + ".part' '" + Out +
                  "'\ni=0\nwhile [ ! -e '" + Release +
                  "' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done\n" + "touch '" + Ended +
                  "'\nexit 3\n",
              Executable);
    // The desktop knows a program for firmware files only.
    WriteFile(Dir.Path("bin/xdg-mime"),
              "#!/bin/sh\ncase \"$2 $3\" in\n"
              "  \"filetype \"*.pro) echo application/x-firmware ;;\n"
              "  filetype*) echo application/octet-stream ;;\n"
              "  \"default application/x-firmware\") echo kestrovane.desktop ;;\n"
              "esac\n",
              Executable);
    EXPECT_TRUE(OpenWithShell("/some where/it's.pro"));
    EXPECT_FALSE(fs::exists(Ended)) << "it waited for the opener to end";
    ASSERT_TRUE(kvtest::WaitUntil([&] { return fs::exists(Out); }));
    EXPECT_EQ(ReadFile(Out), "/some where/it's.pro\n");
    WriteFile(Release, "");
    EXPECT_TRUE(kvtest::WaitUntil([] { return kvtest::OwnChildren("xdg-open") == 0; })) << "a zombie stays";

    fs::remove(Out);
    EXPECT_FALSE(OpenWithShell("/some where/notes.xyz"));
    ASSERT_TRUE(kvtest::WaitUntil([&] { return fs::exists(Out); }));
    EXPECT_EQ(ReadFile(Out), "/some where/notes.xyz\n");

    kvtest::ScopedEnv NoOpener{"PATH", Dir.Path("empty")};
    EXPECT_FALSE(OpenWithShell("/some where/it's.pro"));
}

// The desktop's lookups keep the windows alive while they wait: a lookup tool that answers only once a timer
// of the window has ticked during its question is answered, both times.
TEST_F(Shell, OpenWithShellKeepsTheWindowsAliveWhileTheDesktopIsAsked) {
    const std::string Tick = Dir.Path("tick");
    WriteFile(Dir.Path("bin/xdg-open"), "#!/bin/sh\nexit 0\n", Executable);
    WriteFile(Dir.Path("bin/xdg-mime"),
              "#!/bin/sh\nrm -f '" + Tick + "'\ni=0\nwhile [ ! -e '" + Tick +
                  "' ] && [ $i -lt 1500 ]; do sleep 0.02; i=$((i+1)); done\n[ -e '" + Tick +
                  "' ] || exit 1\n"
                  "case \"$2\" in\n"
                  "  filetype) echo application/x-firmware ;;\n"
                  "  default) echo kestrovane.desktop ;;\n"
                  "esac\n",
              Executable);
    TTimer Timer(nullptr);
    int Ticks = 0;
    Timer.SetInterval(20);
    Timer.OnTimer = [&](TObject*) {
        ++Ticks;
        // Created without a mode change: the tool removes the mark while the next tick writes it.
        std::ofstream{Tick};
    };
    Timer.SetEnabled(true);
    EXPECT_TRUE(OpenWithShell("/some where/it's.pro"));
    Timer.SetEnabled(false);
    EXPECT_GE(Ticks, 2);
}

// A program left to run is collected once it ends, not only when the next one starts.
TEST_F(Shell, StartedProgramIsCollectedOnceItEnds) {
    const std::string Out = Dir.Path("args.txt");
    ASSERT_TRUE(StartProgram({FromSystemFileName(ArgumentWriter(Out)), "x"}));
    EXPECT_TRUE(kvtest::WaitUntil([&] {
        return ReadFile(Out) == "x\n" && kvtest::OwnChildren("writer") == 0;
    })) << "a zombie stays";
}

TEST_F(Shell, FontGoesToTheFontFolderOrTheFirstFreeNumberedName) {
    const std::string Font = Dir.Path("src/arial.ttf");
    WriteFile(Font, "font bytes");
    ASSERT_TRUE(InstallFont(FromSystemFileName(Font)));
    EXPECT_EQ(ReadFile(Home("data/fonts/arial.ttf")), "font bytes");

    // Names that cannot be written (taken by folders, which no user can replace with a file): the first
    // free numbered name takes the font.
    fs::remove(Home("data/fonts/arial.ttf"));
    fs::create_directories(Home("data/fonts/arial.ttf"));
    fs::create_directories(Home("data/fonts/arial0.ttf"));
    ASSERT_TRUE(InstallFont(FromSystemFileName(Font)));
    EXPECT_EQ(ReadFile(Home("data/fonts/arial1.ttf")), "font bytes");
}

TEST_F(Shell, FontOfTheSameNameStaysWhenTheCopyFails) {
    const std::string Font = Dir.Path("src/arial.ttf");
    WriteFile(Font, std::string(100000, 'f'));
    WriteFile(Home("data/fonts/arial.ttf"), "the user's font");
    {
        const kvtest::FileSizeLimit DiskFull(50000);
        EXPECT_FALSE(InstallFont(FromSystemFileName(Font)));
    }
    EXPECT_EQ(ReadFile(Home("data/fonts/arial.ttf")), "the user's font");
    EXPECT_EQ(std::distance(fs::directory_iterator(Home("data/fonts")), {}), 1) << "nothing left beside it";
}

TEST_F(Shell, MimeAppsListIsReplacedWholeAndItsLinkStays) {
    std::string Defaults = "[Default Applications]\n";
    for (int i = 0; i < 2000; ++i)
        Defaults += "text/x-kind" + std::to_string(i) + "=editor.desktop\n";
    const std::string MimeApps = Home("config/mimeapps.list");
    WriteFile(MimeApps, Defaults);
    {
        const kvtest::FileSizeLimit DiskFull(Defaults.size() / 2);
        EXPECT_FALSE(SetKeyFileValue(FromSystemFileName(MimeApps), "Added Associations", "text/x-new", "a;"));
    }
    EXPECT_TRUE(ReadFile(MimeApps) == Defaults);
    EXPECT_EQ(std::distance(fs::directory_iterator(Home("config")), {}), 1) << "nothing left beside it";

    // A list kept elsewhere behind a link is written there.
    const std::string Kept = Dir.Path("dotfiles/mimeapps.list");
    fs::create_directories(Dir.Path("dotfiles"));
    fs::rename(MimeApps, Kept);
    fs::create_symlink(Kept, MimeApps);
    ASSERT_TRUE(SetKeyFileValue(FromSystemFileName(MimeApps), "Added Associations", "text/x-new", "a;"));
    EXPECT_TRUE(fs::is_symlink(MimeApps));
    EXPECT_TRUE(ReadFile(Kept) == Defaults + "[Added Associations]\ntext/x-new=a;\n");
}

TEST_F(Shell, MimeAppsListThatCannotBeReadIsNeverReplaced) {
    const std::string MimeApps = Home("config/mimeapps.list");
    const std::string Defaults = "[Default Applications]\ntext/plain=editor.desktop\n";
    for (const fs::perms Mode : {fs::perms::none, fs::perms::owner_write}) {
        SCOPED_TRACE(int(Mode));
        WriteFile(MimeApps, Defaults, Mode);
        ASSERT_TRUE(kvtest::AsOrdinaryUser([&] {
            const int Fd = ::open(MimeApps.c_str(), O_RDONLY | O_CLOEXEC);
            if (Fd >= 0)
                ::close(Fd);
            return Fd < 0;
        })) << "the list must be unreadable to its user";
        EXPECT_FALSE(kvtest::AsOrdinaryUser([&] {
            return SetKeyFileValue(FromSystemFileName(MimeApps), "Added Associations", "text/x-new", "a;");
        }));
        EXPECT_EQ(fs::status(MimeApps).permissions(), Mode);
        EXPECT_EQ(ReadFile(MimeApps), Defaults);
        EXPECT_EQ(std::distance(fs::directory_iterator(Home("config")), {}), 1) << "nothing left beside it";
    }
}

TEST_F(Shell, ProgramIconIsReplacedWholeAndNeverWrittenThroughALink) {
    const AnsiString Program = FromSystemFileName(Dir.Path("Prog/Kestrovane"));
    const std::string Icon = Home("data/icons/hicolor/48x48/apps/kestrovane.png");
    const std::string Png(20000, 'p');
    // A link at the icon's name: the link is replaced, what it leads to stays.
    const std::string Mine = Dir.Path("mine.png");
    WriteFile(Mine, "the user's own");
    fs::create_directories(fs::path(Icon).parent_path());
    fs::create_symlink(Mine, Icon);
    ASSERT_TRUE(InstallProgramIcon(Program, 48, "new icon"));
    EXPECT_EQ(ReadFile(Mine), "the user's own");
    EXPECT_FALSE(fs::is_symlink(Icon));
    EXPECT_EQ(ReadFile(Icon), "new icon");
    // A write that fails leaves the earlier icon whole.
    {
        const kvtest::FileSizeLimit DiskFull(Png.size() / 2);
        EXPECT_FALSE(InstallProgramIcon(Program, 48, Png));
    }
    EXPECT_TRUE(ReadFile(Icon) == "new icon") << ReadFile(Icon).size() << " bytes";
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(Icon).parent_path()), {}), 1)
        << "nothing left beside it";
}

TEST_F(Shell, FileTypeOfAProgramWithMarkupInItsName) {
    // "ü" is one byte in the program's texts, two in the file name and in the package.
    const std::string Program = Dir.Path("Tom & Jerry's <\"best\"> Pr\xC3\xBC"
                                         "fer.exe");
    WriteFile(Program, "#!/bin/sh\n", Executable);
    ASSERT_TRUE(RegisterFileAssociation(FromSystemFileName(Program), "pro"));
    EXPECT_NE(ReadFile(Home("data/mime/globs2"))
                  .find("application/x-tom&jerry's<\"best\">pr\xC3\xBC"
                        "fer-pro:*.pro\n"),
              std::string::npos);
}

// A refresh that did not happen is told and fails its step, also when the tool is there but cannot start;
// a tool that is not there has no database to refresh.
TEST_F(Shell, HelperToolThatFailsFailsItsStepAndIsTold) {
    const std::string Program = Dir.Path("Prog/Kestrovane");
    WriteFile(Program, "#!/bin/sh\n", Executable);
    WriteFile(Dir.Path("src/arial.ttf"), "font bytes");
    const struct {
        const char* Name;
        const char* Interpreter;
        const char* Script; // of both tools; nullptr: neither is there
        fs::perms Mode;
        const char* Ending; // of their message
    } Cases[] = {
        {"exit code", "/bin/sh", "exit 3", Executable, "ended with exit code 3."},
        {"signal", "/bin/sh", "kill -KILL $$", Executable, "was ended by a signal."},
        {"not executable", "/bin/sh", "exit 0", fs::perms::owner_read | fs::perms::owner_write,
         "could not be started: Permission denied."},
        {"interpreter missing", "/nonexistent/kv-interpreter", "exit 0", Executable,
         "could not be started: No such file or directory (its interpreter or loader is missing)."},
        {"missing", "/bin/sh", nullptr, Executable, nullptr},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::remove_all(Dir.Path("bin"));
        fs::remove_all(Home(""));
        fs::create_directories(Dir.Path("bin"));
        for (const char* Tool : {"fc-cache", "update-mime-database"})
            if (C.Script)
                WriteFile(Dir.Path(std::string("bin/") + Tool),
                          std::string("#!") + C.Interpreter + "\n" + C.Script + "\n", C.Mode);
        // Only the stand-ins: a tool that is not among them is not there at all.
        const kvtest::ScopedEnv OnlyStandIns("PATH", Dir.Path("bin"));
        kvtest::MessageBoxRecorder Boxes;
        const bool Font = InstallFont(FromSystemFileName(Dir.Path("src/arial.ttf")));
        const bool Type = RegisterFileAssociation(FromSystemFileName(Program), "pro");
        std::vector<AnsiString> Messages;
        for (const auto& Box : Boxes.Boxes)
            Messages.push_back(Box.Text);
        EXPECT_EQ(ReadFile(Home("data/fonts/arial.ttf")), "font bytes");
        if (!C.Script) {
            EXPECT_TRUE(Font);
            EXPECT_TRUE(Type);
            EXPECT_TRUE(Messages.empty());
            continue;
        }
        EXPECT_FALSE(Font);
        EXPECT_FALSE(Type);
        EXPECT_EQ(Messages,
                  (std::vector<AnsiString>{
                      "ERROR: unable to install the font\r\narial.ttf\r\nfc-cache " + AnsiString(C.Ending),
                      "ERROR: unable to register the file type\r\n*.pro\r\nupdate-mime-database " +
                          AnsiString(C.Ending)}));
        // The type is not made the default of anything.
        EXPECT_FALSE(fs::exists(Home("config/mimeapps.list")));
    }
}

TEST_F(Shell, HelperToolThatDoesNotFinishFailsItsStepAtTheDeadline) {
    // Each stand-in leaves a child of its own running, which must not outlive it.
    for (const char* Tool : {"fc-cache", "update-mime-database"})
        WriteFile(Dir.Path(std::string("bin/") + Tool),
                  "#!/bin/sh\nsleep 600 &\necho $! > '" + Dir.Path(std::string(Tool) + ".child") +
                      "'\nwait\n",
                  Executable);
    const std::string Program = Dir.Path("Prog/Kestrovane");
    WriteFile(Program, "#!/bin/sh\n", Executable);
    WriteFile(Dir.Path("src/arial.ttf"), "font bytes");

    kvtest::MessageBoxRecorder Boxes;
    const auto Start = std::chrono::steady_clock::now();
    {
        const kvtest::FastEventLoop Fast;
        EXPECT_FALSE(InstallFont(FromSystemFileName(Dir.Path("src/arial.ttf"))));
        EXPECT_FALSE(RegisterFileAssociation(FromSystemFileName(Program), "pro"));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(10));
    ASSERT_EQ(Boxes.Boxes.size(), 2u);
    EXPECT_EQ(
        Boxes.Boxes[0].Text,
        "ERROR: unable to install the font\r\narial.ttf\r\nfc-cache did not finish within 120 seconds.");
    EXPECT_EQ(Boxes.Boxes[1].Text, "ERROR: unable to register the file type\r\n*.pro\r\n"
                                   "update-mime-database did not finish within 120 seconds.");
    // The type is not made the default of anything.
    EXPECT_FALSE(fs::exists(Home("config/mimeapps.list")));
    for (const char* Tool : {"fc-cache", "update-mime-database"}) {
        SCOPED_TRACE(Tool);
        EXPECT_TRUE(kvtest::HasEnded(std::stoi(ReadFile(Dir.Path(std::string(Tool) + ".child")))));
    }
}

} // namespace
