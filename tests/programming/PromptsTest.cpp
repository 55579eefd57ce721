/*
 * Drives the four windows that talk to the operator during programming: the player of instruction
 * steps, the device prompt with its pages, the connection choice and the list choice. Where a call
 * blocks until the window is answered, a ModalAnswer is set up first; its callback presses the
 * buttons while the window is open, and the return value and the variable the window writes to are
 * checked afterwards. The step timer's handler is mostly called directly, so the tests need not
 * wait out its intervals.
 */
#include "programming/FrmLista.h"
#include "programming/FrmSelOpts.h"
#include "programming/FrmTipo.h"
#include "programming/PopUp1.h"

#include "controls/ColorBitBtn.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "rtl/Strings.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace {

class Prompts : public kvtest::GuiTest {};

TEST_F(Prompts, InstructionStepsPlayOneByOneAndRepeat) {
    TPopUp1 Window(nullptr);
    // Each number below PictureCount leads to its own image object, but those above 28 hold an
    // empty picture. A non-null result thus does not mean that there is something to see.
    for (int N = 0; N < TPopUp1::PictureCount; ++N) {
        TImage* Picture = nullptr;
        Window.GetImage(static_cast<std::uint8_t>(N), Picture);
        ASSERT_EQ(Picture, Window.Images[N]);
        EXPECT_EQ(Picture->Picture()->Width() > 0, N <= 28) << N;
    }

    TImage* Picture = nullptr;
    // Unknown numbers end in two ways: 36 sets the pointer to null, while 200 leaves it as it was.
    // A caller therefore has to initialize the pointer before it asks.
    Window.GetImage(36, Picture);
    EXPECT_EQ(Picture, nullptr);
    Window.GetImage(5, Picture);
    EXPECT_EQ(Picture, Window.Images[5]);
    Window.GetImage(200, Picture);
    EXPECT_EQ(Picture, Window.Images[5]) << "a number beyond the store leaves the picture";

    Window.Steps[0] = {Window.Images[3], "first"};
    Window.Steps[1] = {Window.Images[4], "second"};
    // Each step takes one tick, and one more tick ends the play: two steps need three ticks, and
    // no steps end at the first.
    const struct {
        int StepCount;
        std::vector<const char*> Shown; // one text per tick until Repeat is enabled
    } Cases[] = {{0, {}}, {1, {"first"}}, {2, {"first", "second"}}};
    for (const auto& C : Cases) {
        Window.StepCount = C.StepCount;
        Window.CurrentStep = 0;
        Window.Action->SetCaption("");
        Window.Repeat->SetEnabled(true);
        // A play starts with a short interval of 50 ms, so that the first step appears almost at
        // once; showing a step sets the interval to 2500, the time it stays.
        Window.Timer1->SetInterval(50);
        Window.Timer1->SetEnabled(true);
        for (const char* Text : C.Shown) {
            Window.Timer1Timer(nullptr);
            EXPECT_EQ(Window.Action->Caption(), Text);
            EXPECT_FALSE(Window.Repeat->Enabled());
            EXPECT_EQ(Window.Timer1->Interval(), 2500u);
        }
        // The tick after the last step stops the timer and enables Repeat, which was disabled
        // during the play.
        Window.Timer1Timer(nullptr);
        EXPECT_FALSE(Window.Timer1->Enabled()) << C.StepCount;
        EXPECT_TRUE(Window.Repeat->Enabled()) << C.StepCount;
    }
    // After the last case the picture shown is that of step two, and the closing tick has not
    // cleared it. The pictures are compared by width.
    EXPECT_EQ(Window.Image->Picture()->Width(), Window.Images[4]->Picture()->Width());

    // Repeat has to undo what a finished play leaves behind: it returns to step 0, restores the
    // short interval, greys itself out and starts the timer again.
    Window.CurrentStep = 1;
    Window.RepeatClick(nullptr);
    EXPECT_EQ(Window.CurrentStep, 0);
    EXPECT_EQ(Window.Timer1->Interval(), 50u);
    EXPECT_FALSE(Window.Repeat->Enabled());
    EXPECT_TRUE(Window.Timer1->Enabled());
}

