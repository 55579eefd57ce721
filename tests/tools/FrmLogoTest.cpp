/*
 * Drives the logo window from a source picture to a written GIF, then checks the open file handle
 * that the window leaves in the fixture's Slot. MakeLogo or the Browse button fills that handle,
 * and the Program button must be enabled exactly when it is set. The fixture hands Slot to each
 * window it builds, so the handle outlives the window and the test has to close it. Refused files,
 * failed writes and failed reopening are provoked in turn, to show that picture, label, button and
 * handle stay in step.
 */
#include "tools/FrmLogo.h"

#include "controls/ColorBitBtn.h"
#include "controls/Label3D.h"
#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/ExtCtrls.h"
#include "imaging/ImGIFAnimator.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// The tool whose written logo may fail to open again (the temporary folder emptied meanwhile, or no file
// handle left).
class ReopenedLogoTool : public TfrmLogo {
public:
    using TfrmLogo::TfrmLogo;
    bool OpenFails = false;

protected:
    // Reached after the logo has been written, so a null here stands for a failed reopening of a
    // file that does exist. While OpenFails is false the real opening runs, which lets a test make
    // a good logo first and fail the next one.
    std::FILE* OpenWrittenLogo(const AnsiString& Path) override {
        return OpenFails ? nullptr : TfrmLogo::OpenWrittenLogo(Path);
    }
};

class LogoTool : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Tool = std::make_unique<ReopenedLogoTool>(nullptr, Slot);
        TBitmap* Picture = Tool->SourceImage->Picture()->Bitmap();
        Picture->SetSize(60, 36);
        Picture->Canvas()->Brush()->SetColor(clWhite);
        // A plain white 60 x 36 bitmap is enough for MakeLogo; the first test expects it enlarged
        // five times each way, to 300 x 180.
        Picture->Canvas()->FillRect(TRect{0, 0, 60, 36});
    }
    void TearDown() override {
        // The window goes before the handle it shares is closed, and both before the harness is
        // torn down. Slot is null here when the logo was erased or refused.
        Tool.reset();
        if (Slot)
            std::fclose(Slot);
        GuiTest::TearDown();
    }

    // Declared first, so destroyed last: the folder is removed only after TearDown has closed the
    // logo inside it.
    kvtest::TempDir Dir;
    std::FILE* Slot = nullptr;
    std::unique_ptr<ReopenedLogoTool> Tool;
};

TEST_F(LogoTool, AWrittenLogoIsShownAndOpenedForProgramming) {
    EXPECT_FALSE(Tool->cmdProgram->Enabled());
    ASSERT_TRUE(Tool->MakeLogo(Dir.Path("TempLogo.gif")));
    ASSERT_NE(Slot, nullptr);
    EXPECT_TRUE(Tool->cmdProgram->Enabled());
    ASSERT_NE(Tool->GifImage->Image(), nullptr);
    EXPECT_EQ(Tool->GifImage->Image()->Width(), 300);
    EXPECT_EQ(Tool->GifImage->Image()->Height(), 180);
    // Seeking to the end makes ftell give the length seen through the handle; matching the size on
    // disk shows that the slot holds the whole written file.
    std::fseek(Slot, 0, SEEK_END);
    EXPECT_EQ(std::ftell(Slot), static_cast<long>(std::filesystem::file_size(Dir.Path("TempLogo.gif"))));

    Tool->Show();
    kvtest::Click(Tool.get(), "cmdProgram");
    EXPECT_EQ(Tool->ProgramLogo, 1);
    EXPECT_NE(Slot, nullptr) << "the logo stays open for the run";
}

