// Forms: modal loops, closing, the dialog keys, the system close command and timers inside waits.
#include "framework/Forms.h"
#include "framework/ClassRegistry.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/GuiThread.h"
#include "framework/QtApplication.h"
#include "framework/Reader.h"
#include "framework/StdCtrls.h"
#include "framework/Writer.h"
#include "rtl/Stream.h"
#include "support/GuiHarness.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using FormsTest = kvtest::GuiTest;

// A dialog with an OK (Default) and a Cancel button, as the windows build them in code.
class TfrmDialog : public TForm {
    KV_CLASS(TfrmDialog, TForm)
public:
    // The names set here are the keys by which Click and PressKey find the controls in the tests
    // below, and the two modal results are the values ShowModal hands back. Renaming a control or
    // changing a result breaks the cases that rely on them.
    explicit TfrmDialog(TComponent* AOwner) : TForm(AOwner) {
        SetName("frmDialog");
        SetCaption("Dialog");
        SetClientWidth(200);
        SetClientHeight(80);
        // The position and the 200 x 80 client size are checked by the test that compares the
        // form's place with the screen's centre.
        SetPosition(poScreenCenter);
        edtValue = kvtest::NewControl<TEdit>(this, this, "edtValue", 10, 10);
        cmdOk = kvtest::NewControl<TButton>(this, this, "cmdOk", 10, 45);
        cmdOk->SetCaption("OK");
        cmdOk->SetDefault(true);
        cmdOk->SetModalResult(mrOk);
        cmdCancel = kvtest::NewControl<TButton>(this, this, "cmdCancel", 100, 45);
        cmdCancel->SetCaption("Cancel");
        cmdCancel->SetCancel(true);
        cmdCancel->SetModalResult(mrCancel);
    }

    TEdit* edtValue;
    TButton* cmdOk;
    TButton* cmdCancel;
};

KV_PUBLISHED(TfrmDialog) {}

// Takes over the close command, as the main window does while a run is busy.
class TfrmGuarded : public TfrmDialog {
    KV_CLASS(TfrmGuarded, TfrmDialog)
public:
    using TfrmDialog::TfrmDialog;
    // Counts swallowed and forwarded close commands alike, as it is raised before Busy is looked
    // at.
    int CloseCommands = 0;
    // Starts true, so a close command is swallowed until a test clears it.
    bool Busy = true;

protected:
    void WMSysCommand(TWMSysCommand& Message) override {
        // The low four bits of a system command are reserved for the system's own use, so they are
        // masked off before comparing: 0xF063 & 0xFFF0 gives 0xF060, which is SC_CLOSE.
        if ((Message.CmdType & 0xFFF0) == SC_CLOSE) {
            ++CloseCommands;
            // Returning without the inherited call is what swallows the command; the form then
            // sees no close query and a modal loop goes on.
            if (Busy) {
                return;
            }
        }
        TfrmDialog::WMSysCommand(Message);
    }
};

KV_PUBLISHED(TfrmGuarded) {}

TEST_F(FormsTest, AButtonsModalResultEndsShowModal) {
    TfrmDialog Form(nullptr);
    // The answer has to be set up before ShowModal, which blocks until the form ends. The button
    // has no OnClick, so its modal result alone closes the form.
    kvtest::ModalAnswer Answer("TfrmDialog", [](TCustomForm* F) { kvtest::Click(F, "cmdOk"); });
    EXPECT_EQ(Form.ShowModal(), mrOk);
    EXPECT_FALSE(Form.Visible());
}

TEST_F(FormsTest, EnterPressesTheDefaultButtonAndEscapeTheCancelButton) {
    struct Case {
        uint16_t Key;
        const char* FocusedControl;
        TModalResult Expected;
    };
    // The last case tells focus from default: cmdOk is the Default button, yet Enter on the
    // focused cmdCancel must give mrCancel.
    const Case Cases[] = {
        {VK_RETURN, "edtValue", mrOk},
        {VK_ESCAPE, "edtValue", mrCancel},
        {VK_RETURN, "cmdCancel", mrCancel}, // a focused button takes Enter itself
    };
    for (const Case& C : Cases) {
        TfrmDialog Form(nullptr);
        kvtest::ModalAnswer Answer("TfrmDialog",
                                   [&](TCustomForm* F) { kvtest::PressKey(F, C.FocusedControl, C.Key); });
        EXPECT_EQ(Form.ShowModal(), C.Expected) << C.FocusedControl << " " << C.Key;
    }
}

