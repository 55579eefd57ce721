/*
 * Drives forms inside one offscreen Qt application and answers the modal windows they open.
 * EnsureApplication comes first; the input helpers then look up a control, check that it can be
 * used and send mouse or key events to its Qt widget. A modal window holds the test's own code in
 * a nested event loop, so answers run from a polling timer (Watcher) that this loop keeps serving.
 * Live answers register a predicate in the list behind LiveClaims, and ModalGuard reports and
 * closes a modal window that no predicate accepts. That list has no lock and belongs to the GUI
 * thread.
 */
#include "support/GuiHarness.h"

#include "framework/Application.h"
#include "framework/ComCtrls.h"
#include "framework/Controls.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/QtText.h"
#include "framework/StdCtrls.h"
#include "support/PointerInput.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace kvtest {

namespace {

// Root's own FindComponent is asked before any child is entered, so with duplicate names a
// component found there wins over one owned deeper down. Returns nil when the whole owner tree has
// no match.
TComponent* FindComponentDeep(TComponent* Root, const AnsiString& Name) {
    if (TComponent* Found = Root->FindComponent(Name)) {
        return Found;
    }
    for (int i = 0; i < Root->ComponentCount(); ++i) {
        if (TComponent* Found = FindComponentDeep(Root->Components(i), Name)) {
            return Found;
        }
    }
    return nullptr;
}

// The widget that should get keys: an editable combo box takes its text in an inner line edit, so
// keys go there. A combo box without one, and any other control, gets them itself.
QWidget* Target(TControl* Control) {
    if (auto* Combo = qobject_cast<QComboBox*>(Control->Widget()); Combo != nullptr && Combo->lineEdit()) {
        return Combo->lineEdit();
    }
    return Control->Widget();
}

// The window is activated first because Qt gives a widget the keyboard only in the active window.
// Handling events here lets the activation and focus handlers run before the first key is sent.
void Focus(QWidget* Widget) {
    Widget->window()->activateWindow();
    Widget->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// A null control returns false without a new failure, because FindControl has already reported the
// missing name. A control that is hidden or disabled fails the test here, since a user could not
// reach it either.
bool CanUse(TControl* Control, const AnsiString& Name) {
    if (Control == nullptr) {
        return false;
    }
    if (!Control->Showing() || !Control->Enabled()) {
        ADD_FAILURE() << Name << " is hidden or disabled";
        return false;
    }
    return true;
}

// Digits and capital letters have the same codes in both sets, and the function keys run in
// sequence in both: VK_F1 + 4 becomes Qt::Key_F1 + 4, which is F5. Other codes need a case of
// their own; without one the result is 0. Letters must be passed as capitals: 'a' lies outside the
// letter range and gives 0.
int QtKeyOf(uint16_t VirtualKey) {
    if ((VirtualKey >= '0' && VirtualKey <= '9') || (VirtualKey >= 'A' && VirtualKey <= 'Z')) {
        return VirtualKey;
    }
    if (VirtualKey >= VK_F1 && VirtualKey < VK_F1 + 24) {
        return Qt::Key_F1 + (VirtualKey - VK_F1);
    }
    switch (VirtualKey) {
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_UP:
        return Qt::Key_Up;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_HOME:
        return Qt::Key_Home;
    case VK_END:
        return Qt::Key_End;
    case VK_DELETE:
        return Qt::Key_Delete;
    default:
        return 0;
    }
}

// Sends the events straight to Widget, past the shortcut handling that QTest::keyClick goes
// through in PressKeyAtFocus. Only Return and Escape carry text, so a letter sent this way arrives
// as a key code without a character; TypeText is the way to enter text.
void SendKey(QWidget* Widget, uint16_t VirtualKey) {
    const int Key = QtKeyOf(VirtualKey);
    const QString Text = Key == Qt::Key_Return   ? QString("\r")
                         : Key == Qt::Key_Escape ? QString(QChar(0x1B))
                                                 : QString();
    QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Widget, &Press);
    QApplication::sendEvent(Widget, &Release);
}

// Converting to one 32-bit format first lets every source format be read alike. Pixels are stored
// row by row, the order Image::Pixel counts on: in a picture 10 wide, the pixel at X 3, Y 2 has
// index 2 * 10 + 3 = 23.
Image ToImage(const QImage& Source) {
    const QImage Rgb = Source.convertToFormat(QImage::Format_RGB32);
    Image Result;
    Result.Width = Rgb.width();
    Result.Height = Rgb.height();
    Result.Pixels.reserve(static_cast<std::size_t>(Result.Width * Result.Height));
    for (int Y = 0; Y < Rgb.height(); ++Y) {
        for (int X = 0; X < Rgb.width(); ++X) {
            const QRgb P = Rgb.pixel(X, Y);
            Result.Pixels.push_back(RGB(uint8_t(qRed(P)), uint8_t(qGreen(P)), uint8_t(qBlue(P))));
        }
    }
    return Result;
}

// GoogleTest takes ownership of the environment object registered in EnsureApplication, so nothing
// here deletes it.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override { DestroyApplication(); }
};

} // namespace

