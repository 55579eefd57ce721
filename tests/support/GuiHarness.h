// The GUI test harness: one application object per test process on the offscreen platform with a fixed font
// setup, and helpers that drive forms as a user would.
//
//   class MyTest : public kvtest::GuiTest {};
//   TEST_F(MyTest, Ok) {
//       auto* Form = new TfrmPassword(nullptr);
//       kvtest::ModalAnswer Answer("TfrmPassword", [](TCustomForm* F) {
//           kvtest::TypeText(F, "edtPassword", "secret");
//           kvtest::Click(F, "cmdOk");
//       });
//       EXPECT_EQ(Form->ShowModal(), mrOk);
//       kvtest::RenderToPng(Form, "password");  // <build>/renders/password.png
//   }
#pragma once

#include "framework/Controls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class TCustomForm;
class TRadioGroup;

namespace kvtest {

// Creates the process's application object once (offscreen, 96 DPI, one fixed style and font), on a desktop
// scaled by ScaleFactor.
void EnsureApplication(int ScaleFactor = 1);

// Frees the application object and every form it owns; for test programs that end by std::exit.
void DestroyApplication();

// How long a test waits by default for what it expects: long enough for a loaded machine, where a run of a
// few seconds takes several times as long; a wait ends as soon as its condition holds.
constexpr int DeadlineMs = 20000;

// Handles events until Condition holds or TimeoutMs passes; returns Condition().
bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs = DeadlineMs);

// Handles the events that are waiting, and frees what freed controls left to delete.
void Settle();

// Creates a control of class T owned by Owner and placed on Parent at X, Y, with the size W x H when W > 0.
template <class T>
T* NewControl(TComponent* Owner, TWinControl* Parent, const AnsiString& Name, int X = 0, int Y = 0, int W = 0,
              int H = 0) {
    T* Control = new T(Owner);
    Control->SetName(Name);
    Control->SetParent(Parent);
    Control->SetLeft(X);
    Control->SetTop(Y);
    if (W > 0) {
        Control->SetWidth(W);
        Control->SetHeight(H);
    }
    return Control;
}

// Runs Body in a process of its own (a death test), with a fresh application object, and expects it to return
// true: for Run, Terminate and start-up code that a shared test process cannot undo.
void ExpectInOwnProcess(const std::function<bool()>& Body, bool WithApplication = true);

// The control of that name owned by Root or by a component Root owns (searched depth first). A missing name
// fails the test and returns nil.
TControl* FindControl(TComponent* Root, const AnsiString& Name);

// Clicks the control with the left button at its centre, as the pointer would. It must be showing and
// enabled.
void Click(TComponent* Root, const AnsiString& Name);
void Click(TControl* Control);
// Double-clicks it as the pointer does: press, release, the double-click press, release.
void DoubleClick(TControl* Control);
// Gives the control the focus and types Text into it, key by key.
void TypeText(TComponent* Root, const AnsiString& Name, const AnsiString& Text);
// Presses and releases one key (a virtual key code, VK_RETURN, 'A' ...) on the control, which gets the focus.
void PressKey(TComponent* Root, const AnsiString& Name, uint16_t VirtualKey);
// Presses and releases one key (with Shift when asked) where the focus is in Form, as a technician at the
// keyboard does: through the application's whole path for a key, shortcuts first. The form itself gets it
// when none of its controls has the focus.
void PressKeyAtFocus(TCustomForm* Form, uint16_t VirtualKey, bool Shift = false);
// Presses and releases Alt with a letter or digit (and Shift when asked) where the keyboard is (an open popup
// menu, else the widget that has the focus), through the application's whole path for a key: a mnemonic
// takes it first.
void PressAltKeyAtFocus(char Letter, bool Shift = false);
// From item 1 (clicked), each arrow key goes round the five items of the group in its order and wraps, the
// check and the focus following it; RoundStarts runs after the click, RoundEnded(Key) after each round.
void ExpectArrowRounds(TCustomForm* Form, TRadioGroup* Group, const std::function<void()>& RoundStarts = {},
                       const std::function<void(uint16_t)>& RoundEnded = {});
// Presses the title bar's close box of the form (the window manager's close request).
void ClickCloseBox(TCustomForm* Form);
// Chooses item Index of a combo box, list box or radio group, or tab Index of a page or tab control, as a
// click would.
void ChooseItem(TComponent* Root, const AnsiString& Name, int Index);

// A modal window that no answer below and no ExpectModal claims, and that stays up this long, fails the test
// with its caption and text and is closed, so that a box the test did not expect never hangs it.
constexpr int UnexpectedModalMs = 3000;