TEST_F(Prompts, OnlyOkAnswersTheInstructionsAsOk) {
    TPopUp1 Window(nullptr);
    const std::vector<TInstructionStep> Steps = {{2, "Turn off the device"}, {40, "Turn on the device"}};
    // Each showing starts with OK focused and default, whatever button the previous one was left by, so that
    // a technician's Return never cancels a run.
    const struct {
        const char* How;
        bool Want;
    } Cases[] = {{"OK1", true},    {"close box", false},         {"OK1", true},   {"Cancel1", false},
                 {"Return", true}, {"Return at Cancel1", false}, {"Return", true}};
    for (const auto& C : Cases) {
        kvtest::ModalAnswer Answer("TPopUp1", [&](TCustomForm* Form) {
            // The first text appears with the first tick, after the window is shown. Waiting for
            // it makes sure that the play has begun before the window is answered.
            kvtest::WaitUntil([&] { return !Window.Action->Caption().empty(); });
            EXPECT_EQ(Form->ActiveControl(), Window.OK1) << C.How;
            EXPECT_TRUE(Window.OK1->Default());
            if (std::string(C.How) == "close box") {
                kvtest::ClickCloseBox(Form);
            } else if (std::string(C.How) == "Return at Cancel1") {
                kvtest::PressKey(Form, "Cancel1", VK_RETURN);
            } else if (std::string(C.How) == "Return") {
                // Should Return not answer the window, Cancel1 closes it, so that the test fails
                // on the result instead of hanging in the modal loop.
                kvtest::PressKeyAtFocus(Form, VK_RETURN);
                if (Form->ModalResult() == mrNone)
                    kvtest::Click(Form, "Cancel1");
            } else {
                kvtest::Click(Form, C.How);
            }
        });
        // Without this the text left from the previous round would satisfy the wait in the
        // callback at once.
        Window.Action->SetCaption("");
        EXPECT_EQ(Window.Play(Steps), C.Want) << C.How;
        EXPECT_EQ(Window.StepCount, 2);
        EXPECT_EQ(Window.Steps[1].Picture, nullptr) << "picture 40 does not exist";
        // The second step would come 2500 ms after the first, so the window is answered while the
        // first text still stands.
        EXPECT_EQ(Window.Action->Caption(), "Turn off the device");
        EXPECT_FALSE(Window.Visible());
        Window.Steps[1].Picture = nullptr;
    }
}

// Repeat gives up the focus as it greys out: OK takes it back, shows it, and Return answers OK as before.
TEST_F(Prompts, AfterRepeatOkHasTheFocusAndReturnAnswersOk) {
    const std::vector<TInstructionStep> Steps = {{2, "Turn off the device"}};
    for (const char* How : {"click", "Return", "Space"}) {
        SCOPED_TRACE(How);
        // A window of its own each time: offscreen, a window shown again does not become active.
        TPopUp1 Window(nullptr);
        // The loop ticks by hand until Repeat is enabled; with one step that takes two ticks at
        // most. It also ends when the timer is off, so it cannot spin forever.
        kvtest::ModalAnswer Answer("TPopUp1", [&](TCustomForm* Form) {
            // The steps play to their end; Repeat is then the button to press.
            while (!Window.Repeat->Enabled() && Window.Timer1->Enabled())
                Window.Timer1Timer(Window.Timer1);
            ASSERT_TRUE(Window.Repeat->Enabled());
            if (std::string(How) == "click")
                kvtest::Click(Form, "Repeat");
            else
                kvtest::PressKey(Form, "Repeat", std::string(How) == "Return" ? VK_RETURN : VK_SPACE);
            // Moving the focus may take pending window messages, so these are handled before the
            // focus is checked.
            kvtest::Settle();
            EXPECT_FALSE(Window.Repeat->Enabled());
            EXPECT_EQ(Form->ActiveControl(), Window.OK1);
            EXPECT_TRUE(Window.OK1->Focused());
            kvtest::PressKeyAtFocus(Form, VK_RETURN);
            if (Form->ModalResult() == mrNone)
                kvtest::Click(Form, "Cancel1");
        });
        EXPECT_TRUE(Window.Play(Steps));
        // A true result alone could come from a window that closed by itself; this confirms that
        // the callback ran.
        EXPECT_TRUE(Answer.Answered());
    }
}