// The logo of a chosen picture is written in a folder of the window's own, readable by its owner only, never
// at a fixed name in the shared temporary folder; the folder goes with the window, while the logo left open
// for the run stays readable.
TEST_F(LogoTool, AChosenPictureIsWrittenInAPrivateFolderThatGoesWithTheWindow) {
    namespace fs = std::filesystem;
    // SetUp built the window before TMPDIR pointed here, so the single entry counted below has to
    // be created when the picture is chosen, not with the window.
    kvtest::ScopedEnv Shared{"TMPDIR", Dir.Root()};
    Tool->Show();
    {
        kvtest::FileDialogAnswer Answer(KV_SOURCE_DIR "/tests/fixtures/bmp/pillow-32bit.bmp");
        kvtest::Click(Tool.get(), "cmdBrowseFile");
    }
    ASSERT_NE(Slot, nullptr);
    const std::vector<fs::path> Entries{fs::directory_iterator(Dir.Root()), fs::directory_iterator()};
    ASSERT_EQ(Entries.size(), 1u);
    const fs::path Private = Entries[0];
    ASSERT_TRUE(fs::is_directory(Private)) << Private;
    // The mask drops the set-id and sticky bits, which a folder may inherit from its parent, and
    // leaves the nine permission bits to compare with 0700.
    EXPECT_EQ(fs::status(Private).permissions() & fs::perms::all, fs::perms::owner_all);
    // Taken now because the path is gone after the reset; the open handle still reaches the data,
    // as an unlinked file lives until its last handle closes.
    const auto Size = fs::file_size(Private / "TempLogo.gif");

    Tool.reset();
    EXPECT_FALSE(fs::exists(Private));
    std::fseek(Slot, 0, SEEK_END);
    EXPECT_EQ(std::ftell(Slot), long(Size));
    std::rewind(Slot);
    char Signature[6] = {};
    EXPECT_EQ(std::fread(Signature, 1, 6, Slot), 6u);
    EXPECT_EQ(std::string(Signature, 6), "GIF87a");
}

// A chosen file that gives no logo (it cannot be loaded, it is not a bitmap, or its logo cannot be read back)
// leaves the window showing what Program sends: the logo chosen before, its file and its pictures, or none.
TEST_F(LogoTool, AChosenFileThatGivesNoLogoLeavesTheWindowOnTheLogoInTheSlot) {
    kvtest::ScopedEnv Shared{"TMPDIR", Dir.Root()};
    kvtest::WriteFile(Dir.Path("broken.bmp"), "BM and nothing of a bitmap");
    const AnsiString Good = KV_SOURCE_DIR "/tests/fixtures/bmp/pillow-32bit.bmp";
    // The first two refusals come before the old logo is given up, so it stays. The third fails
    // after the new logo is written, when the slot has already been emptied, hence KeepsSlot is
    // false.
    const struct {
        const char* Name;
        AnsiString File;
        bool OpenFails;
        const char* Message; // how it begins
        bool KeepsSlot;      // the logo chosen before stays
    } Refusals[] = {
        {"cannot be loaded", Dir.Path("broken.bmp"), false, "Bitmap image is not valid.", true},
        {"not a bitmap", KV_SOURCE_DIR "/data/pictures/flags/gb.gif", false, "The logo must be a bitmap",
         true},
        {"read back fails", Good, true, "The logo cannot be read back from ", false},
    };
    int Renders = 0;
    // The counter gives every pair of renders its own names. A round after a good logo takes three
    // pairs and one without takes two, so the three refusals end at 15.
    const auto Pictures = [&] {
        const std::string Name = "LogoTool-refused-" + std::to_string(++Renders);
        return std::make_pair(kvtest::RenderToPng(Tool->SourceImage, Name + "-source").Pixels,
                              kvtest::RenderToPng(Tool->GifImage, Name + "-effective").Pixels);
    };
    for (const auto& R : Refusals)
        for (const bool GoodFirst : {true, false}) {
            SCOPED_TRACE(std::string(R.Name) + (GoodFirst ? ", after a good logo" : ", with no logo yet"));
            // A fresh window for each round, without the white picture from SetUp, so that Empty
            // shows a window where nothing was chosen.
            Tool = std::make_unique<ReopenedLogoTool>(nullptr, Slot);
            Tool->Show();
            const auto Empty = Pictures();
            AnsiString Named = "No file selected";
            auto Held = Empty;
            if (GoodFirst) {
                kvtest::FileDialogAnswer Answer(Good);
                kvtest::Click(Tool.get(), "cmdBrowseFile");
                Named = Tool->lbl3dLogoFile->Caption();
                ASSERT_NE(Named.find("pillow-32bit.bmp"), std::string::npos) << Named;
                Held = Pictures();
                // Without this difference the later comparison could not tell a kept logo from a
                // cleared one.
                ASSERT_NE(Held, Empty);
            }
            // Set only after the good logo, whose own reopening must succeed.
            Tool->OpenFails = R.OpenFails;
            {
                kvtest::FileDialogAnswer Answer(R.File);
                kvtest::MessageBoxRecorder Boxes;
                kvtest::Click(Tool.get(), "cmdBrowseFile");
                ASSERT_EQ(Boxes.Boxes.size(), 1u);
                EXPECT_TRUE(Boxes.Boxes[0].Text.starts_with(R.Message)) << Boxes.Boxes[0].Text;
            }
            // For example, "not a bitmap" after a good logo gives true and expects Named and Held;
            // "read back fails" after a good logo gives false and expects the empty window, as
            // does every round with no logo yet.
            const bool Kept = GoodFirst && R.KeepsSlot;
            EXPECT_EQ(Tool->lbl3dLogoFile->Caption(), Kept ? Named : AnsiString("No file selected"));
            EXPECT_TRUE(Pictures() == (Kept ? Held : Empty)) << "the pictures are not those of the slot";
            EXPECT_EQ(Tool->cmdProgram->Enabled(), Kept);
            EXPECT_EQ(Slot != nullptr, Kept);
            Tool.reset();
            if (Slot)
                std::fclose(Slot);
            // The next window must start with an empty slot, and TearDown would otherwise close
            // the same handle twice.
            Slot = nullptr;
        }
}

