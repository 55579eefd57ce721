#include "framework/Dialogs.h"

#include "framework/Application.h"
#include "framework/Foreground.h"
#include "framework/Forms.h"
#include "framework/QtApplication.h"
#include "framework/QtText.h"
#include "framework/ResStrings.h"
#include "framework/TitleBar.h"
#include "framework/WaitingModality.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>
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

ButtonChoice ChoiceOf(TMsgDlgBtn Button) {
    switch (Button) {
    case mbYes:
        return {&SMsgDlgYes, IDYES, QMessageBox::YesRole};
    case mbNo:
        return {&SMsgDlgNo, IDNO, QMessageBox::NoRole};
    case mbOK:
        break;
    case mbCancel:
        return {&SMsgDlgCancel, IDCANCEL, QMessageBox::RejectRole};
    case mbAbort:
        return {&SMsgDlgAbort, IDABORT, QMessageBox::RejectRole};
    case mbRetry:
        return {&SMsgDlgRetry, IDRETRY, QMessageBox::AcceptRole};
    case mbIgnore:
        return {&SMsgDlgIgnore, IDIGNORE, QMessageBox::AcceptRole};
    }
    return {&SMsgDlgOK, IDOK, QMessageBox::AcceptRole};
}

std::vector<ButtonChoice> ButtonsOf(int Flags) {
    switch (Flags & 0x0F) {
    case MB_OKCANCEL:
        return {ChoiceOf(mbOK), ChoiceOf(mbCancel)};
    case MB_ABORTRETRYIGNORE:
        return {ChoiceOf(mbAbort), ChoiceOf(mbRetry), ChoiceOf(mbIgnore)};
    case MB_YESNOCANCEL:
        return {ChoiceOf(mbYes), ChoiceOf(mbNo), ChoiceOf(mbCancel)};
    case MB_YESNO:
        return {ChoiceOf(mbYes), ChoiceOf(mbNo)};
    case MB_RETRYCANCEL:
        return {ChoiceOf(mbRetry), ChoiceOf(mbCancel)};
    default:
        return {ChoiceOf(mbOK)};
    }
}

// The caption and the classic icon of a message of that type; a custom one has neither.
struct TypeLook {
    const TResStringRec* Caption;
    int Icon;
};

