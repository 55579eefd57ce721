// The keyboard on a real X server, under a real window manager: a technician who has gone to another program
// keeps it while this one changes a window's frame or shows a new window; a window at work keeps the keyboard
// through its own frame change. Each case starts its own server, window manager and "other program" (an
// xmessage window), moves the pointer and clicks with xdotool, and reads the window manager's answer from
// the root window's properties: nothing here waits for a time, only for what the server says.
#include "framework/Dialogs.h"
#include "framework/Foreground.h"
#include "framework/Forms.h"
#include "framework/Menus.h"
#include "framework/StdCtrls.h"
#include "support/GuiHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Starts Program with Arguments, its output to OutputFd (else nowhere), and answers its process id.
pid_t Start(const std::vector<std::string>& Arguments, int OutputFd = -1) {
    const pid_t Child = ::fork();
    if (Child == 0) {
        const int Null = ::open("/dev/null", O_RDWR);
        ::dup2(Null, 0);
        ::dup2(OutputFd >= 0 ? OutputFd : Null, 1);
        ::dup2(Null, 2);
        std::vector<char*> Argv;
        for (const std::string& Argument : Arguments)
            Argv.push_back(const_cast<char*>(Argument.c_str()));
        Argv.push_back(nullptr);
        ::execvp(Argv[0], Argv.data());
        ::_exit(127);
    }
    return Child;
}

// What a command of the X tools prints.
std::string Output(const std::string& Command) {
    std::string Text;
    if (FILE* Pipe = ::popen((Command + " 2>/dev/null").c_str(), "r")) {
        char Buffer[256];
        while (std::fgets(Buffer, sizeof Buffer, Pipe) != nullptr)
            Text += Buffer;
        ::pclose(Pipe);
    }
    while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' '))
        Text.pop_back();
    return Text;
}

