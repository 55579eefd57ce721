// The installation journal on its own: what it puts back, what it removes, and what it never touches.
#include "setup/InstallJournal.h"

#include "rtl/FileUtils.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using kvtest::ReadFile;
using kvtest::WriteFile;

class Journal : public testing::Test {
protected:
    Journal() {
        WriteFile(Path("app/program"), "earlier program");
        fs::permissions(Path("app/program"), fs::perms(0640));
    }
    std::string Path(const std::string& Name) const { return Dir.Path(Name); }
    AnsiString Name(const std::string& Name) const { return FromSystemFileName(Path(Name)); }
    // Writes the file as the reader does: a new file moved over the old one.
    void Replace(const std::string& Name, const std::string& Content) {
        WriteFile(Path(Name) + ".new", Content);
        fs::rename(Path(Name) + ".new", Path(Name));
    }
    void Run(TInstallJournal& J) {
        ASSERT_TRUE(J.NoteFile(Name("app/program")));
        Replace("app/program", "next program");
        // Noted again under another spelling: still the earlier file that comes back.
        ASSERT_TRUE(J.NoteFile(Name("app//./program")));
        Replace("app/program", "next program, written twice");
        J.NoteFolder(Name("app/Docs/IT/"));
        ASSERT_TRUE(J.NoteFile(Name("app/Docs/IT/guida.txt")));
        WriteFile(Path("app/Docs/IT/guida.txt"), "guida");
        // Someone else's file in a folder that the run made.
        WriteFile(Path("app/Docs/notes.txt"), "not the run's");
    }

    kvtest::TempDir Dir;
};

TEST_F(Journal, RollbackRestoresAndRemovesOnlyWhatTheRunMade) {
    {
        TInstallJournal J;
        Run(J);
        J.Rollback();
    }
    EXPECT_EQ(ReadFile(Path("app/program")), "earlier program");
    EXPECT_EQ(fs::status(Path("app/program")).permissions(), fs::perms(0640));
    EXPECT_FALSE(fs::exists(Path("app/Docs/IT")));
    EXPECT_EQ(ReadFile(Path("app/Docs/notes.txt")), "not the run's");
    std::vector<std::string> Left;
    for (const auto& Entry : fs::recursive_directory_iterator(Path("app")))
        Left.push_back(fs::relative(Entry.path(), Path("app")).string());
    std::sort(Left.begin(), Left.end());
    EXPECT_EQ(Left, (std::vector<std::string>{"Docs", "Docs/notes.txt", "program"}));
}

TEST_F(Journal, CommitKeepsTheNewFilesAndDropsWhatWasKeptAside) {
    {
        TInstallJournal J;
        Run(J);
        J.Commit();
    }
    EXPECT_EQ(ReadFile(Path("app/program")), "next program, written twice");
    EXPECT_EQ(ReadFile(Path("app/Docs/IT/guida.txt")), "guida");
    for (const auto& Entry : fs::recursive_directory_iterator(Path("app")))
        EXPECT_EQ(Entry.path().string().find(".kept-"), std::string::npos) << Entry.path();
}

TEST_F(Journal, AFileNeverWrittenOverComesBackWithoutItsTwin) {
    {
        // Noted, then the run fails before writing it: the kept link is the very same file.
        TInstallJournal J;
        ASSERT_TRUE(J.NoteFile(Name("app/program")));
        fs::permissions(Path("app/program"), fs::perms(0644));
    }
    EXPECT_EQ(ReadFile(Path("app/program")), "earlier program");
    EXPECT_EQ(fs::status(Path("app/program")).permissions(), fs::perms(0640));
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("app")), {}), 1);
}

} // namespace
