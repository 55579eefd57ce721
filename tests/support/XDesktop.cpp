#include "support/XDesktop.h"

#include "support/GuiHarness.h"

#include <QCoreApplication>
#include <QWidget>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kvtest {

namespace {

// Starts Program with Arguments, its output nowhere, and answers its process id.
pid_t Start(const std::vector<std::string>& Arguments) {
    const pid_t Child = ::fork();
    if (Child == 0) {
        const int Null = ::open("/dev/null", O_RDWR);
        ::dup2(Null, 0);
        ::dup2(Null, 1);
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

// How long the programs of the desktop may take to come up: on a machine loaded with other test runs they
// have taken more than the usual deadline.
constexpr int StartMs = 3 * DeadlineMs;

bool Installed(const std::string& Program) {
    return std::system(("command -v " + Program + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

XDesktop::XDesktop(const std::string& WindowManager) {
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        return;
    // An X server resets itself when its last client leaves and turns away the clients that come meanwhile;
    // with several desktops starting side by side, a window manager then at times could not open the display
    // and ended, and the desktop never came up. This server never resets.
    FProcesses.push_back(Start({"Xvfb", "-displayfd", std::to_string(Pipe[1]), "-screen", "0", "1024x768x24",
                                "-nolisten", "tcp", "-noreset"}));
    // Xvfb writes the number of the display it took once it takes connections.
    ::close(Pipe[1]);
    char Number[16] = {};
    pollfd Written{Pipe[0], POLLIN, 0};
    const ssize_t Read =
        ::poll(&Written, 1, StartMs) == 1 ? ::read(Pipe[0], Number, sizeof Number - 1) : ssize_t(-1);
    ::close(Pipe[0]);
    if (Read <= 0) {
        FFault = "the X server did not come up";
        return;
    }
    ::setenv("DISPLAY", (":" + std::to_string(std::atoi(Number))).c_str(), 1);
    FProcesses.push_back(Start({WindowManager}));
    if (!XEventually(
            [] { return !XOutput("xprop -root _NET_SUPPORTING_WM_CHECK | grep 'window id'").empty(); },
            StartMs)) {
        FFault = WindowManager + " did not come up on " + std::getenv("DISPLAY");
        return;
    }
    // The other program is started again once when its window does not show: at the start of a full test
    // run one such window once never came. What became of each start is told with the fault.
    for (int Try = 0; Try < 2 && FOther.empty(); ++Try) {
        const pid_t Other =
            Start({"xmessage", "-title", "OtherProgram", "-geometry", "300x100+600+500", "another program"});
        if (XEventually(
                [this] {
                    FOther = XOutput("xdotool search --onlyvisible --name '^OtherProgram$' | head -n 1");
                    return !FOther.empty();
                },
                StartMs / 2)) {
            FProcesses.push_back(Other);
            FFault.clear();
            break;
        }
        int Status = 0;
        const bool Ended = ::waitpid(Other, &Status, WNOHANG) == Other;
        if (!Ended)
            FProcesses.push_back(Other);
        FFault += (FFault.empty() ? "the other program's window did not show:" : ";") +
                  (Ended ? " it ended with status " + std::to_string(Status) : std::string(" it still runs"));
    }
}

XDesktop::~XDesktop() {
    for (auto Process = FProcesses.rbegin(); Process != FProcesses.rend(); ++Process) {
        ::kill(*Process, SIGTERM);
        ::waitpid(*Process, nullptr, 0);
    }
}

std::string MissingXTool(const std::string& WindowManager) {
    for (const std::string Tool : {"Xvfb", "xdotool", "xprop", "xmessage", WindowManager.c_str()})
        if (!Installed(Tool))
            return Tool;
    return "";
}

std::string XOutput(const std::string& Command) {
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

bool XEventually(const std::function<bool()>& Condition, int TimeoutMs) {
    // Each look starts a program, which on a loaded machine takes longer than the pause between looks: the
    // wait is measured on the clock, not counted in looks.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (std::chrono::steady_clock::now() < Deadline) {
        if (Condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return Condition();
}

std::string ActiveWindow() {
    return XOutput("xdotool getactivewindow");
}

bool KeyboardWith(const std::string& Window) {
    return ActiveWindow() == Window && XOutput("xdotool getwindowfocus") == Window;
}

std::string WindowId(const QWidget* Window) {
    return std::to_string(Window->winId());
}

bool Framed(const QWidget* Window, bool TitleBar) {
    const std::string Extents = XOutput("xprop -id " + WindowId(Window) + " _NET_FRAME_EXTENTS");
    if (Extents.find(" = ") == std::string::npos)
        return false;
    const int Top = std::atoi(Extents.substr(Extents.rfind(',', Extents.rfind(',') - 1) + 1).c_str());
    return (Top > 0) == TitleBar;
}

bool StackedAbove(const std::string& Upper, const std::string& Lower) {
    // The server's own order, which every window manager keeps: its tree lists the windows from the top of
    // the stack down (the root's list of the stacking, which some window managers write upside down, is not).
    std::istringstream Tree(XOutput("xwininfo -root -tree"));
    const auto Hex = [](const std::string& Decimal) {
        std::ostringstream Text;
        Text << "0x" << std::hex << std::stoul(Decimal) << ' ';
        return Text.str();
    };
    const std::string U = Hex(Upper), L = Hex(Lower);
    std::string Line;
    while (std::getline(Tree, Line)) {
        if (Line.find(U) != std::string::npos)
            return true;
        if (Line.find(L) != std::string::npos)
            return false;
    }
    return false;
}

void ClickOn(const std::string& Window) {
    std::system(("xdotool mousemove --window " + Window + " 40 40 click 1").c_str());
}

XDesktop* XDesktopTest::FDesktop = nullptr;

void XDesktopTest::SetUp() {
    if (QCoreApplication::instance() != nullptr && FDesktop == nullptr)
        GTEST_SKIP() << "one window manager a process: run each case on its own (ctest does)";
    if (FDesktop == nullptr) {
        if (const std::string Tool = MissingXTool(GetParam()); !Tool.empty())
            GTEST_SKIP() << Tool << " is not installed (scripts/install-deps installs it)";
        static XDesktop Screen(GetParam());
        FDesktop = &Screen;
    }
    ASSERT_EQ(FDesktop->Fault(), "");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    EnsureApplication();
}

} // namespace kvtest