TEST_F(FormsTest, OnlyButtonsOnTheShownPageAnswerTheDialogKeys) {
    // Two pages, each with its own Default and Cancel button, as a wizard builds them.
    TForm Form(nullptr);
    Form.SetClientWidth(240);
    Form.SetClientHeight(150);
    // The field sits on the form itself, below the pages, so the keys start from a control that
    // belongs to neither page.
    kvtest::NewControl<TEdit>(&Form, &Form, "edtValue", 10, 120);
    auto* Pages = kvtest::NewControl<TPageControl>(&Form, &Form, "Pages", 0, 0, 240, 110);
    std::vector<std::string> Clicks;
    TTabSheet* Sheets[2];
    for (int i = 0; i < 2; ++i) {
        const std::string Name = "Page" + std::to_string(i);
        Sheets[i] = new TTabSheet(&Form);
        Sheets[i]->SetName(Name);
        Sheets[i]->SetPageControl(Pages);
        // The form owns both buttons but each has its sheet as parent, so only the parent chain
        // tells which one is on the shown page.
        auto* Button = kvtest::NewControl<TButton>(&Form, Sheets[i], "cmd" + Name, 10, 10);
        Button->SetDefault(true);
        Button->SetCancel(true);
        // Name is copied into the handler because it ends with the loop pass, long before the
        // click.
        Button->OnClick = [&Clicks, Name](TObject*) {
            Clicks.push_back(Name);
        };
    }
    Form.Show();
    for (int Shown : {0, 1}) {
        Pages->SetActivePage(Sheets[Shown]);
        for (uint16_t Key : {VK_RETURN, VK_ESCAPE}) {
            // Clearing before each key makes the comparison exact: with page 1 shown, Enter must
            // leave just "Page1", so a press of the hidden button or a double press fails.
            Clicks.clear();
            kvtest::PressKey(&Form, "edtValue", Key);
            EXPECT_EQ(Clicks, std::vector<std::string>{"Page" + std::to_string(Shown)})
                << "page " << Shown << " key " << Key;
        }
    }
}

// A frame change never moves the activation. A splash without a frame that then takes one, as Setup's choice
// window does, stays the window at work; a window behind whose frame changes leaves the one in front active,
// with the focus where it was, and the keys go on reaching it.
TEST_F(FormsTest, AFrameChangeNeverMovesTheActivation) {
    const struct {
        TFormBorderStyle From, To;
        bool Behind; // the window whose frame changes stands behind the one at work
    } Cases[] = {{bsNone, bsSingle, false}, {bsSingle, bsNone, false}, {bsSizeable, bsDialog, false},
                 {bsNone, bsSingle, true},  {bsSingle, bsNone, true},  {bsSizeable, bsToolWindow, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.From << " to " << C.To << (C.Behind ? " behind" : ""));
        TfrmDialog Changed(nullptr);
        Changed.SetBorderStyle(C.From);
        Changed.Show();
        std::unique_ptr<TfrmDialog> Front;
        // The second form is shown after the first so that it takes the activation. It stays null
        // in the other cases, where the changed form is itself the one at work.
        if (C.Behind) {
            Front = std::make_unique<TfrmDialog>(nullptr);
            Front->Show();
        }
        TfrmDialog& AtWork = C.Behind ? *Front : Changed;
        ASSERT_TRUE(kvtest::WaitUntil([&] { return AtWork.Active(); }));
        // Puts the focus in a known control, so that the check after the frame change has
        // something to compare with.
        kvtest::Click(&AtWork, "edtValue");
        int Presses = 0;
        AtWork.cmdOk->OnClick = [&](TObject*) {
            ++Presses;
        };

        // The form is already showing, so this changes the frame of a live window and not just a
        // setting for the next Show.
        Changed.SetBorderStyle(C.To);
        kvtest::Settle();
        EXPECT_TRUE(AtWork.Active());
        EXPECT_TRUE(AtWork.edtValue->Focused());
        // No control is named here: the key goes wherever the focus is. One press counted on cmdOk
        // shows that the focus still leads to the Default button of the form at work.
        kvtest::PressKeyAtFocus(&AtWork, VK_RETURN);
        EXPECT_EQ(Presses, 1);
    }
}