// Settle runs first so that waiting events and deferred deletions are dealt with while the
// application object still exists.
void DestroyApplication() {
    Settle();
    delete Application;
}

// Later calls return at once, so the ScaleFactor of the first call holds for the process. The
// environment variables are set before the application object is made because Qt reads them as it
// starts. A QT_QPA_PLATFORM that is already set is kept (last argument 0), which lets a developer
// choose a visible platform; the others are overwritten so that sizes do not depend on the
// machine.
void EnsureApplication(int ScaleFactor) {
    if (Application != nullptr) {
        return;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("QT_FONT_DPI", "96", 1);
    ::setenv("QT_SCALE_FACTOR", std::to_string(ScaleFactor).c_str(), 1);
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    // Static because Qt keeps references to argc and argv for as long as the application object
    // lives.
    static int Argc = 1;
    static char Name[] = "kvtest";
    static char* Argv[] = {Name, nullptr};
    // Freed when the tests end, inside main: after main it would outlive Qt's own globals.
    new TApplication(Argc, Argv);
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
    // Style, palette and font are fixed after the application exists, and the font is sized in
    // pixels without antialiasing, so that text measures and renders do not follow the desktop's
    // settings.
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QFont Fixed("DejaVu Sans");
    Fixed.setPixelSize(11);
    Fixed.setStyleStrategy(QFont::NoAntialias);
    QApplication::setFont(Fixed);
}

// Only the value Body returns decides: true exits with code 0, false with 1, and an EXPECT that
// fails inside Body does not change the exit code by itself. The empty pattern accepts any error
// output.
void ExpectInOwnProcess(const std::function<bool()>& Body, bool WithApplication) {
    // In this style GoogleTest starts the test program again for the child instead of only
    // forking, so the child does not inherit a running Qt application or its threads. The code of
    // the test before this call therefore runs in the child too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (WithApplication) {
                EnsureApplication();
            }
            const bool Passed = Body();
            if (Application != nullptr) {
                DestroyApplication();
            }
            std::exit(Passed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The deadline is measured with QElapsedTimer, so it counts real time. Condition is tested before
// the time left, so one that becomes true during the last wait still counts, and a TimeoutMs of 0
// tests it exactly once.
bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs) {
    QElapsedTimer Clock;
    Clock.start();
    while (!Condition()) {
        const qint64 Left = TimeoutMs - Clock.elapsed();
        if (Left <= 0) {
            return false;
        }
        // The time left is passed on as the limit of the wait, so a quiet event queue does not
        // hold the loop past the deadline.
        Application->HandleMessage(static_cast<unsigned>(Left));
    }
    return true;
}

void Settle() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents does not carry out deleteLater requests when no event loop is running, so they
    // are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A component of that name that is not a control, such as a timer, fails the cast and is reported
// as missing too. Callers must be ready for nil, because the failure does not stop the test.
TControl* FindControl(TComponent* Root, const AnsiString& Name) {
    auto* Control = dynamic_cast<TControl*>(FindComponentDeep(Root, Name));
    if (Control == nullptr) {
        ADD_FAILURE() << "no control named " << Name;
    }
    return Control;
}

void Click(TControl* Control) {
    // The name is worked out before CanUse can look at the pointer, hence the null check in the
    // argument.
    if (!CanUse(Control, Control != nullptr ? Control->Name() : AnsiString())) {
        return;
    }
    QWidget* Widget = Control->Widget();
    QTest::mouseClick(Widget, Qt::LeftButton, Qt::NoModifier, Widget->rect().center());
}

void DoubleClick(TControl* Control) {
    if (!CanUse(Control, Control != nullptr ? Control->Name() : AnsiString())) {
        return;
    }
    QWidget* Widget = Control->Widget();
    const QPoint Centre = Widget->rect().center();
    QTest::mouseClick(Widget, Qt::LeftButton, Qt::NoModifier, Centre);
    QTest::mouseDClick(Widget, Qt::LeftButton, Qt::NoModifier, Centre);
    QTest::mouseRelease(Widget, Qt::LeftButton, Qt::NoModifier, Centre);
}

void Click(TComponent* Root, const AnsiString& Name) {
    if (TControl* Control = FindControl(Root, Name)) {
        Click(Control);
    }
}

void TypeText(TComponent* Root, const AnsiString& Name, const AnsiString& Text) {
    TControl* Control = FindControl(Root, Name);
    if (!CanUse(Control, Name)) {
        return;
    }
    // CanUse has ruled out nil by now. The focus goes to the same inner widget that gets the keys.
    QWidget* Widget = Target(Control);
    Focus(Widget);
    QTest::keyClicks(Widget, AnsiToQString(Text));
}

void PressKey(TComponent* Root, const AnsiString& Name, uint16_t VirtualKey) {
    TControl* Control = FindControl(Root, Name);
    if (!CanUse(Control, Name)) {
        return;
    }
    QWidget* Widget = Target(Control);
    Focus(Widget);
    SendKey(Widget, VirtualKey);
}

void PressKeyAtFocus(TCustomForm* Form, uint16_t VirtualKey, bool Shift) {
    QWidget* Widget = QApplication::focusWidget();
    // Focus left in another window does not count: the key then goes to the form's own widget, so
    // a test never types into a different window by accident.
    if (Widget == nullptr || Widget->window() != Form->Widget()->window())
        Widget = Form->Widget();
    const int Key = QtKeyOf(VirtualKey);
    // Qt reports Shift+Tab as Key_Backtab rather than as Tab with a modifier, so the key is
    // exchanged while the Shift modifier stays.
    QTest::keyClick(Widget, Qt::Key(Shift && Key == Qt::Key_Tab ? Qt::Key_Backtab : Key),
                    Shift ? Qt::ShiftModifier : Qt::NoModifier);
}

void PressAltKeyAtFocus(char Letter, bool Shift) {
    // An open popup is asked first because it takes the keyboard from the focus widget while it is
    // up.
    QWidget* Widget = QApplication::activePopupWidget();
    if (Widget == nullptr)
        Widget = QApplication::focusWidget();
    ASSERT_NE(Widget, nullptr) << "no widget has the keyboard";
    // Qt's letter keys have the codes of the capitals, so 'f' is sent as 'F'. The cast to unsigned
    // char is needed because toupper is undefined for negative values.
    const char Upper = char(std::toupper(static_cast<unsigned char>(Letter)));
    QTest::keyClick(Widget, Qt::Key(Upper), Shift ? Qt::AltModifier | Qt::ShiftModifier : Qt::AltModifier);
}

void ExpectArrowRounds(TCustomForm* Form, TRadioGroup* Group, const std::function<void()>& RoundStarts,
                       const std::function<void(uint16_t)>& RoundEnded) {
    // Round lists the item expected after each of five presses, starting from item 1. Down goes 2,
    // 3, 4, wraps to 0 and ends on 1; Up goes 0, wraps to 4 and comes back through 3 and 2. The
    // group must therefore have exactly five items.
    const struct {
        uint16_t Key;
        int Round[5];
    } Cases[] = {
        {VK_DOWN, {2, 3, 4, 0, 1}},
        {VK_RIGHT, {2, 3, 4, 0, 1}},
        {VK_UP, {0, 4, 3, 2, 1}},
        {VK_LEFT, {0, 4, 3, 2, 1}},
    };
    for (const auto& C : Cases) {
        // Clicking item 1 again before each key gives every round the same start, whatever the
        // callbacks or an earlier round left. If the click does not select and focus it, the
        // ASSERTs leave the function and the remaining keys are not tried.
        ClickAt(Group->Buttons(1), 8, 8);
        ASSERT_EQ(Group->ItemIndex(), 1);
        ASSERT_TRUE(Group->Buttons(1)->Focused());
        if (RoundStarts)
            RoundStarts();
        for (int Item : C.Round) {
            PressKeyAtFocus(Form, C.Key);
            EXPECT_EQ(Group->ItemIndex(), Item) << "key " << C.Key;
            EXPECT_TRUE(Group->Buttons(Item)->Focused()) << "key " << C.Key << " item " << Item;
        }
        if (RoundEnded)
            RoundEnded(C.Key);
    }
}

void ClickCloseBox(TCustomForm* Form) {
    // close() sends the widget a close event, so the form's own close handling runs and may
    // refuse.
    Form->Widget()->close();
}

void ChooseItem(TComponent* Root, const AnsiString& Name, int Index) {
    TControl* Control = FindControl(Root, Name);
    if (!CanUse(Control, Name)) {
        return;
    }
    if (auto* Combo = qobject_cast<QComboBox*>(Control->Widget())) {
        Focus(Combo);
        Combo->setCurrentIndex(Index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand. It also comes when Index was already the current item, as it does when
        // a user picks the same entry again.
        emit Combo->activated(Index);
    } else if (auto* List = qobject_cast<QListWidget*>(Control->Widget())) {
        // The item is scrolled into view first, because the click needs a position inside the
        // visible area. The list's viewport, not the list itself, receives mouse events, and
        // visualItemRect is in viewport coordinates.
        List->scrollToItem(List->item(Index));
        QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier,
                          List->visualItemRect(List->item(Index)).center());
    } else if (auto* Group = dynamic_cast<TRadioGroup*>(Control)) {
        Click(Group->Buttons(Index));
    } else if (auto* Tabs = Control->Widget()->findChild<QTabBar*>()) {
        QTest::mouseClick(Tabs, Qt::LeftButton, Qt::NoModifier, Tabs->tabRect(Index).center());
    } else {
        ADD_FAILURE() << Name << " has no items to choose from";
    }
}

namespace {

// The windows that a live answer or ExpectModal may still answer: the modal guard leaves them alone.
std::vector<const std::function<bool(QWidget*)>*>& LiveClaims() {
    static std::vector<const std::function<bool(QWidget*)>*> List;
    return List;
}

// Keeps a predicate in LiveClaims for exactly as long as the object lives. The list holds the
// address of FClaims, so the object must stay where it is; that is why copying is ruled out.
class Claim {
public:
    explicit Claim(std::function<bool(QWidget*)> Claims) : FClaims(std::move(Claims)) {
        LiveClaims().push_back(&FClaims);
    }
    ~Claim() { std::erase(LiveClaims(), &FClaims); }
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;

private:
    std::function<bool(QWidget*)> FClaims;
};

// Returns nil for a Qt window that is no form, such as a message box. Screen may be null because
// the modal guard can call this in a process that has a Qt application but no framework objects.
TCustomForm* FormOf(QWidget* Widget) {
    for (int i = 0; Screen != nullptr && i < Screen->FormCount(); ++i) {
        if (Screen->Forms(i)->Widget() == Widget) {
            return Screen->Forms(i);
        }
    }
    return nullptr;
}

// Tries Find every few milliseconds while events run, until it succeeds or TimeoutMs passes. Until then the
// modal windows that Claims accepts are its own.
class Watcher {
public:
    Watcher(int TimeoutMs, std::function<bool()> Find, std::function<void()> TimedOut,
            std::function<bool(QWidget*)> Claims)
        : FTimeoutMs(TimeoutMs), FFind(std::move(Find)), FTimedOut(std::move(TimedOut)),
          FClaim(
              [this, Claims = std::move(Claims)](QWidget* Modal) { return !Finished() && Claims(Modal); }) {
        FClock.start();
        QObject::connect(&FPoll, &QTimer::timeout, [this] { Step(); });
        FPoll.start(5);
    }
    bool Found() const { return FFound; }
    bool Finished() const { return FFound || FExpired; }

private:
    // Runs on each timer tick, also inside a modal window's nested loop. Find both looks and acts,
    // and FFound is set only after it returns, so the window stays claimed while its answer is
    // still running. The time-out is checked after Find: an answer that succeeds late counts as
    // found, and TimedOut runs at most once.
    void Step() {
        // An answer may run a nested loop in which the timer fires again.
        if (Finished() || FRunning) {
            return;
        }
        FRunning = true;
        FFound = FFind();
        FRunning = false;
        if (!FFound && FClock.elapsed() > FTimeoutMs) {
            FExpired = true;
            FTimedOut();
        }
    }

    int FTimeoutMs;
    std::function<bool()> FFind;
    std::function<void()> FTimedOut;
    Claim FClaim;
    QElapsedTimer FClock;
    QTimer FPoll;
    bool FFound = false;
    bool FExpired = false;
    bool FRunning = false;
};

// What a modal window says: its caption and its text (a message box's, or a form's labels).
std::string Describe(QWidget* Modal) {
    std::string Text = "\"" + QStringToAnsi(Modal->windowTitle()) + "\"";
    if (auto* Box = qobject_cast<QMessageBox*>(Modal)) {
        return Text + ": " + QStringToAnsi(Box->text());
    }
    // A std::function, because the lambda calls itself to reach labels owned by nested components.
    // A form of class TfrmPassword titled Login with one visible label Name gives: TfrmPassword
    // "Login" | Name.
    std::function<void(TComponent*)> AddLabels = [&](TComponent* Owner) {
        for (int i = 0; i < Owner->ComponentCount(); ++i) {
            if (auto* Label = dynamic_cast<TLabel*>(Owner->Components(i));
                Label != nullptr && Label->Visible() && !Label->Caption().empty()) {
                Text += " | " + Label->Caption();
            }
            AddLabels(Owner->Components(i));
        }
    };
    if (TCustomForm* Form = FormOf(Modal)) {
        Text = Form->ClassName() + " " + Text;
        AddLabels(Form);
    }
    return Text;
}

// Each kind of window is ended in its own way: a form by its modal result, so that its ShowModal
// returns mrCancel, a Qt dialog by reject, and anything else by closing it.
void CloseModal(QWidget* Modal) {
    if (TCustomForm* Form = FormOf(Modal)) {
        Form->SetModalResult(mrCancel);
    } else if (auto* Dialog = qobject_cast<QDialog*>(Modal)) {
        Dialog->reject();
    } else {
        Modal->close();
    }
}

// Fails the test when a modal window that nothing in the test claims stays up: a test never waits on a window
// it did not open on purpose. Runs in every test process that has a Qt application, whoever made it.
class ModalGuard : public QObject {
public:
    explicit ModalGuard(QObject* Parent) : QObject(Parent) {
        QObject::connect(&FPoll, &QTimer::timeout, this, [this] { Look(); });
        FPoll.start(100);
    }

private:
    // Looks at the topmost modal window only. The count starts when an unclaimed window is first
    // seen, and starts over when another window comes on top, when the window goes, or when a
    // claim covers it. With a look every 100 ms, a window is closed at the first look that finds
    // it has been seen for 3000 ms.
    void Look() {
        QWidget* Modal = QApplication::activeModalWidget();
        const bool Claimed = Modal != nullptr && std::any_of(LiveClaims().begin(), LiveClaims().end(),
                                                             [Modal](auto* C) { return (*C)(Modal); });
        if (Modal == nullptr || Claimed) {
            FSeen = nullptr;
            return;
        }
        if (Modal != FSeen) {
            FSeen = Modal;
            FSince.start();
            return;
        }
        if (FSince.elapsed() < UnexpectedModalMs) {
            return;
        }
        // Cleared before closing, so a window that refuses to close gets a full new period before
        // it is reported again, instead of a failure on every tick.
        FSeen = nullptr;
        ADD_FAILURE() << "an unexpected modal window stayed open " << UnexpectedModalMs
                      << " ms and was closed: " << Describe(Modal);
        CloseModal(Modal);
    }

    QTimer FPoll;
    // A QPointer turns null when the window is destroyed, so a new window at the same address is
    // not taken for the old one.
    QPointer<QWidget> FSeen;
    QElapsedTimer FSince;
};

void InstallModalGuard() {
    // Without a QApplication there are no widgets to watch. The application becomes the guard's
    // parent and deletes it at its own end.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        new ModalGuard(QCoreApplication::instance());
    }
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallModalGuard)

struct ExpectModal::State {
    explicit State(std::function<bool(QWidget*)> Claims) : Own(std::move(Claims)) {}
    Claim Own;
};

ExpectModal::ExpectModal(std::function<bool(TCustomForm*)> Claims)
    : FState(std::make_unique<State>([Claims = std::move(Claims)](QWidget* Modal) {
          // Claims sees forms only: a plain Qt window such as a message box is not covered by an
          // ExpectModal and stays subject to the guard.
          TCustomForm* Form = FormOf(Modal);
          return Form != nullptr && Claims(Form);
      })) {}

// Defined here because the unique_ptr needs the complete State to delete it.
ExpectModal::~ExpectModal() = default;

struct ModalAnswer::State {
    std::unique_ptr<Watcher> Watch;
};

ModalAnswer::ModalAnswer(const AnsiString& ClassName, std::function<void(TCustomForm*)> Answer, int TimeoutMs)
    : FState(std::make_shared<State>()) {
    // Answer runs on the GUI thread, inside the modal form's own loop. Once it returns, the claim
    // on the form ends, so an Answer that leaves the form open hands it to the modal guard, which
    // fails the test after UnexpectedModalMs.
    auto Find = [ClassName, Answer = std::move(Answer)] {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* Form = Screen->Forms(i);
            if (Form->Modal() && Form->Visible() && Form->ClassName() == ClassName) {
                Answer(Form);
                return true;
            }
        }
        return false;
    };
    auto TimedOut = [ClassName] {
        ADD_FAILURE() << "no modal " << ClassName << " appeared";
        // Searches from the end of the form list and cancels one modal form only, so that a
        // blocked ShowModal returns and the test can go on to report.
        for (int i = Screen->FormCount() - 1; i >= 0; --i) {
            if (Screen->Forms(i)->Modal()) {
                Screen->Forms(i)->SetModalResult(mrCancel);
                break;
            }
        }
    };
    auto Claims = [ClassName](QWidget* Modal) {
        const TCustomForm* Form = FormOf(Modal);
        return Form != nullptr && Form->ClassName() == ClassName;
    };
    FState->Watch = std::make_unique<Watcher>(TimeoutMs, Find, TimedOut, Claims);
}

