#include "framework/Foreground.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <set>

namespace {

QPointer<QWindow> LastActive;
bool Elsewhere = false;

struct FreeReply {
    void operator()(void* Reply) const { std::free(Reply); }
};

// The parent of Window on the X server, or none at the root.
xcb_window_t ParentOf(xcb_connection_t* Connection, xcb_window_t Window) {
    const std::unique_ptr<xcb_query_tree_reply_t, FreeReply> Tree(
        xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Window), nullptr));
    if (!Tree || Tree->parent == Tree->root)
        return XCB_WINDOW_NONE;
    return Tree->parent;
}

// Whether the X server has given the keyboard to a window that is not ours. The server knows at once; the
// application hears of it only when its events next run, which long work puts off, and then believes it only
// a moment later. No window at all, or the root, is nobody's: a window that goes away leaves the keyboard
// there until the window manager hands it on.
bool KeyboardWithAnotherProgram() {
    // Other platforms (offscreen among them) may answer for X too, without a server behind.
    if (qGuiApp == nullptr || QGuiApplication::platformName() != "xcb")
        return false;
    auto* X11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* Connection = X11 != nullptr ? X11->connection() : nullptr;
    if (Connection == nullptr)
        return false;
    const std::unique_ptr<xcb_get_input_focus_reply_t, FreeReply> Focus(
        xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
    if (!Focus || Focus->focus == XCB_WINDOW_NONE || Focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return false;
    // Ours are our windows, what they hold, and the frames the window manager put around them.
    std::set<xcb_window_t> Ours;
    for (const QWindow* Window : QGuiApplication::allWindows()) {
        if (Window->handle() == nullptr || !Window->isVisible())
            continue;
        for (xcb_window_t W = static_cast<xcb_window_t>(Window->winId()); W != XCB_WINDOW_NONE;
             W = ParentOf(Connection, W))
            Ours.insert(W);
    }
    for (auto Screen = xcb_setup_roots_iterator(xcb_get_setup(Connection)); Screen.rem > 0;
         xcb_screen_next(&Screen))
        if (Focus->focus == Screen.data->root)
            return false;
    for (xcb_window_t Window = Focus->focus; Window != XCB_WINDOW_NONE; Window = ParentOf(Connection, Window))
        if (Ours.contains(Window))
            return false;
    return true;
}

} // namespace

void WatchForeground(QGuiApplication& App) {
    QObject::connect(&App, &QGuiApplication::focusWindowChanged, &App, [](QWindow* Now) {
        if (Now != nullptr) {
            LastActive = Now;
            Elsewhere = false;
        } else {
            Elsewhere = LastActive != nullptr && LastActive->isVisible();
        }
    });
}

bool ForegroundElsewhere() {
    if (Elsewhere)
        return true;
    // The window at work may have lost the keyboard while the application was busy.
    return LastActive != nullptr && LastActive->isVisible() && KeyboardWithAnotherProgram();
}