// Asks the server until Condition holds, for as long as a loaded machine may need to start a program.
bool Eventually(const std::function<bool()>& Condition) {
    for (int Tries = 0; Tries < kvtest::DeadlineMs / 50; ++Tries) {
        if (Condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Condition();
}

bool Installed(const char* Program) {
    return std::system(("command -v " + std::string(Program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The X server, its window manager and another program's window, for the life of the test process: the
// application object of the harness goes only when the tests end, and must not lose its server before.
class Desktop {
public:
    explicit Desktop(const std::string& WindowManager) {
        int Pipe[2];
        if (::pipe(Pipe) != 0)
            return;
        FProcesses.push_back(Start({"Xvfb", "-displayfd", std::to_string(Pipe[1]), "-screen", "0",
                                    "1024x768x24", "-nolisten", "tcp"},
                                   -1));
        // Xvfb writes the number of the display it took once it takes connections.
        ::close(Pipe[1]);
        char Number[16] = {};
        const ssize_t Read = ::read(Pipe[0], Number, sizeof Number - 1);
        ::close(Pipe[0]);
        if (Read <= 0) {
            FFault = "the X server did not come up";
            return;
        }
        ::setenv("DISPLAY", (":" + std::to_string(std::atoi(Number))).c_str(), 1);
        FProcesses.push_back(Start({WindowManager}));
        if (!Eventually(
                [] { return !Output("xprop -root _NET_SUPPORTING_WM_CHECK | grep 'window id'").empty(); })) {
            FFault = WindowManager + " did not come up on " + std::getenv("DISPLAY");
            return;
        }
        FProcesses.push_back(
            Start({"xmessage", "-title", "OtherProgram", "-geometry", "300x100+600+500", "another program"}));
        if (!Eventually([this] {
                FOther = Output("xdotool search --onlyvisible --name '^OtherProgram$' | head -n 1");
                return !FOther.empty();
            }))
            FFault = "the other program's window did not show";
    }
    ~Desktop() {
        for (auto Process = FProcesses.rbegin(); Process != FProcesses.rend(); ++Process) {
            ::kill(*Process, SIGTERM);
            ::waitpid(*Process, nullptr, 0);
        }
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // The other program's window, as a decimal window id.
    const std::string& Other() const { return FOther; }
    // What did not come up; empty when all did.
    const std::string& Fault() const { return FFault; }

private:
    std::vector<pid_t> FProcesses;
    std::string FOther;
    std::string FFault;
};

std::string ActiveWindow() {
    return Output("xdotool getactivewindow");
}

std::string IdOf(const TCustomForm& Form) {
    return std::to_string(Form.Widget()->winId());
}

// Whether the window manager has put the frame of that style around the window: with a title bar or
// without, as its extents say once it has dealt with the window.
bool Framed(const QWidget* Window, bool TitleBar) {
    const std::string Extents =
        Output("xprop -id " + std::to_string(Window->winId()) + " _NET_FRAME_EXTENTS");
    if (Extents.find(" = ") == std::string::npos)
        return false;
    const int Top = std::atoi(Extents.substr(Extents.rfind(',', Extents.rfind(',') - 1) + 1).c_str());
    return (Top > 0) == TitleBar;
}

bool Framed(const TCustomForm& Form, bool TitleBar) {
    return Framed(Form.Widget(), TitleBar);
}

QMessageBox* ShownBox() {
    for (QWidget* Window : QApplication::topLevelWidgets())
        if (auto* Box = qobject_cast<QMessageBox*>(Window); Box != nullptr && Box->isVisible())
            return Box;
    return nullptr;
}

// Clicks the left button at the centre of a window, as the technician's pointer does.
void ClickOn(const std::string& Window) {
    std::system(("xdotool mousemove --window " + Window + " 40 40 click 1").c_str());
}

// Opens the desktop of the test process under WindowManager, with the application object on it, into
// Screen; leaves Screen nil, with the test skipped or failed, where it cannot be had.
void OpenDesktop(const char* WindowManager, const Desktop*& Screen) {
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "one window manager a process: run each case on its own (ctest does)";
    for (const char* Tool : {"Xvfb", "xdotool", "xprop", "xmessage", WindowManager})
        if (!Installed(Tool))
            GTEST_SKIP() << Tool << " is not installed (scripts/install-deps installs it)";
    static Desktop Opened(WindowManager); // ends after the application object
    ASSERT_EQ(Opened.Fault(), "");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    kvtest::EnsureApplication();
    Screen = &Opened;
}

class ForegroundOnX : public testing::TestWithParam<const char*> {};

TEST_P(ForegroundOnX, TheKeyboardStaysWhereTheTechnicianWorks) {
    const Desktop* Opened = nullptr;
    OpenDesktop(GetParam(), Opened);
    if (Opened == nullptr)
        return;
    const Desktop& Screen = *Opened;

    // A splash without a frame comes up at work, as at start-up.
    TForm Splash(nullptr);
    Splash.SetBorderStyle(bsNone);
    Splash.SetBounds(100, 100, 300, 200);
    Splash.Show();
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Splash.Active() && ActiveWindow() == IdOf(Splash); }));

    // The technician goes to the other program while it shows.
    ClickOn(Screen.Other());
    ASSERT_TRUE(kvtest::WaitUntil([&] { return ActiveWindow() == Screen.Other() && ForegroundElsewhere(); }));

    // The splash ends: the window takes its frame and stays behind.
    Splash.SetBorderStyle(bsSingle);
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Framed(Splash, true); }));
    EXPECT_EQ(ActiveWindow(), Screen.Other()) << "after the frame change";

    // A window shown now waits to be chosen, also one whose native window was made before.
    TForm Next(nullptr);
    Next.SetBorderStyle(bsDialog);
    Next.SetBounds(200, 150, 300, 200);
    Next.Widget()->winId();
    Next.Show();
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Framed(Next, true); }));
    EXPECT_EQ(ActiveWindow(), Screen.Other()) << "after a new window";
    EXPECT_FALSE(Next.Active());

    // So does a modal window.
    TForm Dialog(nullptr);
    Dialog.SetBorderStyle(bsDialog);
    Dialog.SetBounds(300, 200, 200, 120);
    std::string ActiveWhileUp;
    const kvtest::ExpectModal Claim([&](TCustomForm* Form) { return Form == &Dialog; });
    const kvtest::ActWhen Answer([&] { return Dialog.Visible() && Framed(Dialog, true); },
                                 [&] {
                                     ActiveWhileUp = ActiveWindow();
                                     Dialog.SetModalResult(mrOk);
                                 });
    EXPECT_EQ(Dialog.ShowModal(), mrOk);
    EXPECT_EQ(ActiveWhileUp, Screen.Other()) << "while a modal window is up";

    // And a message box.
    std::string ActiveWhileBoxUp;
    const kvtest::ActWhen Press([] { return ShownBox() != nullptr && Framed(ShownBox(), true); },
                                [&] {
                                    ActiveWhileBoxUp = ActiveWindow();
                                    ShownBox()->buttons().front()->click();
                                });
    EXPECT_EQ(MessageBox("Port?", "Error", MB_OK), IDOK);
    EXPECT_EQ(ActiveWhileBoxUp, Screen.Other()) << "while a message box is up";

    // Chosen, it is at work, and keeps the keyboard through its own frame change.
    ClickOn(IdOf(Next));
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Next.Active() && ActiveWindow() == IdOf(Next); }));
    EXPECT_FALSE(ForegroundElsewhere());
    Next.SetBorderStyle(bsNone);
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Framed(Next, false); }));
    kvtest::Settle();
    EXPECT_EQ(ActiveWindow(), IdOf(Next)) << "after its own frame change";
    EXPECT_TRUE(Next.Active());

    // Nor does a window behind take it from the one at work as its frame changes. The pointer rests on the
    // empty desktop: jwm gives the keyboard to the window under the pointer.
    std::system("xdotool mousemove 1000 20");
    Splash.SetBorderStyle(bsNone);
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Framed(Splash, false); }));
    kvtest::Settle();
    EXPECT_EQ(ActiveWindow(), IdOf(Next)) << "after the frame change of a window behind";
    EXPECT_TRUE(Next.Active());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ForegroundOnX, testing::Values("openbox", "jwm"));