TEST_F(Prompts, DevicePromptPagesAndTheirAnswers) {
    TfrmTipo Window(nullptr);
    Window.ShowPage(2);
    EXPECT_FALSE(Window.Visible()) << "no page 2";

    // Closing a page turns a waiting result into an abort, but an answer that already stands is
    // kept: the rows for pages 9 and 10 start with Ok and Abort and end with the same.
    const struct {
        int Page;
        const char* Sheet;
        const char* Press; // nullptr: the close box
        std::uint8_t Before, After;
    } Cases[] = {
        {1, "TabStartVuxlema", "cmd_Annulla", TfrmTipo::ResultWaiting, TfrmTipo::ResultAbort},
        {8, "TabCompactFlash", "ColorBitBtn5", TfrmTipo::ResultWaiting, TfrmTipo::ResultAbort},
        {11, "TabInserMemoryZAQ5300", nullptr, TfrmTipo::ResultWaiting, TfrmTipo::ResultAbort},
        {9, "TabStartJX3500", nullptr, TfrmTipo::ResultOk, TfrmTipo::ResultOk},
        {10, "TabStartZAQ5300", nullptr, TfrmTipo::ResultAbort, TfrmTipo::ResultAbort},
    };
    for (const auto& C : Cases) {
        Window.ShowPage(static_cast<std::uint8_t>(C.Page));
        // Set after ShowPage returns and before the press, as when the program has decided the
        // answer while the page is still up.
        Window.Result = C.Before;
        ASSERT_TRUE(Window.Visible()) << C.Page;
        EXPECT_EQ(Window.PageControl->ActivePage()->Name(), C.Sheet);
        if (C.Press)
            kvtest::Click(&Window, C.Press);
        else
            kvtest::ClickCloseBox(&Window);
        kvtest::Settle();
        EXPECT_EQ(Window.Result, C.After) << C.Page;
        EXPECT_FALSE(Window.Visible()) << C.Page;
    }

    // Page 6 is shown modally: ShowPage returns only once the page is answered. The answer has to
    // be in place before the call, unlike for the pages above, which stay open after ShowPage
    // returns.
    kvtest::ModalAnswer Ok("TfrmTipo", [](TCustomForm* Form) { kvtest::Click(Form, "ColorBitBtn3"); });
    Window.ShowPage(6);
    EXPECT_EQ(Window.Result, TfrmTipo::ResultOk);
    EXPECT_EQ(Window.PageControl->ActivePage()->Name(), "TabStartJX4600");
}

TEST_F(Prompts, DevicePromptAnswersThatNoPageOffers) {
    TfrmTipo Window(nullptr);
    const struct {
        // The handlers are called through member pointers, without pressing a button on the page.
        void (TfrmTipo::*Answer)(TObject*);
        std::uint8_t Result;
    } Cases[] = {
        {&TfrmTipo::cmd_UF1850Click, TfrmTipo::ResultUF1850},
        {&TfrmTipo::cmd_UF1950Click, TfrmTipo::ResultUF1950},
        {&TfrmTipo::cmd_0Click, TfrmTipo::ResultWaiting},
    };
    for (const auto& C : Cases) {
        Window.ShowPage(1);
        Window.Result = TfrmTipo::ResultWaiting;
        // 7 is a marker: cmd_0Click has to set Cleared to 0, and the other two have to leave it
        // alone. As cmd_0Click keeps the result at waiting, Cleared is what tells its answer from
        // none.
        Window.Cleared = 7;
        (Window.*C.Answer)(nullptr);
        kvtest::Settle();
        EXPECT_EQ(Window.Result, C.Result);
        EXPECT_EQ(Window.Cleared, C.Answer == &TfrmTipo::cmd_0Click ? 0 : 7);
        EXPECT_FALSE(Window.Visible());
    }
}

TEST_F(Prompts, BareConnectionChoiceAsksNothingAndWritesNothing) {
    // Built without a place for the answer, so confirming has to work with nowhere to write to.
    TfrmSelOpts Dialog(nullptr);
    EXPECT_EQ(Dialog.Caption(), "");
    EXPECT_EQ(Dialog.lblTitle->Caption(), "");
    EXPECT_EQ(Dialog.RadioGroup->Items()->Count(), 0);
    kvtest::ModalAnswer Answer("TfrmSelOpts",
                               [](TCustomForm* Form) { kvtest::Click(Form, "cmdConfirmButton"); });
    EXPECT_TRUE(Dialog.ShowChoice());
    EXPECT_TRUE(Answer.Answered());
}

