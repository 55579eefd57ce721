// The exit dialog: its answer as the caller reads it, and the pictures that follow the pointer.
#include "setup/FrmExit.h"

#include "controls/ColorBitBtn.h"
#include "framework/ExtCtrls.h"
#include "imaging/ImGIFAnimator.h"
#include "personalisation/Personalizzazione.h"
#include "setup/HoverPictures.h"
#include "setup/TextFonts.h"
#include "support/GuiHarness.h"
#include "support/PointerInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives every test a fresh dialog built on its own personalisation. The global pers points into
// the fixture, so it is set before the dialog is constructed and cleared only after the dialog is
// gone.
class ExitDialog : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        Pers.Titolo = "Kestrovane Setup 5.470";
        pers = &Pers;
        Dialog = std::make_unique<TfrmExit>(nullptr);
    }
    void TearDown() override {
        // The dialog goes first, while pers still points at Pers and before the base fixture is
        // torn down.
        Dialog.reset();
        pers = nullptr;
        kvtest::GuiTest::TearDown();
    }
    // The pointer onto a button, or onto the dialog beside the buttons.
    void Move(TControl* Control) {
        if (Control == Dialog.get())
            kvtest::MovePointer(Control, 5, Dialog->ClientHeight() - 5);
        else
            kvtest::MovePointer(Control);
    }
    // Lets the timer run for a few of its steps.
    static void Pause() {
        // The condition never holds, so the wait runs to its limit of 500, about five of the
        // timer's intervals of 100.
        kvtest::WaitUntil([] { return false; }, 500);
    }

    TPersonalizzazione Pers;
    std::unique_ptr<TfrmExit> Dialog;
};

TEST_F(ExitDialog, ShowsTheTitleAndTheExitPictureAtRest) {
    EXPECT_EQ(Dialog->Caption(), "Kestrovane Setup 5.470");
    EXPECT_EQ(Dialog->ClientWidth(), 384);
    EXPECT_EQ(Dialog->ClientHeight(), 236);
    // Exit rests on frame 1, whereas Resume rests on frame 0. With 16 frames, Exit's last index is
    // 15, the one the later tests wait for.
    EXPECT_EQ(Dialog->ExitAnim->FrameIndex(), 1);
    EXPECT_EQ(Dialog->ResumeAnim->Image()->Count(), 3);
    EXPECT_EQ(Dialog->ExitAnim->Image()->Count(), 16);
    EXPECT_FALSE(Dialog->ExitAnim->Animate());
}

TEST_F(ExitDialog, WritesInPlainArial) {
    const auto Fonts = setuptest::TextFonts(Dialog.get());
    // Without this check an empty result would pass, as the loop below would compare nothing.
    EXPECT_TRUE(Fonts.contains("cmdResume") && Fonts.contains("cmdExit"));
    for (const auto& [Name, Font] : Fonts)
        EXPECT_EQ(Font, "Arial 13") << Name;
}

TEST_F(ExitDialog, OnlyTheExitButtonAnswersExit) {
    const struct {
        const char* Name;
        std::function<void(TCustomForm*)> Answer;
        bool Exit;
    } Cases[] = {
        {"Exit button", [](TCustomForm* F) { kvtest::Click(F, "cmdExit"); }, true},
        {"Resume button", [](TCustomForm* F) { kvtest::Click(F, "cmdResume"); }, false},
        {"close box", [](TCustomForm* F) { kvtest::ClickCloseBox(F); }, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A new dialog for each case, so that no answer carries over from the case before.
        Dialog = std::make_unique<TfrmExit>(nullptr);
        EXPECT_EQ(frmExit, nullptr);
        TfrmExit* Shown = nullptr;
        // Set up before ShowModal, which returns only once the dialog has been answered. The
        // global is copied inside the handler because it is null again afterwards.
        kvtest::ModalAnswer Answer("TfrmExit", [&](TCustomForm* F) {
            Shown = frmExit;
            C.Answer(F);
        });
        Dialog->ShowModal();
        EXPECT_EQ(Dialog->Exit(), C.Exit);
        EXPECT_EQ(Shown, Dialog.get()) << "the global names the dialog while it is shown";
        EXPECT_EQ(frmExit, nullptr);
    }
}

// The pointer's own events on the shown dialog, and its own timer.
TEST_F(ExitDialog, ExitPicturePlaysOnceAndHoldsUntilThePointerLeaves) {
    Dialog->Show();
    Move(Dialog->cmdExit);
    setuptest::WaitForFrameOrLater(Dialog->ExitAnim, 4);
    setuptest::WaitForFrameOrLater(Dialog->ExitAnim, 15);
    // Resume loops beside it, which shows the timer stepping while Exit holds its last frame; moving on the
    // same button does not start it again.
    Move(Dialog->cmdResume);
    Move(Dialog->cmdExit);
    // Resume has three frames, so four steps take it past its end: from 0 through 1, 2 and 0 to 1.
    setuptest::WaitForSteps(Dialog->ResumeAnim, 4);
    EXPECT_EQ(Dialog->ExitAnim->FrameIndex(), 15);
    Move(Dialog.get());
    // Checked without a wait: leaving the buttons resets both pictures at once, and the pause
    // after it shows that the timer no longer steps them.
    EXPECT_EQ(Dialog->ExitAnim->FrameIndex(), 1);
    EXPECT_EQ(Dialog->ResumeAnim->FrameIndex(), 0);
    Pause();
    EXPECT_EQ(Dialog->ExitAnim->FrameIndex(), 1);
    EXPECT_EQ(Dialog->ResumeAnim->FrameIndex(), 0);
}

TEST_F(ExitDialog, ResumePictureLoopsAndBothRunFromOneButtonStraightToTheOther) {
    Dialog->Show();
    Move(Dialog->cmdResume);
    setuptest::WaitForRestart(Dialog->ResumeAnim);
    Move(Dialog->cmdExit);
    setuptest::WaitForFrameOrLater(Dialog->ExitAnim, 3);
    // Resume's button was left for Exit's, yet its picture must still be stepping.
    setuptest::WaitForSteps(Dialog->ResumeAnim, 3);
    Move(Dialog.get());
    EXPECT_EQ(Dialog->ResumeAnim->FrameIndex(), 0);
    EXPECT_EQ(Dialog->ExitAnim->FrameIndex(), 1);
    Pause();
    EXPECT_EQ(Dialog->ResumeAnim->FrameIndex(), 0);
    EXPECT_EQ(Dialog->ExitAnim->FrameIndex(), 1);
}

TEST_F(ExitDialog, ItsTimerStepsThePicturesWhileItIsShown) {
    kvtest::ModalAnswer Answer("TfrmExit", [this](TCustomForm* F) {
        Move(Dialog->cmdExit);
        // Waiting for exactly 15 is sound because the picture holds that frame. A failed wait must
        // not leave the handler, or the click that ends ShowModal would never come.
        EXPECT_TRUE(kvtest::WaitUntil([this] { return Dialog->ExitAnim->FrameIndex() == 15; }));
        kvtest::Click(F, "cmdResume");
    });
    Dialog->ShowModal();
    EXPECT_EQ(Dialog->AnimazioneTimer->Interval(), 100u);
}

} // namespace
