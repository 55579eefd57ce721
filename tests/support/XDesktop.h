// A real X server with a real window manager and "another program" (an xmessage window), for tests of the
// keyboard and the stacking between programs. The tests move the pointer and click with xdotool and read the
// window manager's answers from the server: they wait for what the server says, never for a time.
#pragma once

#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

class QWidget;

namespace kvtest {

class XDesktop {
public:
    // Starts the server (1024 x 768), WindowManager on it and the other program, and points DISPLAY there.
    explicit XDesktop(const std::string& WindowManager);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    // The other program's window, as a decimal window id.
    const std::string& Other() const { return FOther; }
    // What did not come up; empty when all did.
    const std::string& Fault() const { return FFault; }

private:
    std::vector<pid_t> FProcesses;
    std::string FOther;
    std::string FFault;
};

// The tool that is missing of those the desktop needs (with WindowManager), or "" when all are installed.
std::string MissingXTool(const std::string& WindowManager);

// What a command of the X tools prints, without its last line break.
std::string XOutput(const std::string& Command);

// Asks the server until Condition holds, for as long as a loaded machine may need to start a program; the
// application's events do not run meanwhile.
bool XEventually(const std::function<bool()>& Condition, int TimeoutMs = DeadlineMs);

// The window that the window manager calls active, as a decimal window id.
std::string ActiveWindow();

// Whether the window manager calls Window active and the server has given it the keyboard: the two differ for
// a moment when the window manager asks a program to take the keyboard itself, as the other program's does.
bool KeyboardWith(const std::string& Window);

// The id of a widget's native window, in decimal.
std::string WindowId(const QWidget* Window);

// Whether the window manager has put a frame of that style around the window (with a title bar or
// without), as its extents say once it has dealt with the window.
bool Framed(const QWidget* Window, bool TitleBar);

// Whether Upper stands above Lower in the stack of windows (decimal window ids), both shown.
bool StackedAbove(const std::string& Upper, const std::string& Lower);

// Clicks the left button inside a window, as the technician's pointer does.
void ClickOn(const std::string& Window);

// Base of the tests on a real X server: the parameter names the window manager. Each case runs in a process
// of its own (ctest runs them so), on the application object of the harness on that server; a case without
// the tools is skipped.
class XDesktopTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override;
    // The desktop of this process; it ends after the application object.
    const XDesktop& Desktop() const { return *FDesktop; }

private:
    static XDesktop* FDesktop;
};

} // namespace kvtest
