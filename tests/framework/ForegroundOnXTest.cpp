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
#include "support/XDesktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using kvtest::ActiveWindow;
using kvtest::ClickOn;
using kvtest::Framed;
using kvtest::StackedAbove;

std::string IdOf(const TCustomForm& Form) {
    return kvtest::WindowId(Form.Widget());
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

class ForegroundOnX : public kvtest::XDesktopTest {};

TEST_P(ForegroundOnX, TheKeyboardStaysWhereTheTechnicianWorks) {
    const kvtest::XDesktop& Screen = Desktop();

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
    EXPECT_TRUE(StackedAbove(Screen.Other(), IdOf(Splash))) << "after the frame change";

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

// Long work keeps the events from running: the loss of the keyboard is not heard of when the work ends. What
// the work then shows, the page's focus, a new window, a message, leaves the keyboard where it went.
TEST_P(ForegroundOnX, TheKeyboardLostDuringLongWorkStaysLost) {
    const kvtest::XDesktop& Screen = Desktop();
    TForm Work(nullptr);
    Work.SetBorderStyle(bsDialog);
    Work.SetBounds(100, 100, 300, 200);
    auto* Done = new TButton(&Work);
    Done->SetParent(&Work);
    Done->SetBounds(200, 120, 75, 25);
    Work.Show();
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Work.Active() && ActiveWindow() == IdOf(Work); }));

    // The work runs; the technician goes to the other program meanwhile.
    ClickOn(Screen.Other());
    ASSERT_TRUE(kvtest::XEventually([&] { return kvtest::KeyboardWith(Screen.Other()); }));

    // It ends on its last page, with a window and a message beside it.
    Work.SetActiveControl(Done);
    TForm After(nullptr);
    After.SetBorderStyle(bsDialog);
    After.SetBounds(200, 150, 300, 200);
    After.Show();
    std::string ActiveWhileBoxUp;
    const kvtest::ActWhen Press([] { return ShownBox() != nullptr && Framed(ShownBox(), true); },
                                [&] {
                                    ActiveWhileBoxUp = ActiveWindow();
                                    ShownBox()->buttons().front()->click();
                                });
    EXPECT_EQ(MessageBox("Done", "Setup", MB_OK), IDOK);
    EXPECT_EQ(ActiveWhileBoxUp, Screen.Other()) << "while the message is up";
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Framed(After, true); }));
    kvtest::Settle();
    EXPECT_EQ(ActiveWindow(), Screen.Other());
    // The application hears of the loss once its events run again.
    EXPECT_TRUE(kvtest::WaitUntil([&] { return !Work.Active() && !After.Active(); }));
    EXPECT_EQ(ActiveWindow(), Screen.Other());
    EXPECT_TRUE(Done->Focused() || Work.ActiveControl() == Done) << "the page's focus waits in its window";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ForegroundOnX, testing::Values("openbox", "jwm"));

// Alt with a letter that no caption underlines types nothing, pressed as on the technician's keyboard: the
// server sends the key with its character. A letter that a caption underlines presses that control.
class AltLettersOnX : public kvtest::XDesktopTest {};

TEST_P(AltLettersOnX, TypeNothingInTheFocusedField) {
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
