/*
 * Centres, shows, activates and embeds forms through the framework's own form methods.
 * ActivateWindow shows its form by way of ShowWinNoAnimate, which turns a show command into a
 * window state and then calls Show. SwitchToWindow works on the form directly and gives up early
 * on a disabled one. Both ask CanFocus before they move the focus.
 */
#include "imaging/WindowActivation.h"

#include <algorithm>

namespace Imutils {

void CenterWindow(TCustomForm* Form) {
    if (Form == nullptr || Screen == nullptr)
        return;
    // On a 1920 pixel wide screen an 800 pixel form gets left 560. A form wider than the screen
    // would get a negative left, so it starts at 0.
    Form->SetBounds(std::max(0, (Screen->Width() - Form->Width()) / 2),
                    std::max(0, (Screen->Height() - Form->Height()) / 2), Form->Width(), Form->Height());
}

bool IsForegroundTask() {
    return Screen != nullptr && Screen->ActiveForm() != nullptr;
}

void ActivateWindow(TCustomForm* Form) {
    if (Form == nullptr)
        return;
    // SW_SHOW reaches the default case there, so a minimised or maximised form keeps its state.
    ShowWinNoAnimate(Form, SW_SHOW);
    Form->BringToFront();
    if (Form->CanFocus())
        Form->SetFocus();
}

bool SwitchToWindow(TCustomForm* Form, bool Restore) {
    if (Form == nullptr || !Form->Enabled())
        return false;
    Form->BringToFront();
    if (Restore) {
        if (!Form->Visible())
            return false;
        if (Form->WindowState() == wsMinimized)
            Form->SetWindowState(wsNormal);
    }
    if (Form->CanFocus())
        Form->SetFocus();
    return true;
}

void ShowWinNoAnimate(TCustomForm* Form, int ShowCommand) {
    switch (ShowCommand) {
    case SW_HIDE:
        // Returns at once, because the Show after the switch would undo the hiding.
        Form->Hide();
        return;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        Form->SetWindowState(wsMinimized);
        break;
    case SW_SHOWMAXIMIZED:
        Form->SetWindowState(wsMaximized);
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        Form->SetWindowState(wsNormal);
        break;
    default:
        break;
    }
    Form->Show();
}

AnsiString WindowClassName(TWinControl* Window) {
    return Window == nullptr ? AnsiString() : Window->ClassName().substr(0, 255);
}

void MergeForm(TWinControl* Container, TCustomForm* Form, TAlign Align, bool Show) {
    // Hidden before the border and parent change, and made visible last, when the alignment is
    // already set.
    Form->Hide();
    Form->SetBorderStyle(bsNone);
    Form->SetBorderIcons({});
    Form->SetParent(Container);
    Form->SetAlign(Align);
    Form->SetVisible(Show);
}

} // namespace Imutils