TEST_F(LogoTool, AFailedWriteLeavesNoLogoAndProgramOff) {
    // A good logo comes first, so the null slot and disabled button below prove that the failed
    // write cleared them.
    ASSERT_TRUE(Tool->MakeLogo(Dir.Path("TempLogo.gif")));
    kvtest::DialogAnswer Box("OK");
    EXPECT_FALSE(Tool->MakeLogo(Dir.Path("missing/TempLogo.gif")));
    EXPECT_NE(Box.Text().find("missing/TempLogo.gif"), std::string::npos) << Box.Text();
    EXPECT_EQ(Slot, nullptr);
    EXPECT_FALSE(Tool->cmdProgram->Enabled());
    EXPECT_FALSE(std::filesystem::exists(Dir.Path("missing")));
}

// Program with no logo in the slot would erase the tester's logo instead of writing the new one.
TEST_F(LogoTool, ALogoThatCannotBeOpenedAgainIsRefusedAndProgramOff) {
    ASSERT_TRUE(Tool->MakeLogo(Dir.Path("TempLogo.gif")));
    ASSERT_TRUE(Tool->cmdProgram->Enabled());
    Tool->OpenFails = true;
    kvtest::DialogAnswer Box("OK");
    // The same path as before, so writing succeeds and only the reopening fails.
    EXPECT_FALSE(Tool->MakeLogo(Dir.Path("TempLogo.gif")));
    EXPECT_NE(Box.Text().find("TempLogo.gif"), std::string::npos) << Box.Text();
    EXPECT_EQ(Slot, nullptr);
    EXPECT_FALSE(Tool->cmdProgram->Enabled());
}

TEST_F(LogoTool, EraseGivesUpTheLogo) {
    Tool->Show();
    kvtest::Click(Tool.get(), "cmdErase");
    EXPECT_EQ(Tool->EraseLogo, 1) << "also without a chosen file";
    ASSERT_TRUE(Tool->MakeLogo(Dir.Path("TempLogo.gif")));
    // Shown again because the Erase click closes the window, as the last check confirms.
    Tool->Show();
    kvtest::Click(Tool.get(), "cmdErase");
    EXPECT_EQ(Slot, nullptr);
    EXPECT_EQ(Tool->ProgramLogo, 0);
    EXPECT_FALSE(Tool->Visible());
}

TEST_F(LogoTool, OnlyABitmapBecomesALogo) {
    Tool->SourceImage->Picture()->LoadFromFile(KV_SOURCE_DIR "/data/pictures/flags/gb.gif");
    // A picture of the wrong kind throws, unlike a failed write, which shows a box and returns
    // false; nothing may have been written by then.
    EXPECT_THROW(Tool->MakeLogo(Dir.Path("TempLogo.gif")), Exception);
    EXPECT_FALSE(std::filesystem::exists(Dir.Path("TempLogo.gif")));
    EXPECT_FALSE(Tool->cmdProgram->Enabled());
}

} // namespace