TEST_F(FormsTest, TheCloseBoxGivesCancelAndOnCloseQueryCanRefuse) {
    TfrmDialog Form(nullptr);
    int Queries = 0;
    Form.OnCloseQuery = [&](TObject*, bool& CanClose) {
        // The first query makes Queries 1, and 1 > 1 refuses; the second makes it 2, and 2 > 1
        // lets the form close with mrCancel.
        CanClose = ++Queries > 1;
        if (!CanClose) {
            // Queued, because a direct click would begin a second close from inside the query that
            // is still deciding the first.
            RunQueued([&] { kvtest::ClickCloseBox(&Form); }); // the user tries again
        }
    };
    kvtest::ModalAnswer Answer("TfrmDialog", [](TCustomForm* F) { kvtest::ClickCloseBox(F); });
    EXPECT_EQ(Form.ShowModal(), mrCancel);
    EXPECT_EQ(Queries, 2);
}

TEST_F(FormsTest, AFormCanTakeOverTheSystemCloseCommand) {
    TfrmGuarded Form(nullptr);
    kvtest::ModalAnswer Answer("TfrmGuarded", [&](TCustomForm* F) {
        kvtest::ClickCloseBox(F); // swallowed while busy
        // Cleared only after the first click, which must meet a busy form. The second click then
        // passes to the inherited handler and ends the loop, which makes two commands in all.
        Form.Busy = false;
        RunQueued([F] { kvtest::ClickCloseBox(F); });
    });
    EXPECT_EQ(Form.ShowModal(), mrCancel);
    EXPECT_EQ(Form.CloseCommands, 2);
}

TEST_F(FormsTest, ModalLoopsNestThreeDeepAndUnwindInOrder) {
    std::vector<std::string> Order;
    TfrmDialog First(nullptr);
    TfrmDialog Second(nullptr);
    TfrmDialog Third(nullptr);
    First.OnShow = [&](TObject*) {
        // ShowModal of the next form blocks, so it is queued and not called in OnShow itself; it
        // then runs inside the loop of the form just shown.
        RunQueued([&] {
            Order.push_back("second " + std::to_string(Second.ShowModal()));
            First.SetModalResult(mrYes);
        });
    };
    Second.OnShow = [&](TObject*) {
        RunQueued([&] {
            Order.push_back("third " + std::to_string(Third.ShowModal()));
            Second.SetModalResult(mrNo);
        });
    };
    Third.OnShow = [&](TObject*) {
        RunQueued([&] { kvtest::Click(&Third, "cmdOk"); });
    };
    // Each entry is added after its ShowModal has returned, so the innermost comes first: Third
    // ends with mrOk (1), then Second is given mrNo (7), then First mrYes (6).
    Order.push_back("first " + std::to_string(First.ShowModal()));
    EXPECT_EQ(Order, (std::vector<std::string>{"third 1", "second 7", "first 6"}));
}

TEST_F(FormsTest, AHandlerThatClosesItsOwnFormInsideAWaitReturnsSafely) {
    // The OK handler waits (processing messages) and, inside the wait, a queued call closes and releases the
    // form; the form is freed only after the handler has returned.
    auto* Form = new TfrmDialog(nullptr);
    bool Destroyed = false;
    bool HandlerFinished = false;
    Form->OnDestroy = [&](TObject*) {
        Destroyed = true;
    };
    // With caFree the form deletes itself on closing, which is why it is made with new and not
    // deleted by the test.
    Form->OnClose = [](TObject*, TCloseAction& Action) {
        Action = caFree;
    };
    // Takes away the mrOk set in the constructor, so that the click does nothing but run the
    // handler.
    Form->cmdOk->SetModalResult(mrNone);
    Form->cmdOk->OnClick = [&](TObject*) {
        RunQueued([Form] { Form->Close(); });
        // The condition is never met, so the wait runs to its limit and the queued Close is
        // handled while this handler is still on the stack. Freeing the form at that moment would
        // destroy the handler being run.
        kvtest::WaitUntil([&] { return false; }, 30);
        EXPECT_FALSE(Destroyed);
        HandlerFinished = true;
    };
    Form->Show();
    kvtest::Click(Form, "cmdOk");
    EXPECT_TRUE(HandlerFinished);
    // The handler has returned by now; the form goes once events are processed again.
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Destroyed; }));
}

TEST_F(FormsTest, ReleaseDuringShowModalFreesTheFormAfterShowModalReturns) {
    auto* Form = new TfrmDialog(nullptr);
    bool Destroyed = false;
    Form->OnDestroy = [&](TObject*) {
        Destroyed = true;
    };
    Form->OnClose = [](TObject*, TCloseAction& Action) {
        Action = caFree;
    };
    kvtest::ModalAnswer Answer("TfrmDialog", [](TCustomForm* F) { kvtest::Click(F, "cmdOk"); });
    // The result is still read from the form after its close action has asked for it to be freed,
    // so the freeing has to come after ShowModal returns. The wait that follows gives it the
    // chance.
    EXPECT_EQ(Form->ShowModal(), mrOk);
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Destroyed; }));
}

