#include "framework/Dialogs.h"

#include "framework/Application.h"
#include "framework/QtApplication.h"
#include "framework/QtText.h"
#include "framework/ResStrings.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace {

TMessageBoxHook& MessageBoxHook() {
    static TMessageBoxHook Hook;
    return Hook;
}

struct ButtonChoice {
    const TResStringRec* Caption;
    int Answer;
    QMessageBox::ButtonRole Role;
};

std::vector<ButtonChoice> ButtonsOf(int Flags) {
    switch (Flags & 0x0F) {
    case MB_OKCANCEL:
        return {{&SMsgDlgOK, IDOK, QMessageBox::AcceptRole},
                {&SMsgDlgCancel, IDCANCEL, QMessageBox::RejectRole}};
    case MB_ABORTRETRYIGNORE:
        return {{&SMsgDlgAbort, IDABORT, QMessageBox::RejectRole},
                {&SMsgDlgRetry, IDRETRY, QMessageBox::AcceptRole},
                {&SMsgDlgIgnore, IDIGNORE, QMessageBox::AcceptRole}};
    case MB_YESNOCANCEL:
        return {{&SMsgDlgYes, IDYES, QMessageBox::YesRole},
                {&SMsgDlgNo, IDNO, QMessageBox::NoRole},
                {&SMsgDlgCancel, IDCANCEL, QMessageBox::RejectRole}};
    case MB_YESNO:
        return {{&SMsgDlgYes, IDYES, QMessageBox::YesRole}, {&SMsgDlgNo, IDNO, QMessageBox::NoRole}};
    case MB_RETRYCANCEL:
        return {{&SMsgDlgRetry, IDRETRY, QMessageBox::AcceptRole},
                {&SMsgDlgCancel, IDCANCEL, QMessageBox::RejectRole}};
    default:
        return {{&SMsgDlgOK, IDOK, QMessageBox::AcceptRole}};
    }
}

QMessageBox::Icon IconOf(int Flags) {
    switch (Flags & 0xF0) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int MessageBox(const AnsiString& Text, const AnsiString& Caption, int Flags) {
    if (MessageBoxHook()) {
        return MessageBoxHook()(Text, Caption, Flags);
    }
    EnsureQtApplication();
    QMessageBox Box(IconOf(Flags), AnsiToQString(Caption), AnsiToQString(Text));
    std::vector<ButtonChoice> Choices = ButtonsOf(Flags);
    std::vector<QPushButton*> Buttons;
    int Escape = -1;
    for (std::size_t i = 0; i < Choices.size(); ++i) {
        Buttons.push_back(Box.addButton(AnsiToQString(LoadResString(Choices[i].Caption)), Choices[i].Role));
        if (Choices[i].Answer == IDCANCEL) {
            Escape = static_cast<int>(i);
        }
    }
    std::size_t DefaultIndex = (Flags & MB_DEFBUTTON3) ? 2 : (Flags & MB_DEFBUTTON2) ? 1 : 0;
    Box.setDefaultButton(Buttons[std::min(DefaultIndex, Buttons.size() - 1)]);
    Box.setEscapeButton(Buttons[Escape >= 0 ? static_cast<std::size_t>(Escape) : 0]);
    Box.exec();
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        if (Box.clickedButton() == Buttons[i]) {
            return Choices[i].Answer;
        }
    }
    return Choices[Escape >= 0 ? static_cast<std::size_t>(Escape) : 0].Answer;
}

void ShowMessage(const AnsiString& Text) {
    MessageBox(Text, Application != nullptr ? Application->Title() : AnsiString(), MB_OK);
}

void MessageBeep(unsigned) {
    EnsureQtApplication();
    QApplication::beep();
}

void SetMessageBoxHook(TMessageBoxHook Hook) {
    MessageBoxHook() = std::move(Hook);
}
