// The message loop, the dispatch guard and exception handling.
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Dispatch.h"
#include "framework/Forms.h"
#include "framework/GuiThread.h"
#include "framework/QtApplication.h"
#include "support/EventLoopSleeps.h"
#include "support/GuiHarness.h"

#include <QApplication>
#include <QWidget>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using ApplicationTest = kvtest::GuiTest;

struct ExceptionLog {
    ExceptionLog() {
        Application->OnException = [this](TObject* Sender, Exception& E) {
            Messages.push_back(E.Message);
            Senders.push_back(Sender);
        };
    }
    ~ExceptionLog() { Application->OnException = nullptr; }
    std::vector<std::string> Messages;
    std::vector<TObject*> Senders;
};

TEST_F(ApplicationTest, ProcessMessagesInsideAQueuedCallRunsTheCallsBehindIt) {
    std::vector<std::string> Order;
    RunQueued([&] {
        Order.push_back("outer start");
        Application->ProcessMessages();
        Order.push_back("outer end");
    });
    RunQueued([&] {
        Order.push_back("inner");
        Application->ProcessMessages(); // nested again, with nothing left
    });
    Application->ProcessMessages();
    EXPECT_EQ(Order, (std::vector<std::string>{"outer start", "inner", "outer end"}));
}

TEST_F(ApplicationTest, ExceptionsFromHandlersReachOnExceptionAndTheProgramGoesOn) {
    ExceptionLog Log;
    TObject Sender;
    struct Case {
        std::function<void()> Throw;
        const char* Expected;
    };
    const Case Cases[] = {
        {[] { throw EConvertError("bad number"); }, "bad number"},
        {[] { throw std::runtime_error("from the library"); }, "from the library"},
        {[] { throw 42; }, "Unknown exception"},
    };
    for (const Case& C : Cases) {
        Guarded(&Sender, C.Throw);
    }
    Guarded(&Sender, [] { throw EAbort("silent"); });
    EXPECT_EQ(Log.Messages,
              (std::vector<std::string>{"bad number", "from the library", "Unknown exception"}));
    EXPECT_EQ(Log.Senders.front(), &Sender);

    bool RanAfter = false;
    RunQueued([] { throw Exception("queued"); });
    RunQueued([&] { RanAfter = true; });
    Application->ProcessMessages();
    EXPECT_EQ(Log.Messages.back(), "queued");
    EXPECT_TRUE(RanAfter);
}

TEST_F(ApplicationTest, WithoutOnExceptionTheExceptionBoxShowsTheMessageWithAFullStop) {
    kvtest::MessageBoxRecorder Boxes;
    Application->SetTitle("Kestrovane");
    const std::pair<const char*, const char*> Cases[] = {
        {"Port not open", "Port not open."},
        {"Done.", "Done."},
        {"What?", "What?."}, // '?' sorts above '.'
        {"Stop!", "Stop!"},  // '!' sorts below '.'
    };
    for (auto [Message, Shown] : Cases) {
        Guarded(nullptr, [&] { throw Exception(Message); });
        ASSERT_FALSE(Boxes.Boxes.empty());
        EXPECT_EQ(Boxes.Boxes.back().Text, Shown);
        EXPECT_EQ(Boxes.Boxes.back().Caption, "Kestrovane");
        EXPECT_EQ(Boxes.Boxes.back().Flags, MB_OK | MB_ICONSTOP);
    }
}

TEST_F(ApplicationTest, AnExceptionHandlerThatThrowsDoesNotEscapeTheGuard) {
    std::vector<std::string> Seen;
    Application->OnException = [&](TObject*, Exception& E) {
        Seen.push_back(E.Message);
        throw Exception("again");
    };
    bool RanAfter = false;
    Guarded(nullptr, [] { throw Exception("first"); });
    Guarded(nullptr, [&] { RanAfter = true; });
    Application->OnException = nullptr;
    EXPECT_EQ(Seen, std::vector<std::string>{"first"}); // the handler's own exception is not handled again
    EXPECT_TRUE(RanAfter);
}

