// Setup on a real X server under real window managers: where the Downloads window opens, Alt+F4 on the
// splash, and the end of the splash and of the installation while the technician works in another program.
// Each case runs in a process of its own and waits only for what the server says.
#include "ChoiceFixture.h"

#include "framework/Foreground.h"
#include "framework/Forms.h"
#include "rtl/FileUtils.h"
#include "setup/FrmInstall.h"
#include "setup/PaesiLingueProdotti.h"
#include "setup/PersonalizzaSetup.h"
#include "setup/SetupFile.h"
#include "setup/SetupTestSupport.h"
#include "support/GuiHarness.h"
#include "support/XDesktop.h"
#include "utilfunctions/FrmMessage.h"
#include "utilfunctions/MessagePump.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

using kvtest::ActiveWindow;
using kvtest::Framed;

std::string IdOf(const TCustomForm& Form) {
    return kvtest::WindowId(Form.Widget());
}

// A number that xwininfo reports for the window ("Absolute upper-left X", "Width", ...).
int WindowInfo(const TCustomForm& Form, const std::string& Field) {
    std::istringstream Text(
        kvtest::XOutput("xwininfo -id " + IdOf(Form) + " | grep '" + Field + ":' | sed 's/.*: *//'"));
    int Value = -1;
    Text >> Value;
    return Value;
}

// While alive, notes F4 let go in the application: a keystroke that the window manager did not take.
struct F4Reaching : QObject {
    F4Reaching() { qApp->installEventFilter(this); }
    ~F4Reaching() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_F4)
            Released = true;
        return false;
    }
    bool Released = false;
};

class SetupOnX : public kvtest::XDesktopTest {
protected:
    void SetUp() override {
        kvtest::XDesktopTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        frmMessage = new TfrmMessage("Setup");
    }
    void TearDown() override {
        delete frmMessage;
        frmMessage = nullptr;
        kvtest::Settle();
    }
    // The choice window of a Setup that installs by language, with its brand selected, not yet shown.
    std::unique_ptr<TfrmPaesiLingueProdotti> Choice() {
        Pers = choicetest::Load({"Setup", {"Tavrosyn"}, true, true}, Work);
        EXPECT_TRUE(Pers->SetMarchio("Tavrosyn"));
        Pers->ApplicaMarchio();
        return std::make_unique<TfrmPaesiLingueProdotti>(nullptr, *Pers);
    }
    // Waits until the window is up at work, with the keyboard.
    static bool AtWork(const TCustomForm& Form) {
        return kvtest::WaitUntil([&] { return Form.Active() && ActiveWindow() == IdOf(Form); });
    }

    kvtest::TempDir Work;
    std::unique_ptr<TPersonalizzazione> Pers;
};

// The Downloads window is 800 x 600 and stands in the middle of the screen (1024 x 768).
TEST_P(SetupOnX, TheDownloadsWindowOpensCentred) {
    auto Downloads = choicetest::Load({"Downloads", {"Tavrosyn"}, false, true}, Work);
    int Left = -1, Top = -1, Width = -1, Height = -1;
    kvtest::ModalAnswer Answer("TfrmPaesiLingueProdotti", [&](TCustomForm* Form) {
        ASSERT_TRUE(kvtest::WaitUntil([Form] { return Framed(Form->Widget(), true); }));
        kvtest::Settle();
        Left = WindowInfo(*Form, "Absolute upper-left X");
        Top = WindowInfo(*Form, "Absolute upper-left Y");
        Width = WindowInfo(*Form, "Width");
        Height = WindowInfo(*Form, "Height");
        Form->Close();
    });
    EXPECT_FALSE(PersonalizzaSetup(*Downloads));
    // The client area, inside the window manager's frame: its middle within a frame's size of the screen's.
    EXPECT_NEAR(Left + Width / 2, 512, 10) << Left << " " << Width;
    EXPECT_NEAR(Top + Height / 2, 384, 30) << Top << " " << Height;
    EXPECT_NEAR(Width, 800, 10);
    EXPECT_NEAR(Height, 600, 30);
}

// Alt+F4 on the splash asks as the installation window does; Exit then ends the choice.
TEST_P(SetupOnX, AltF4OnTheSplashAsks) {
    auto Form = Choice();
    // The splash stays however long a busy machine takes to deliver the key.
    Form->AutoChangePageTimer->SetEnabled(false);
    bool Asked = false;
    kvtest::ModalAnswer OnSplash("TfrmPaesiLingueProdotti", [&](TCustomForm*) {
        ASSERT_TRUE(AtWork(*Form));
        kvtest::ModalAnswer Exit("TfrmExit", [&](TCustomForm* Dialog) {
            Asked = true;
            kvtest::Click(Dialog, "cmdExit");
        });
        // A window manager that came up moments ago may not have bound Alt+F4 yet: the keys then reach the
        // application, which leaves Alt+F4 to the window manager, and the technician presses them again.
        F4Reaching ReachedApplication;
        for (int Presses = 0; Presses < 10 && !Exit.Answered(); ++Presses) {
            ReachedApplication.Released = false;
            std::system("xdotool key alt+F4");
            ASSERT_TRUE(kvtest::WaitUntil([&] { return Exit.Answered() || ReachedApplication.Released; }));
        }
        EXPECT_TRUE(Exit.Answered());
    });
    EXPECT_EQ(Form->ShowModal(), mrCancel);
    EXPECT_TRUE(Asked);
    EXPECT_FALSE(Form->FOk);
}