ModalAnswer::~ModalAnswer() {
    // Finished is also true after a time-out, which has already failed the test, so the same
    // trouble is not reported twice.
    if (!FState->Watch->Finished()) {
        ADD_FAILURE() << "a modal form was never answered";
    }
}

bool ModalAnswer::Answered() const {
    // Still false while Answer is running; it turns true once Answer has returned.
    return FState->Watch->Found();
}

struct ActWhen::State {
    std::unique_ptr<Watcher> Watch;
};

ActWhen::ActWhen(std::function<bool()> Condition, std::function<void()> Action, int TimeoutMs)
    : FState(std::make_shared<State>()) {
    // Condition is called every few milliseconds and should be cheap and free of side effects;
    // Action follows in the same tick in which it first holds.
    auto Find = [Condition = std::move(Condition), Action = std::move(Action)] {
        if (!Condition()) {
            return false;
        }
        Action();
        return true;
    };
    FState->Watch = std::make_unique<Watcher>(
        TimeoutMs, Find, [] { ADD_FAILURE() << "what the operator waits for did not come"; },
        [](QWidget*) { return false; });
}

// Unlike ModalAnswer, it may be destroyed before Condition has held without failing the test.
ActWhen::~ActWhen() = default;

bool ActWhen::Acted() const {
    return FState->Watch->Found();
}

