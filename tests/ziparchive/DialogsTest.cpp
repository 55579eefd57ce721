// The reader's dialogs: choosing the archive and the destination folder.
#include "support/GuiHarness.h"
#include "support/TempDir.h"
#include "ziparchive/UnZip.h"
#include "ziparchive/support/TestZip.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ReaderDialogs : public kvtest::GuiTest {};

} // namespace

TEST_F(ReaderDialogs, ANameEndingInAQuestionMarkIsChosenInTheOpenDialog) {
    kvtest::TempDir dir;
    const std::string archive = dir.Path("chosen.zip");
    ziptest::WriteFile(archive, ziptest::BuildZip({{.Name = "a.txt", .Data = "alpha"}}));
    TUnZip zip;
    {
        kvtest::FileDialogAnswer answer(archive);
        zip.SetZipName(dir.Root() + "/?");
        EXPECT_EQ(answer.Title(), "Open a Zip File");
        EXPECT_EQ(answer.Filters(),
                  (std::vector<AnsiString>{"Zip Files (*.ZIP) (*.zip)", "SFX Files (*.EXE) (*.exe)",
                                           "Jar Files (*.JAR) (*.jar)", "All Files (*.*) (*.*)"}));
    }
    EXPECT_EQ(zip.ZipName(), archive);
    zip.ReadZip();
    EXPECT_EQ(zip.GetCount(), 1);

    kvtest::FileDialogAnswer cancel("");
    try {
        zip.SetZipName("?");
        FAIL();
    } catch (const EUserCanceled& e) {
        EXPECT_EQ(e.Message, "User canceled setting zip file name.");
    }
    EXPECT_EQ(zip.ZipName(), archive) << "the archive stays when the choice is cancelled";
}

TEST_F(ReaderDialogs, AQuestionMarkForTheDestinationOpensTheFolderDialog) {
    kvtest::TempDir dir;
    std::filesystem::create_directory(dir.Path("target"));
    TUnZip zip;
    zip.SetDestDir(dir.Root());
    {
        kvtest::FileDialogAnswer answer(dir.Path("target"));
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