TEST_F(FormsTest, AThreadsQueuedCallEndsAModalLoopAtOnce) {
    TfrmDialog Form(nullptr);
    std::thread Worker;
    Form.OnShow = [&](TObject*) {
        Worker = std::thread([&] {
            // The pause lets the modal loop run out of work first, so the call has to wake an idle
            // loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The worker doesn't touch the form itself; it queues the change for the GUI thread.
            RunQueued([&] { Form.SetModalResult(mrOk); });
        });
    };
    const auto Start = TMonotonicClock::now();
    EXPECT_EQ(Form.ShowModal(), mrOk);
    // The thread must be joined before it goes out of scope, as destroying a joinable std::thread
    // ends the program.
    Worker.join();
    // The limit is far above the 50 ms pause, so a slow machine passes and a loop that sleeps on
    // past the call does not.
    EXPECT_LT(TMonotonicClock::now() - Start, std::chrono::seconds(5));
}

TEST_F(FormsTest, ShowModalOfAVisibleFormIsRefused) {
    TfrmDialog Form(nullptr);
    Form.Show();
    EXPECT_THROW(Form.ShowModal(), EInvalidOperation);
}

TEST_F(FormsTest, TimersFireDuringANestedWaitAndTheirExceptionsReachTheHandler) {
    std::vector<std::string> Reported;
    Application->OnException = [&](TObject*, Exception& E) {
        Reported.push_back(E.Message);
    };
    TfrmDialog Form(nullptr);
    auto* Timer = new TTimer(&Form);
    Timer->SetInterval(5);
    int Ticks = 0;
    Timer->OnTimer = [&](TObject*) {
        // Only the second tick throws. Ticks must still reach 4, so the exception may end neither
        // the timer nor the wait around it, and it must be reported exactly once.
        if (++Ticks == 2) {
            throw Exception("tick failed");
        }
    };
    Form.OnShow = [&](TObject*) {
        RunQueued([&] {
            kvtest::WaitUntil([&] { return Ticks >= 4; }); // a wait inside the modal loop
            Form.SetModalResult(mrOk);
        });
    };
    EXPECT_EQ(Form.ShowModal(), mrOk);
    // The handler refers to the local Reported, while Application outlives this test.
    Application->OnException = nullptr;
    EXPECT_GE(Ticks, 4);
    EXPECT_EQ(Reported, std::vector<std::string>{"tick failed"});
}

TEST_F(FormsTest, CloseHidesOrKeepsTheFormByItsCloseAction) {
    struct Case {
        TCloseAction Action;
        bool VisibleAfter;
    };
    // The form is shown before closing, so only caHide should change Visible; caMinimize leaves it
    // true.
    for (const Case C : {Case{caHide, false}, Case{caNone, true}, Case{caMinimize, true}}) {
        TfrmDialog Form(nullptr);
        Form.OnClose = [&](TObject*, TCloseAction& Action) {
            Action = C.Action;
        };
        Form.Show();
        Form.Close();
        EXPECT_EQ(Form.Visible(), C.VisibleAfter) << C.Action;
    }
}

TEST_F(FormsTest, ScreenListsTheFormsAndCentresThem) {
    // Counts are compared with this starting value, so forms that exist already don't matter. The
    // inner block destroys the form before the last check.
    const int Before = Screen->FormCount();
    {
        TfrmDialog Form(nullptr);
        EXPECT_EQ(Screen->FormCount(), Before + 1);
        Form.Show();
        // Centring goes by the outer width, with whole-number division: a form 210 wide on a
        // screen of 1280 stands at (1280 - 210) / 2 = 535.
        EXPECT_EQ(Form.Left(), (Screen->Width() - Form.Width()) / 2);
        EXPECT_EQ(Form.Top(), (Screen->Height() - Form.Height()) / 2);
        EXPECT_EQ(Form.ClientWidth(), 200);
        EXPECT_EQ(Form.ClientHeight(), 80);
    }
    EXPECT_EQ(Screen->FormCount(), Before);
}