// Adds a fixed share for the title bar's other parts to the measured text: a caption 136 pixels
// wide gives 136 + 112 = 248. The application must exist, since Qt cannot measure fonts without
// it.
int OpenboxClientWidthShowing(const AnsiString& Caption) {
    QFont Font("DejaVu Sans");
    Font.setPixelSize(11);
    Font.setBold(true);
    constexpr int IconButtonsAndMargins = 112;
    return QFontMetrics(Font).horizontalAdvance(AnsiToQString(Caption)) + IconButtonsAndMargins;
}

struct DialogAnswer::State {
    AnsiString Text;
    AnsiString Caption;
    AnsiString IconName;
    TRect Bounds;
    std::unique_ptr<Watcher> Watch;
};

DialogAnswer::DialogAnswer(const AnsiString& ButtonCaption, int TimeoutMs)
    : FState(std::make_shared<State>()) {
    // The lambda holds a plain pointer because State owns the Watcher that owns the lambda; a
    // shared_ptr here would form a cycle that is never freed.
    State* S = FState.get();
    auto Find = [S, ButtonCaption] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (Box == nullptr) {
            return false;
        }
        for (QAbstractButton* Button : Box->buttons()) {
            // The texts are compared as they stand, including the & that marks a mnemonic, so "No"
            // does not match a button "&No". A box without the button is left open and looked at
            // again on the next tick.
            if (Button->text() == AnsiToQString(ButtonCaption)) {
                S->Text = QStringToAnsi(Box->text());
                S->Caption = QStringToAnsi(Box->windowTitle());
                S->IconName = QStringToAnsi(Box->windowIconText());
                const QRect Client = Box->geometry();
                // QRect's right() and bottom() name the last pixel inside, while TRect ends one
                // past it: a box at left 100 and 200 wide has right() 299 and is stored as 300.
                // All values are read before the click, which may close the box.
                S->Bounds = Rect(Client.left(), Client.top(), Client.right() + 1, Client.bottom() + 1);
                Button->click();
                return true;
            }
        }
        return false;
    };
    auto Claims = [ButtonCaption](QWidget* Modal) {
        auto* Box = qobject_cast<QMessageBox*>(Modal);
        return Box != nullptr && std::any_of(Box->buttons().begin(), Box->buttons().end(), [&](auto* Button) {
                   return Button->text() == AnsiToQString(ButtonCaption);
               });
    };
    FState->Watch = std::make_unique<Watcher>(
        TimeoutMs, Find, [] { ADD_FAILURE() << "no message box appeared"; }, Claims);
}

