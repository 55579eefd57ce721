// The reader's dialogs: choosing the archive and the destination folder; and its busy cursor.
#include "framework/Forms.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"
#include "ziparchive/UnZip.h"
#include "ziparchive/support/TestZip.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// These tests share no state of their own; the fixture class adds nothing to GuiTest and only
// gives the tests a suite name.
class ReaderDialogs : public kvtest::GuiTest {};

} // namespace

TEST_F(ReaderDialogs, ANameEndingInAQuestionMarkIsChosenInTheOpenDialog) {
    kvtest::TempDir dir;
    const std::string archive = dir.Path("chosen.zip");
    ziptest::WriteFile(archive, ziptest::BuildZip({{.Name = "a.txt", .Data = "alpha"}}));
    TUnZip zip;
    {
        // The answer object lives only inside this block, so the cancelled dialog further down
        // gets its own answer instead of this one.
        kvtest::FileDialogAnswer answer(archive);
        zip.SetZipName(dir.Root() + "/?");
        EXPECT_EQ(answer.Title(), "Open a Zip File");
        EXPECT_EQ(answer.Filters(),
                  (std::vector<AnsiString>{"Zip Files (*.ZIP) (*.zip)", "SFX Files (*.EXE) (*.exe)",
                                           "Jar Files (*.JAR) (*.jar)", "All Files (*.*) (*.*)"}));
    }
    EXPECT_EQ(zip.GetZipName(), archive);
    zip.ReadZip();
    EXPECT_EQ(zip.GetCount(), 1);

    kvtest::FileDialogAnswer cancel("");
    // FAIL() directly after the call turns a normal return into a test failure. Only an
    // EUserCanceled with this exact message passes, and the name is then compared with the archive
    // chosen earlier.
    try {
        zip.SetZipName("?");
        FAIL();
    } catch (const EUserCanceled& e) {
        EXPECT_EQ(e.Message, "User canceled setting zip file name.");
    }
    EXPECT_EQ(zip.GetZipName(), archive) << "the archive stays when the choice is cancelled";
}

TEST_F(ReaderDialogs, AQuestionMarkForTheDestinationOpensTheFolderDialog) {
    kvtest::TempDir dir;
    std::filesystem::create_directory(dir.Path("target"));
    TUnZip zip;
    zip.SetDestDir(dir.Root());
    {
        kvtest::FileDialogAnswer answer(dir.Path("target"));
        // A bare "?" replaces the folder set just before, so DestDir() must change from the root
        // to "target". The cancelled dialog below must then leave "target" in place.
        zip.SetDestDir("?");
    }
    EXPECT_EQ(zip.DestDir(), dir.Path("target"));

    kvtest::FileDialogAnswer cancel("");
    try {
        zip.SetDestDir("?");
        FAIL();
    } catch (const EUserCanceled& e) {
        EXPECT_EQ(e.Message, "User canceled Set Desination Directory");
    }
    EXPECT_EQ(zip.DestDir(), dir.Path("target"));
}

TEST_F(ReaderDialogs, TheHourglassShowsWhileTheDirectoryIsReadAndTheCursorBeforeComesBack) {
    kvtest::TempDir dir;
    const std::vector<ziptest::TTestMember> members = {{.Name = "a.txt", .Data = "alpha"},
                                                       {.Name = "b.txt", .Data = "beta"}};
    const struct {
        const char* Name;
        bool EndRecord;
        std::vector<TIncompleteZipMode> Answers; // one per question; the last one repeats
        int Count;                               // -1: the read raises
    } cases[] = {
        {"readable", true, {}, 2},
        {"recovered from the local headers", false, {izAssumeBad}, 2},
        {"not a zip", false, {izAssumeNotAZip}, -1},
        {"asked again after an incomplete archive", false, {izAssumeMulti, izAssumeNotAZip}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string archive = dir.Path("a.zip");
        ziptest::WriteFile(archive, ziptest::BuildZip(members, {.OmitEnd = !c.EndRecord}));
        TUnZip zip;
        zip.SetZipName(archive);
        std::vector<TCursor> shown;
        // The cursor is recorded before the answer is picked, so shown.size() is the number of the
        // current question. In the last case question 1 takes index 0, izAssumeMulti, and question
        // 2 takes index 1, izAssumeNotAZip.
        zip.OnInCompleteZip = [&](TObject*, TIncompleteZipMode& Mode) {
            shown.push_back(Screen->Cursor());
            Mode = c.Answers[std::min(shown.size(), c.Answers.size()) - 1];
        };
        // A cursor other than the default is set first, so a reader that merely reset the cursor
        // to crDefault would fail the check after the read.
        Screen->SetCursor(crHandPoint);
        try {
            zip.ReadZip();
            EXPECT_EQ(zip.GetCount(), c.Count);
        } catch (const Exception&) {
            // A raising case passes only here: had ReadZip returned, the count would have been
            // compared with -1 and failed.
            EXPECT_EQ(c.Count, -1);
        }
        EXPECT_EQ(Screen->Cursor(), crHandPoint);
        EXPECT_EQ(shown.size(), c.Answers.size());
        for (TCursor cursor : shown)
            EXPECT_EQ(cursor, crHourGlass);
    }
    // Screen outlives this test, so the cursor is put back for whatever runs next.
    Screen->SetCursor(crDefault);
}