TEST_F(ApplicationTest, ProcessMessagesWithNothingQueuedReturnsAtOnce) {
    Application->ProcessMessages();
    const kvtest::EventLoopSleeps Sleeps;
    for (int i = 0; i < 1000; ++i) {
        Application->ProcessMessages();
    }
    EXPECT_EQ(Sleeps.Count(), 0) << "it waited for an event";
}

// Counts the events delivered to any object while it lives.
class DeliveredEvents : public QObject {
public:
    DeliveredEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveredEvents() override { QCoreApplication::instance()->removeEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override {
        ++Count;
        return false;
    }
};

TEST_F(ApplicationTest, AWaitWithADeadlineSleepsUntilItOrUntilAnEventArrives) {
    Application->ProcessMessages();
    // Another timer of the process (the harness's watch for stray windows) may end a wait before its
    // deadline: the wait is tried again until one runs to its deadline undisturbed.
    bool ReachedDeadline = false;
    for (int Try = 0; Try < 20 && !ReachedDeadline; ++Try) {
        const kvtest::EventLoopSleeps Sleeps;
        const DeliveredEvents Events;
        const auto Start = TMonotonicClock::now();
        Application->HandleMessage(60);
        ReachedDeadline = TMonotonicClock::now() - Start >= std::chrono::milliseconds(55);
        EXPECT_GE(Sleeps.Count(), 1) << "it did not sleep";
        EXPECT_LE(Sleeps.Count(), 3) << "it slept in short polls";
        EXPECT_GE(Events.Count, 1) << "it ended without an event";
    }
    EXPECT_TRUE(ReachedDeadline);

    bool Ran = false;
    std::thread Caller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        RunQueued([&] { Ran = true; });
    });
    const auto Start = TMonotonicClock::now();
    while (!Ran && TMonotonicClock::now() - Start < std::chrono::seconds(4)) {
        Application->HandleMessage(5000); // other events may end a wait early, the call ends it at the latest
    }
    Caller.join();
    EXPECT_TRUE(Ran);
    EXPECT_LT(TMonotonicClock::now() - Start, std::chrono::milliseconds(2000));
}

TEST_F(ApplicationTest, MessageBoxesReturnTheAnswerOfThePressedButton) {
    struct Case {
        int Flags;
        const char* Button;
        int Expected;
    };
    const Case Cases[] = {
        {MB_OK | MB_ICONERROR, "OK", IDOK},
        {MB_YESNO | MB_ICONQUESTION, "&No", IDNO},
        {MB_OKCANCEL, "Cancel", IDCANCEL},
        {MB_ABORTRETRYIGNORE, "&Retry", IDRETRY},
    };
    for (const Case& C : Cases) {
        kvtest::DialogAnswer Answer(C.Button);
        EXPECT_EQ(MessageBox("Continue?", "Kestrovane", C.Flags), C.Expected) << C.Button;
        EXPECT_EQ(Answer.Text(), "Continue?");

        // Centred on the screen as a form of its size is.
        const TRect Box = Answer.Bounds();
        TForm Form(nullptr);
        Form.SetBorderStyle(bsDialog);
        Form.SetClientWidth(Box.Width());
        Form.SetClientHeight(Box.Height());
        Form.SetPosition(poScreenCenter);
        Form.Show();
        const QRect Centred = Form.Widget()->geometry();
        EXPECT_EQ(Box.Left, Centred.left()) << C.Button;
        EXPECT_EQ(Box.Top, Centred.top()) << C.Button;
    }
}

// A box is as wide as its caption needs beside the title bar's icon and buttons; a caption too long for the
// screen is shortened by the program at its end, so that the window manager cuts nothing.
TEST_F(ApplicationTest, MessageBoxesShowTheirCaptionWholeOrShortenedAtItsEnd) {
    AnsiString Endless;
    for (int i = 0; i < 12; ++i)
        Endless += "Kestrovane Setup 5.470 ";
    const struct {
        AnsiString Caption;
        bool Shortened;
    } Cases[] = {
        {"Kestrovane Setup 5.470", false},
        {"Kestrovane Ver. 5.470 - Tavrosyn workshop", false},
        {Endless, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Caption);
        kvtest::DialogAnswer Answer("&Yes");
        EXPECT_EQ(MessageBox("Retry?", C.Caption, MB_YESNO | MB_ICONQUESTION), IDYES);
        const AnsiString Shown = Answer.Caption();
        EXPECT_GE(Answer.Bounds().Width(), kvtest::OpenboxClientWidthShowing(Shown));
        EXPECT_LE(Answer.Bounds().Width(), Screen->Width());
        if (C.Shortened) {
            ASSERT_FALSE(Shown.empty());
            EXPECT_EQ(Shown.back(), '\x85') << Shown; // the ellipsis
            EXPECT_EQ(Shown.substr(0, Shown.size() - 1), C.Caption.substr(0, Shown.size() - 1));
        } else {
            EXPECT_EQ(Shown, C.Caption);
        }
    }
}