// Records the loaded phase as a translator would see it.
class TLoadProbe : public TComponent {
    KV_CLASS(TLoadProbe, TComponent)
public:
    explicit TLoadProbe(TComponent* AOwner) : TComponent(AOwner) {}
    // Must be set before EndLoading, as Loaded uses it without a check for null.
    std::vector<std::string>* Log = nullptr;

protected:
    void Loaded() override {
        TComponent::Loaded();
        Log->push_back("loaded " + Name());
    }
};

KV_PUBLISHED(TLoadProbe) {}

class TfrmBuilt : public TForm {
    KV_CLASS(TfrmBuilt, TForm)
public:
    // BeginLoading and EndLoading bracket what a form resource would create. Components made
    // between them stay in the loading state; EndLoading then calls their Loaded and after that
    // OnCreate, and only then does the rest of the constructor run.
    TfrmBuilt(TComponent* AOwner, std::vector<std::string>& Log) : TForm(AOwner) {
        BeginLoading();
        auto* Probe = new TLoadProbe(this);
        Probe->SetName("Translator");
        Probe->Log = &Log;
        lblTitle = new TLabel(this);
        lblTitle->SetName("lblTitle");
        lblTitle->SetParent(this);
        lblTitle->SetCaption("A caption much wider than the default width");
        // Read before EndLoading, with the long caption already set, to show that the label has
        // not resized itself yet.
        WidthWhileLoading = lblTitle->Width();
        // Has to be assigned before EndLoading, which fires it.
        OnCreate = [&Log](TObject*) {
            Log.push_back("OnCreate");
        };
        EndLoading();
        Log.push_back("constructor code");
    }
    TLabel* lblTitle;
    int WidthWhileLoading = 0;
};

KV_PUBLISHED(TfrmBuilt) {}

TEST_F(FormsTest, TheLoadedPhaseFollowsTheFormResourceAndPrecedesOnCreate) {
    std::vector<std::string> Log;
    TfrmBuilt Form(nullptr, Log);
    EXPECT_EQ(Log, (std::vector<std::string>{"loaded Translator", "OnCreate", "constructor code"}));
    EXPECT_EQ(Form.WidthWhileLoading, 65); // auto-size waits for the loaded phase
    EXPECT_GT(Form.lblTitle->Width(), 65);
    EXPECT_FALSE(Form.lblTitle->ComponentState().Contains(csLoading));
}

TEST_F(FormsTest, AFormRoundTripsThroughAComponentStream) {
    // The reader creates the child components from the class names in the stream, so these classes
    // must be registered first.
    RegisterClasses<TForm, TPanel, TLabel, TButton, TTimer>();
    TForm Source(nullptr);
    Source.SetName("frmSource");
    Source.SetCaption("Stream");
    Source.SetClientWidth(300);
    auto* Panel = kvtest::NewControl<TPanel>(&Source, &Source, "Panel1", 8, 8, 200, 60);
    Panel->SetColor(clNavy);
    // Owned by the form but placed on the panel, so the stream has to keep the nesting as well as
    // the ownership.
    auto* Label = kvtest::NewControl<TLabel>(&Source, Panel, "lblStatus", 4, 4);
    Label->SetCaption("Idle");
    Label->SetTag(304);
    Label->Font()->SetStyle({fsBold});
    kvtest::NewControl<TButton>(&Source, &Source, "cmdExit", 8, 80)->SetCaption("E&xit");
    auto* Timer = new TTimer(&Source);
    Timer->SetName("tmrAutoProgram");
    Timer->SetInterval(10);
    // A timer starts enabled, as the tick test relies on, so false comes back only if the stream
    // carries it.
    Timer->SetEnabled(false);
    TMemoryStream Stream;
    WriteComponentToStream(Stream, &Source);
    // Writing leaves the position at the end; without the rewind there would be nothing to read.
    Stream.SetPosition(0);

    TForm Copy(nullptr);
    ReadComponentFromStream(Stream, &Copy);
    EXPECT_EQ(Copy.Caption(), "Stream");
    EXPECT_EQ(Copy.ClientWidth(), 300);
    auto* CopiedLabel = dynamic_cast<TLabel*>(Copy.FindComponent("lblStatus"));
    ASSERT_NE(CopiedLabel, nullptr);
    // The parent must be the copy's own panel, found by name in the copy, and not the source's.
    EXPECT_EQ(CopiedLabel->Parent(), Copy.FindComponent("Panel1"));
    EXPECT_EQ(CopiedLabel->Caption(), "Idle");
    EXPECT_EQ(CopiedLabel->Tag(), 304);
    EXPECT_TRUE(CopiedLabel->Font()->Style().Contains(fsBold));
    EXPECT_EQ(dynamic_cast<TPanel*>(Copy.FindComponent("Panel1"))->Color(), clNavy);
    EXPECT_EQ(dynamic_cast<TButton*>(Copy.FindComponent("cmdExit"))->Caption(), "E&xit");
    auto* CopiedTimer = dynamic_cast<TTimer*>(Copy.FindComponent("tmrAutoProgram"));
    ASSERT_NE(CopiedTimer, nullptr);
    EXPECT_EQ(CopiedTimer->Interval(), 10u);
    EXPECT_FALSE(CopiedTimer->Enabled());
}