// Alt with a letter that no caption underlines types nothing, pressed as on the technician's keyboard: the
// server sends the key with its character. A letter that a caption underlines presses that control.
class AltLettersOnX : public testing::TestWithParam<const char*> {};

TEST_P(AltLettersOnX, TypeNothingInTheFocusedField) {
    const Desktop* Screen = nullptr;
    OpenDesktop(GetParam(), Screen);
    if (Screen == nullptr)
        return;
    TForm Form(nullptr);
    Form.SetBounds(100, 100, 300, 200);
    auto* Edit = kvtest::NewControl<TEdit>(&Form, &Form, "edtDevice", 20, 30, 200, 24);
    auto* Go = kvtest::NewControl<TButton>(&Form, &Form, "cmdGo", 20, 80, 80, 25);
    Go->SetCaption("&Go");
    int Clicks = 0;
    Go->OnClick = [&](TObject*) {
        ++Clicks;
    };
    Form.Show();
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Framed(Form, true); }));
    ClickOn(IdOf(Form)); // into the field
    ASSERT_TRUE(kvtest::WaitUntil([&] { return ActiveWindow() == IdOf(Form) && Edit->Focused(); }));

    // The plain letters around them show when the keys between have arrived.
    std::system("xdotool key x alt+q alt+z alt+i alt+w alt+shift+q alt+5 y");
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Edit->Text().size() >= 2; }));
    EXPECT_EQ(Edit->Text(), "xy");
    std::system("xdotool key alt+g");
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Clicks == 1; }));

    // In an open popup menu, Alt with a letter chooses the line that underlines it.
    TPopupMenu Menu(nullptr);
    std::vector<AnsiString> Chosen;
    for (const char* Caption : {"&Open", "&Zoom"}) {
        auto* Item = new TMenuItem(&Menu);
        Item->SetCaption(Caption);
        Item->OnClick = [&Chosen, Item](TObject*) {
            Chosen.push_back(Item->Caption());
        };
        Menu.Items()->Add(Item);
    }
    const kvtest::ActWhen Press([] { return QApplication::activePopupWidget() != nullptr; },
                                [] { std::system("xdotool key alt+z"); });
    Menu.Popup(150, 150);
    EXPECT_EQ(Chosen, std::vector<AnsiString>{"&Zoom"});
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, AltLettersOnX, testing::Values("openbox", "jwm"));

} // namespace