DialogAnswer::~DialogAnswer() {
    if (!FState->Watch->Finished()) {
        ADD_FAILURE() << "the message box was never answered";
    }
}

AnsiString DialogAnswer::Text() const {
    return FState->Text;
}

TRect DialogAnswer::Bounds() const {
    return FState->Bounds;
}

AnsiString DialogAnswer::Caption() const {
    return FState->Caption;
}

AnsiString DialogAnswer::IconName() const {
    return FState->IconName;
}

struct FileDialogAnswer::State {
    AnsiString Title;
    std::vector<AnsiString> Filters;
    std::unique_ptr<Watcher> Watch;
};

FileDialogAnswer::FileDialogAnswer(const AnsiString& Path, int TimeoutMs)
    : FState(std::make_shared<State>()) {
    State* S = FState.get();
    auto Find = [S, Path] {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (Dialog == nullptr) {
            return false;
        }
        // Title and filters are copied before the dialog is ended; until then Title() and
        // Filters() return empty values.
        S->Title = QStringToAnsi(Dialog->windowTitle());
        for (const QString& Filter : Dialog->nameFilters()) {
            S->Filters.push_back(QStringToAnsi(Filter));
        }
        if (Path.empty()) {
            Dialog->reject();
        } else {
            Dialog->selectFile(AnsiToQString(Path));
            // accept is protected in QFileDialog, so it is called by name through the meta-object.
            // The direct connection makes it run before this line returns.
            QMetaObject::invokeMethod(Dialog, "accept", Qt::DirectConnection);
        }
        return true;
    };
    FState->Watch = std::make_unique<Watcher>(
        TimeoutMs, Find, [] { ADD_FAILURE() << "no file dialog appeared"; },
        [](QWidget* Modal) { return qobject_cast<QFileDialog*>(Modal) != nullptr; });
}

