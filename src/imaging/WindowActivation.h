// Placing, showing and activating the program's own windows, and taking a form into another control.
#pragma once

#include "framework/Forms.h"

namespace Imutils {

// Show commands of ShowWinNoAnimate.
enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9
};

// Moves the window, keeping its size, to the middle of the screen; left and top never below 0.
void CenterWindow(TCustomForm* Form);
// Whether one of the program's windows is the active one.
bool IsForegroundTask();
// Shows the window and makes it the active one; nothing for none.
void ActivateWindow(TCustomForm* Form);
// False for a disabled window, and with Restore for a hidden one; else brings it to the front (restoring a
// minimised window when Restore is asked), gives it the focus and answers true.
bool SwitchToWindow(TCustomForm* Form, bool Restore);
// Shows the window as the command says. The windows here never animate their minimising and restoring.
void ShowWinNoAnimate(TCustomForm* Form, int ShowCommand);
// The class name of the window's control, at most 255 characters.
AnsiString WindowClassName(TWinControl* Window);
// Takes Form into Container: hidden, without border and border icons, a child of Container, aligned as
// Align asks (alNone keeps its left and top, now inside the container), then shown when Show is set.
void MergeForm(TWinControl* Container, TCustomForm* Form, TAlign Align, bool Show);

} // namespace Imutils
