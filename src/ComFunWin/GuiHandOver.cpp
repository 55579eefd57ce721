/*
 * Queued changes lock their weak reference only when they run; a failed lock skips the change.
 */
#include "ComFunWin/GuiHandOver.h"

#include "framework/GuiThread.h"

void TGuiHandOver::Run(std::function<void()> Change) {
    if (IsGuiThread()) {
        Change();
        return;
    }
    RunQueued([alive = std::weak_ptr<char>(FAlive), Change = std::move(Change)] {
        if (alive.lock())
            Change();
    });
}