FileDialogAnswer::~FileDialogAnswer() {
    if (!FState->Watch->Finished()) {
        ADD_FAILURE() << "the file dialog was never answered";
    }
}

AnsiString FileDialogAnswer::Title() const {
    return FState->Title;
}

std::vector<AnsiString> FileDialogAnswer::Filters() const {
    return FState->Filters;
}

// The caller must join or detach the returned thread before its object is destroyed, or the
// program terminates.
std::thread CloseFirstModalLater() {
    return std::thread([] {
        while (QCoreApplication::instance() == nullptr) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Widgets may be touched only on the GUI thread, so the closing is queued there and runs
        // when an event loop, such as the box's own, handles it. It is a single try: with no modal
        // window up at that moment, nothing is closed.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
            if (QWidget* Modal = QApplication::activeModalWidget()) {
                Modal->close();
            }
        });
    });
}

// The hook reads the member Answer, not the parameter, after WhileShown has run, so a test can
// change the reply between boxes or even from within WhileShown. It holds this, so the destructor
// has to remove it.
MessageBoxRecorder::MessageBoxRecorder(int Answer) : Answer(Answer) {
    SetMessageBoxHook([this](const AnsiString& Text, const AnsiString& Caption, int Flags) {
        Boxes.push_back({Text, Caption, Flags});
        if (WhileShown)
            WhileShown(Boxes.back());
        return this->Answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    SetMessageBoxHook(nullptr);
}

int Image::Count(TColor Color) const {
    // ColorToRGB resolves system colours first, because Pixels holds plain RGB values and a system
    // colour constant would never match.
    return static_cast<int>(std::count(Pixels.begin(), Pixels.end(), ColorToRGB(Color)));
}

Image RenderToPng(TControl* Control, const std::string& Name) {
    // grab() has the widget paint itself anew, unlike ScreenImage. A failed write fails the test,
    // but the picture is still returned, so checks on its pixels go on.
    const QImage Picture = Control->Widget()->grab().toImage();
    const std::filesystem::path Folder = std::filesystem::path(KV_BINARY_DIR) / "renders";
    std::filesystem::create_directories(Folder);
    // Written beside and renamed: another test process that renders under the same name never mixes with it.
    QSaveFile File(QString::fromStdString((Folder / (Name + ".png")).string()));
    if (!File.open(QIODevice::WriteOnly) || !Picture.save(&File, "PNG") || !File.commit()) {
        ADD_FAILURE() << "cannot write the render " << Name;
    }
    return ToImage(Picture);
}

Image ScreenImage(TControl* Control) {
    QWidget* Widget = Control->Widget();
    // The widget may sit deep inside its window, while grabWindow counts from the window's corner,
    // so the origin is mapped first. The window must have been shown, because windowHandle() is
    // null until a native window exists.
    const QPoint Origin = Widget->mapTo(Widget->window(), QPoint(0, 0));
    QScreen* Screen = Widget->window()->windowHandle()->screen();
    const QPixmap Shot = Screen->grabWindow(Widget->window()->winId(), Origin.x(), Origin.y(),
                                            Widget->width(), Widget->height());
    return ToImage(Shot.toImage());
}

} // namespace kvtest