// Nothing but the queued call happens: no input, no timer. The alarm turns a stalled loop into a failure.
TEST(FormsModalTest, AModalFormClosedFromAQueuedCallReturnsWithoutFurtherEvents) {
    struct Case {
        const char* Name;
        // Called from OnShow; it arranges the closing and returns, so that ShowModal can enter its
        // loop.
        std::function<void(TfrmDialog&)> Close;
    };
    const std::vector<Case> Cases = {
        {"queued",
         [](TfrmDialog& Form) {
             RunQueued([&Form] { Form.SetModalResult(mrOk); });
         }},
        {"queued by a queued call",
         [](TfrmDialog& Form) {
             // The closing call is added while the loop is running another queued call, so the
             // loop must look again before it sleeps.
             RunQueued([&Form] { RunQueued([&Form] { Form.SetModalResult(mrOk); }); });
         }},
        {"from a thread",
         [](TfrmDialog& Form) {
             std::thread([&Form] { RunQueued([&Form] { Form.SetModalResult(mrOk); }); }).detach();
         }},
        // Calls that arrive at every moment of the loop's passes, the closing one among them.
        {"from a busy thread",
         [](TfrmDialog& Form) {
             std::thread([&Form] {
                 // The flood keeps calls arriving while the loop goes between working and
                 // sleeping; the closing call is queued last.
                 for (int i = 0; i < 20000; ++i) {
                     RunQueued([] {});
                 }
                 RunQueued([&Form] { Form.SetModalResult(mrOk); });
             }).detach();
         }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A process of its own, because the alarm's signal ends the whole process. Its 20 seconds
        // cover all the rounds of one case.
        kvtest::ExpectInOwnProcess([&C] {
            ::alarm(20);
            // Whether a wake-up is missed depends on timing, so each case is repeated with a new
            // form.
            for (int Round = 0; Round < 20; ++Round) {
                TfrmDialog Form(nullptr);
                Form.OnShow = [&](TObject*) {
                    C.Close(Form);
                };
                if (Form.ShowModal() != mrOk) {
                    return false;
                }
            }
            return true;
        });
    }
}

// Forms used before the application object exists (start-up checks, or a program without one).
TEST(FormsWithoutApplicationTest, ReleaseFreesTheFormAndShowModalIsRefused) {
    kvtest::ExpectInOwnProcess(
        [] {
            // No application object does this here, and a form needs Qt's application before its
            // window can exist.
            EnsureQtApplication();
            auto* Form = new TfrmDialog(nullptr);
            bool Refused = false;
            try {
                Form->ShowModal();
            } catch (const EInvalidOperation&) {
                Refused = true;
            }
            bool Destroyed = false;
            Form->OnDestroy = [&](TObject*) {
                Destroyed = true;
            };
            // Release is called from within an event of the form, where it cannot be freed at
            // once. CheckSynchronize stands in for the message loop and lets the postponed freeing
            // happen before the result is returned.
            Form->DispatchEvent([&] { Form->Release(); });
            CheckSynchronize();
            return Refused && Destroyed;
        },
        false);
}

TEST(FormsRunTest, RunReturnsWhenTheMainFormCloses) {
    kvtest::ExpectInOwnProcess([] {
        TfrmDialog* Main = nullptr;
        // Fills Main and makes this first form the application's main form, whose closing ends
        // Run.
        Application->CreateForm(Main);
        bool Closed = false;
        Main->OnClose = [&](TObject*, TCloseAction&) {
            Closed = true;
        };
        Main->OnShow = [&](TObject*) {
            RunQueued([&] { kvtest::Click(Main, "cmdCancel"); });
        };
        // Run is not a modal loop, so the button's mrCancel closes nothing here and the handler
        // has to call Close.
        Main->cmdCancel->OnClick = [&](TObject*) {
            Main->Close();
        };
        Application->Run();
        return Closed && Application->MainForm() == Main;
    });
}

} // namespace