TEST_F(Prompts, ConnectionChoiceWritesTheChosenItem) {
    const struct {
        std::int8_t Preselected;
        int Choose; // -1: leave as it is
        const char* Press;
        bool Confirmed;
        std::int8_t Want;
    } Cases[] = {
        {1, -1, "cmdConfirmButton", true, 1},
        {0, 2, "cmdConfirmButton", true, 2},
        {3, -1, "cmdConfirmButton", true, -1},
        {1, 2, "cmdBackButton", false, 1},
    };
    for (const auto& C : Cases) {
        // The dialog gets the address of this variable and writes the answer through it, so the
        // variable has to outlive the dialog.
        std::int8_t Selection = C.Preselected;
        TfrmSelOpts Dialog(&Selection, nullptr, 0);
        ASSERT_EQ(Dialog.RadioGroup->Items()->Count(), 3);
        EXPECT_EQ(Dialog.lblTitle->Caption(), "CONNECTION SELECTION");
        EXPECT_EQ(Dialog.RadioGroup->ItemIndex(), C.Preselected < 3 ? C.Preselected : -1);
        kvtest::ModalAnswer Answer("TfrmSelOpts", [&](TCustomForm* Form) {
            if (C.Choose >= 0)
                Dialog.RadioGroup->SetItemIndex(C.Choose);
            kvtest::Click(Form, C.Press);
        });
        EXPECT_EQ(Dialog.ShowChoice(), C.Confirmed);
        EXPECT_EQ(Selection, C.Want);
    }
}

TEST_F(Prompts, ListChoiceNeedsASelectionUnlessTheListIsEmpty) {
    const struct {
        std::vector<const char*> Items;
        int Choose;
        const char* Press;
        bool Confirmed;
        int Want;
    } Cases[] = {
        {{}, -1, "cmdConfirmButton", true, -1},
        {{"module A", "module B"}, 1, "cmdConfirmButton", true, 1},
        {{"module A", "module B"}, 0, "cmdBackButton", false, -1},
    };
    for (const auto& C : Cases) {
        TStringList Items;
        for (const char* Item : C.Items)
            Items.Add(Item);
        // The constructor overwrites the 7 with -1 before the dialog is shown. Leaving by the back
        // button therefore gives -1, not the caller's old value.
        int Result = 7;
        TfrmLista Dialog(nullptr, &Result, &Items, "Modules");
        EXPECT_EQ(Result, -1);
        EXPECT_EQ(Dialog.lblMx1->Caption(), "Modules");
        kvtest::ModalAnswer Answer("TfrmLista", [&](TCustomForm* Form) {
            EXPECT_EQ(Dialog.lstbxVeicoli->Items()->Count(), static_cast<int>(C.Items.size()));
            // For an empty list the confirm button closes the dialog and ShowChoice returns true
            // with -1, so a caller has to check the index even after a confirmation.
            if (!C.Items.empty()) {
                // Confirm without a choice keeps the dialog open.
                kvtest::Click(Form, "cmdConfirmButton");
                EXPECT_TRUE(Form->Visible());
            }
            if (C.Choose >= 0)
                kvtest::ChooseItem(Form, "lstbxVeicoli", C.Choose);
            kvtest::Click(Form, C.Press);
        });
        EXPECT_EQ(Dialog.ShowChoice(), C.Confirmed);
        EXPECT_EQ(Result, C.Want);
    }
}

TEST_F(Prompts, ListChoiceListsTheEntriesAsItShowsAndAnewWhenItBecomesActive) {
    // The window system makes the shown dialog active when it will, or never while the focus stays in another
    // program: the entries are there as soon as the dialog shows.
    TStringList Items;
    Items.Add("module A");
    Items.Add("module B");
    int Result = 7;
    // The dialog keeps the pointer to Items and reads the list again later, so the list has to
    // outlive it and may still grow.
    TfrmLista Dialog(nullptr, &Result, &Items, "Modules");
    Dialog.Show();
    EXPECT_EQ(Dialog.lstbxVeicoli->Items()->Count(), 2);
    Dialog.lstbxVeicoli->SetItemIndex(1);
    // Added after the entries were first listed; it can reach the dialog only if the list is
    // filled again on activation. That refill also drops the choice of entry 1.
    Items.Add("module C");
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Dialog.Active(); }));
    EXPECT_EQ(Dialog.lstbxVeicoli->Items()->Count(), 3);
    EXPECT_EQ(Dialog.lstbxVeicoli->ItemIndex(), -1) << "becoming active asks for the choice again";
}

} // namespace