// While alive, the modal forms for which Claims is true are the test's own however long they stay up: for
// tests that answer modal windows their own way.
class ExpectModal {
public:
    explicit ExpectModal(std::function<bool(TCustomForm*)> Claims);
    ~ExpectModal();
    ExpectModal(const ExpectModal&) = delete;
    ExpectModal& operator=(const ExpectModal&) = delete;

private:
    struct State;
    std::unique_ptr<State> FState;
};

// While alive, waits for a modal form of class ClassName to appear and answers it once with Answer. A form
// that does not appear within TimeoutMs fails the test, and the top modal form is cancelled so that the test
// does not hang.
class ModalAnswer {
public:
    ModalAnswer(const AnsiString& ClassName, std::function<void(TCustomForm*)> Answer,
                int TimeoutMs = DeadlineMs);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;
    bool Answered() const;

private:
    struct State;
    std::shared_ptr<State> FState;
};

// While alive, runs Action once, on the GUI thread while events run, as soon as Condition holds: an operator
// who acts when the program asks. Fails the test when Condition does not hold within TimeoutMs.
class ActWhen {
public:
    ActWhen(std::function<bool()> Condition, std::function<void()> Action, int TimeoutMs = DeadlineMs);
    ~ActWhen();
    ActWhen(const ActWhen&) = delete;
    ActWhen& operator=(const ActWhen&) = delete;
    bool Acted() const;

private:
    struct State;
    std::shared_ptr<State> FState;
};

// The client width at which the window manager of a walk through the programs (openbox, its default theme)
// shows Caption whole in a title bar: it draws titles in DejaVu Sans Bold of about 11 pixels, and its window
// icon, three buttons and margins take the rest. Measured on its bars: "Kestrovane Ver. 5.470" shows whole
// from a client width of 248 pixels on; a narrower window's title is cut in its middle.
int OpenboxClientWidthShowing(const AnsiString& Caption);

// While alive, waits for a real message box (or other Qt dialog) to appear and presses its button with the
// caption ButtonCaption ("OK", "&No", ...). Fails the test when none appears within TimeoutMs.
class DialogAnswer {
public:
    explicit DialogAnswer(const AnsiString& ButtonCaption, int TimeoutMs = DeadlineMs);
    ~DialogAnswer();
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;
    // The text the dialog showed.
    AnsiString Text() const;
    // Where its client area stood on the screen.
    TRect Bounds() const;
    // The caption its title bar showed.
    AnsiString Caption() const;
    // The name a task bar gave it.
    AnsiString IconName() const;

private:
    struct State;
    std::shared_ptr<State> FState;
};

// While alive, waits for a file or folder dialog to appear and accepts it with Path chosen, or cancels it
// when Path is empty. Fails the test when none appears within TimeoutMs.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(const AnsiString& Path, int TimeoutMs = DeadlineMs);
    ~FileDialogAnswer();
    FileDialogAnswer(const FileDialogAnswer&) = delete;
    FileDialogAnswer& operator=(const FileDialogAnswer&) = delete;
    // The dialog's title and its filters as shown ("PRO files (*.pro)").
    AnsiString Title() const;
    std::vector<AnsiString> Filters() const;

private:
    struct State;
    std::shared_ptr<State> FState;
};

// For start-up code that shows a box before the application object exists: a thread that waits for Qt's
// application and then closes the first modal window through Qt's event queue.
std::thread CloseFirstModalLater();

// Records message boxes instead of showing them and answers them with Answer (IDOK by default).
class MessageBoxRecorder {
public:
    struct Box {
        AnsiString Text;
        AnsiString Caption;
        int Flags;
    };
    explicit MessageBoxRecorder(int Answer = 1);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<Box> Boxes;
    int Answer;
    // Called as each box is recorded, to look at what stands while the box would be open.
    std::function<void(const Box&)> WhileShown;
};

// Pixels of a rendered control, as colours (0x00BBGGRR).
struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<TColor> Pixels;
    TColor Pixel(int X, int Y) const { return Pixels[static_cast<std::size_t>(Y * Width + X)]; }
    int Count(TColor Color) const;
};

// Renders the control (and its children) as it would paint now, writes <build>/renders/<Name>.png and returns
// the picture.
Image RenderToPng(TControl* Control, const std::string& Name);
// What the screen shows of the control at this moment, without painting anything anew.
Image ScreenImage(TControl* Control);

// Base fixture of GUI tests: the application exists, and whatever a test left behind is settled afterwards.
class GuiTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    void TearDown() override { Settle(); }
};

} // namespace kvtest