TypeLook LookOf(TMsgDlgType Type) {
    switch (Type) {
    case mtWarning:
        return {&SMsgDlgWarning, MB_ICONWARNING};
    case mtError:
        return {&SMsgDlgError, MB_ICONERROR};
    case mtInformation:
        return {&SMsgDlgInformation, MB_ICONINFORMATION};
    case mtConfirmation:
        return {&SMsgDlgConfirm, MB_ICONQUESTION};
    case mtCustom:
        break;
    }
    return {nullptr, 0};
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

// A message box that stands where the program's own boxes and forms stand: centred on the screen. It is as
// wide as its caption needs in a title bar, up to the limit the box keeps to (the screen's width on common
// screens), where the caption is shortened at its end rather than anywhere by the window manager.
class CentredMessageBox : public QMessageBox {
public:
    CentredMessageBox(Icon BoxIcon, const AnsiString& Caption, const AnsiString& Text)
        : QMessageBox(BoxIcon, AnsiToQString(Caption), AnsiToQString(Text)), FCaption(Caption) {
        // A spacer across the box's layout holds it open: the box sizes itself from its layout whenever it
        // lays itself out again.
        if (auto* Grid = qobject_cast<QGridLayout*>(layout())) {
            const QMargins Margins = Grid->contentsMargins();
            Grid->addItem(new QSpacerItem(CaptionClientWidth(Caption) - Margins.left() - Margins.right(), 0,
                                          QSizePolicy::Minimum, QSizePolicy::Minimum),
                          Grid->rowCount(), 0, 1, Grid->columnCount());
        }
    }

protected:
    void showEvent(QShowEvent* Event) override {
        QMessageBox::showEvent(Event); // the box takes its final size here, before it appears
        setWindowTitle(AnsiToQString(CaptionForClientWidth(FCaption, width())));
        const TRect Client = ScreenCentredClient(width(), height());
        setGeometry(Client.Left, Client.Top, width(), height());
    }

private:
    AnsiString FCaption;
};

// Shows the box and answers the chosen button's answer; closing it gives the cancel answer when there is
// one, else the first button's.
int ShowBox(QMessageBox::Icon Icon, const AnsiString& Caption, const AnsiString& Text,
            const std::vector<ButtonChoice>& Choices, std::size_t DefaultIndex) {
    EnsureQtApplication();
    CentredMessageBox Box(Icon, Caption, Text);
    std::vector<QPushButton*> Buttons;
    int Escape = -1;
    for (std::size_t i = 0; i < Choices.size(); ++i) {
        Buttons.push_back(Box.addButton(AnsiToQString(LoadResString(Choices[i].Caption)), Choices[i].Role));
        if (Choices[i].Answer == IDCANCEL && Escape < 0) {
            Escape = static_cast<int>(i);
        }
    }
    Box.setDefaultButton(Buttons[std::min(DefaultIndex, Buttons.size() - 1)]);
    Box.setEscapeButton(Buttons[Escape >= 0 ? static_cast<std::size_t>(Escape) : 0]);
    if (ForegroundElsewhere()) {
        // The window system hands a modal box the keyboard as it maps it: while the technician works in
        // another program, the box waits there to be chosen, the program's windows taking no input meanwhile.
        const TWaitingModality Waiting(&Box);
        Box.setAttribute(Qt::WA_ShowWithoutActivating, true);
        QEventLoop Loop;
        QObject::connect(&Box, &QDialog::finished, &Loop, &QEventLoop::quit);
        Box.show();
        Loop.exec();
    } else {
        Box.exec();
    }
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        if (Box.clickedButton() == Buttons[i]) {
            return Choices[i].Answer;
        }
    }
    return Choices[Escape >= 0 ? static_cast<std::size_t>(Escape) : 0].Answer;
}

} // namespace

int MessageBox(const AnsiString& Text, const AnsiString& Caption, int Flags) {
    if (MessageBoxHook()) {
        return MessageBoxHook()(Text, Caption, Flags);
    }
    std::size_t DefaultIndex = (Flags & MB_DEFBUTTON3) ? 2 : (Flags & MB_DEFBUTTON2) ? 1 : 0;
    return ShowBox(IconOf(Flags), Caption, Text, ButtonsOf(Flags), DefaultIndex);
}

int MessageDlg(const AnsiString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int) {
    const TypeLook Look = LookOf(DlgType);
    const AnsiString Caption = Look.Caption == nullptr
                                   ? (Application != nullptr ? Application->Title() : AnsiString())
                                   : LoadResString(Look.Caption);
    std::vector<ButtonChoice> Choices;
    for (int Button = mbYes; Button <= mbIgnore; ++Button)
        if (Buttons.Contains(static_cast<TMsgDlgBtn>(Button)))
            Choices.push_back(ChoiceOf(static_cast<TMsgDlgBtn>(Button)));
    if (Choices.empty())
        Choices.push_back(ChoiceOf(mbOK));
    if (MessageBoxHook()) {
        // The hook sees the classic button set that has these buttons, when there is one.
        int Flags = Look.Icon;
        for (int Set : {MB_OKCANCEL, MB_ABORTRETRYIGNORE, MB_YESNOCANCEL, MB_YESNO, MB_RETRYCANCEL}) {
            std::vector<ButtonChoice> Classic = ButtonsOf(Set);
            if (std::is_permutation(
                    Classic.begin(), Classic.end(), Choices.begin(), Choices.end(),
                    [](const ButtonChoice& A, const ButtonChoice& B) { return A.Answer == B.Answer; }))
                Flags |= Set;
        }
        return MessageBoxHook()(Text, Caption, Flags);
    }
    return ShowBox(IconOf(Look.Icon), Caption, Text, Choices, 0);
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