// The technician goes to another program during the splash; when it ends, the window takes its frame behind
// that program, which keeps the keyboard.
TEST_P(SetupOnX, TheSplashEndsBehindTheProgramAtWork) {
    const std::string Other = Desktop().Other();
    // The other program stands beside the splash, where the technician can click it.
    std::system(("xdotool windowmove " + Other + " 0 0").c_str());
    auto Form = Choice();
    Form->AutoChangePageTimer->SetEnabled(false); // the test ends the splash itself
    Form->Show();
    ASSERT_TRUE(AtWork(*Form));
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Framed(Form->Widget(), false); }));
    kvtest::ClickOn(Other);
    ASSERT_TRUE(kvtest::WaitUntil([&] { return ActiveWindow() == Other && ForegroundElsewhere(); }));
    ASSERT_TRUE(kvtest::StackedAbove(Other, IdOf(*Form)));

    Form->AutoChangePage(Form.get());
    ASSERT_EQ(Form->PageControl->ActivePage(), Form->TabPaesiLingue);
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Framed(Form->Widget(), true); }));
    kvtest::Settle();
    EXPECT_EQ(ActiveWindow(), Other);
    EXPECT_TRUE(kvtest::StackedAbove(Other, IdOf(*Form)));
    EXPECT_TRUE(kvtest::WaitUntil([&] { return !Form->Active(); }));
    EXPECT_EQ(ActiveWindow(), Other);
}

// The technician goes to another program as the last file goes in, and the installation keeps the events from
// running meanwhile: the end page then leaves the keyboard where it went.
TEST_P(SetupOnX, TheEndPageLeavesTheKeyboardWhereItWent) {
    using namespace setuptest;
    const std::string Other = Desktop().Other();
    ::setenv("KESTROVANE_REGISTRY", Work.Path("registry.reg").c_str(), 1);
    WriteFile(Work.Path("program"), "program image");
    WriteFile(Work.Path("payload/Kestrovane"), "#!/bin/sh\n" + RandomBytes(300000, 3));
    WriteFile(Work.Path("payload/full.per"), RandomBytes(100000, 4));
    ASSERT_EQ(MakeSetup(Work.Path("program"), Work.Path("payload"), "64k", CopySources(Work.Root()),
                        Work.Path("Setup")),
              0);
    TPersonalizzazione Installed;
    ASSERT_TRUE(ReadSetupFile(Installed, FromSystemFileName(Work.Path("Setup"))));
    ASSERT_TRUE(Installed.SetMarchio("Tavrosyn"));
    Installed.Titolo = "Kestrovane Setup 5.470";
    pers = &Installed;
    auto Form = std::make_unique<TfrmInstall>(nullptr);
    Form->Show();
    ASSERT_TRUE(AtWork(*Form));
    kvtest::Click(Form->cmdDirOK);
    bool Clicked = false;
    Form->Engine().OnProgressStep = [&, Step = Form->Engine().OnProgressStep] {
        Step();
        // At the last file: the end page follows before the application hears of the click.
        if (!Clicked && Form->ProgressBar->Position() == Form->ProgressBar->Max()) {
            Clicked = true;
            kvtest::ClickOn(Other);
            EXPECT_TRUE(kvtest::XEventually([&] { return kvtest::KeyboardWith(Other); }));
        }
    };
    // The installation's work leaves the events waiting, as a busy one does.
    SetMessagePump([](int64_t) {});
    kvtest::Click(Form->cmdConfirmNEXT);
    SetMessagePump(nullptr);
    EXPECT_TRUE(Clicked);
    EXPECT_EQ(Form->PageControl->ActivePage(), Form->TabEnd);
    kvtest::Settle();
    EXPECT_TRUE(kvtest::WaitUntil([&] { return !Form->Active(); }));
    EXPECT_EQ(ActiveWindow(), Other);
    EXPECT_EQ(Form->ActiveControl(), Form->cmdEndOK) << "OK waits for the technician's return";
    Form.reset();
    pers = nullptr;
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SetupOnX, testing::Values("openbox", "jwm"));

} // namespace