// A task bar names a window by its icon name, and a group of windows by the application's name: every
// window of the program, a form of any border, one whose flags changed while it was shown, a message box,
// carries the application's title there, and follows the title when it changes.
TEST_F(ApplicationTest, EveryWindowCarriesTheApplicationTitleAsItsIconName) {
    const AnsiString Before = Application->Title();
    const auto ShownForm = [](TFormBorderStyle Border) {
        auto Form = std::make_unique<TForm>(nullptr);
        Form->SetBorderStyle(Border);
        Form->Show();
        return Form;
    };
    const auto IconNameOfABox = [] {
        kvtest::DialogAnswer Answer("OK");
        MessageBox("Port?", "Error", MB_OK);
        return Answer.IconName();
    };
    Application->SetTitle("Kestrovane");
    std::vector<std::unique_ptr<TForm>> Forms;
    for (const TFormBorderStyle Border : {bsSizeable, bsDialog, bsToolWindow, bsNone})
        Forms.push_back(ShownForm(Border));
    Forms.front()->SetBorderStyle(bsSingle); // its frame changes while it is shown
    for (const auto& Form : Forms)
        EXPECT_EQ(Form->Widget()->windowIconText(), "Kestrovane") << int(Form->BorderStyle());
    EXPECT_EQ(IconNameOfABox(), "Kestrovane");
    EXPECT_EQ(QCoreApplication::applicationName(), "Kestrovane"); // the class of windows made from now on

    Application->SetTitle("Setup");
    Forms.push_back(ShownForm(bsSingle));
    for (const auto& Form : Forms)
        EXPECT_EQ(Form->Widget()->windowIconText(), "Setup") << int(Form->BorderStyle());
    EXPECT_EQ(IconNameOfABox(), "Setup");
    Application->SetTitle(Before);
}

TEST(ApplicationStartTest, AMessageBoxWorksBeforeTheApplicationObjectExists) {
    kvtest::ExpectInOwnProcess(
        [] {
            std::thread Answerer = kvtest::CloseFirstModalLater();
            const int Answer = MessageBox("Error operation sistem", "Error", MB_ICONWARNING);
            Answerer.join();
            return Application == nullptr && Answer == IDOK;
        },
        false);
}

TEST(ApplicationStartTest, TheQtStartSettingStaysOutOfTheEnvironmentOfStartedPrograms) {
    kvtest::ExpectInOwnProcess(
        [] {
            ::unsetenv("QT_NO_GLIB");
            EnsureQtApplication();
            return std::getenv("QT_NO_GLIB") == nullptr && DeliversPostedEventsReentrantly();
        },
        false);
}

TEST(ApplicationStartTest, AQtApplicationWithoutReentrantDeliveryIsRefused) {
    kvtest::ExpectInOwnProcess(
        [] {
            ::unsetenv("QT_NO_GLIB");
            int Argc = 1;
            char Name[] = "foreign";
            char* Argv[] = {Name, nullptr};
            QApplication Foreign(Argc, Argv);
            if (DeliversPostedEventsReentrantly()) {
                return true; // a Qt built without GLib: nothing to refuse
            }
            try {
                TApplication Adopting(Argc, Argv);
            } catch (const EInvalidOperation&) {
                return Application == nullptr;
            }
            return false;
        },
        false);
}

TEST(ApplicationRunTest, RunReturnsOnceTerminateIsCalled) {
    kvtest::ExpectInOwnProcess([] {
        RunQueued([] { Application->Terminate(); });
        Application->Run();
        return Application->Terminated();
    });
}

} // namespace
