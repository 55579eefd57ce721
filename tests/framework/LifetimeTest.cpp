// Lifetimes: controls and forms freed while their events are being dispatched or while they are being
// destroyed.
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/GuiThread.h"
#include "framework/StdCtrls.h"
#include "support/GuiHarness.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using LifetimeTest = kvtest::GuiTest;

TEST_F(LifetimeTest, FreeingTheActiveControlClearsItOnTheForm) {
    auto* Form = new TForm(nullptr);
    auto* Edit = kvtest::NewControl<TEdit>(Form, Form, "edtFirst", 10, 10);
    auto* Other = new TForm(nullptr); // holds the focus, so that the form answers from what it remembers
    Form->SetActiveControl(Edit);
    Other->Show();
    delete Edit;
    EXPECT_EQ(Form->ActiveControl(), nullptr);
    Form->Show(); // would focus the freed control
    kvtest::Settle();
    delete Other;
    delete Form;
}

// Freeing the control that has the focus moves the focus on while the control is half destroyed: the form
// must not run its exit handling on it.
TEST_F(LifetimeTest, FreeingTheFocusedControlRunsNoExitOnIt) {
    auto* Form = new TForm(nullptr);
    auto* First = kvtest::NewControl<TEdit>(Form, Form, "edtFirst", 10, 10);
    auto* Second = kvtest::NewControl<TEdit>(Form, Form, "edtSecond", 10, 40);
    std::vector<std::string> Log;
    First->OnExit = [&Log](TObject*) {
        Log.push_back("exit first");
    };
    Second->OnEnter = [&Log](TObject*) {
        Log.push_back("enter second");
    };
    Form->Show();
    First->SetFocus();
    kvtest::Settle();
    delete First;
    kvtest::Settle();
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "exit first"), 0);
    Second->SetFocus();
    kvtest::Settle();
    EXPECT_EQ(Form->ActiveControl(), Second);
    delete Form;
}

// A click handler that waits, as long operations do, while a call handed over meanwhile frees the clicked
// control: the widget must outlive the click that Qt is still delivering to it.
TEST_F(LifetimeTest, AControlFreedDuringAWaitInItsOwnHandlerKeepsItsWidgetUntilTheDispatchEnds) {
    struct Wait {
        const char* Name;
        std::function<void()> Run;
    };
    const std::vector<Wait> Waits = {
        {"ProcessMessages",
         [] {
             Application->ProcessMessages();
         }},
        {"HandleMessage",
         [] {
             Application->HandleMessage(50);
         }},
        {"ShowModal",
         [] {
             TForm Prompt(nullptr);
             RunQueued([&Prompt] { Prompt.SetModalResult(mrOk); });
             Prompt.ShowModal();
         }},
    };
    for (const Wait& W : Waits) {
        SCOPED_TRACE(W.Name);
        auto* Form = new TForm(nullptr);
        auto* Box = kvtest::NewControl<TLabel>(Form, Form, "lblMeter", 10, 10);
        bool Freed = false;
        Box->OnClick = [&](TObject*) {
            RunQueued([&] {
                delete Box;
                Freed = true;
            });
            W.Run();
        };
        const QPointer<QWidget> Widget = Box->Widget();
        Form->Show();
        kvtest::Click(Box);
        EXPECT_TRUE(Freed);
        kvtest::Settle();
        EXPECT_TRUE(Widget.isNull()); // freed once the click's dispatch was over
        delete Form;
    }
}

// A form whose own members are gone once its destructor body has run, as every window's are.
class TfrmAligned : public TForm {
public:
    explicit TfrmAligned(std::vector<std::string>& Log) : TForm(nullptr), FLog(Log) {
        pnlClient = kvtest::NewControl<TPanel>(this, this, "pnlClient");
        pnlClient->SetAlign(alClient);
        pnlTop = kvtest::NewControl<TPanel>(this, this, "pnlTop", 0, 0, 100, 30);
        pnlTop->SetAlign(alTop);
        pnlClient->OnResize = [this](TObject*) {
            Note("resize");
        };
    }
    ~TfrmAligned() override { FLog.push_back("destructor"); }

    TPanel* pnlClient;
    TPanel* pnlTop;

private:
    void Note(const std::string& What) {
        FLog.push_back(What + (ComponentState().Contains(csDestroying) ? " while destroying" : ""));
    }
    std::vector<std::string>& FLog;
};

TEST_F(LifetimeTest, AFormBeingFreedRunsNoHandlersAfterItsDestructor) {
    std::vector<std::string> Log;
    auto* Form = new TfrmAligned(Log);
    Form->Show();
    kvtest::Settle();
    Log.clear();
    delete Form;
    EXPECT_EQ(Log, std::vector<std::string>{"destructor"});
}

} // namespace
