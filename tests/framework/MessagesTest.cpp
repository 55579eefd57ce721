// Messages and the input extension points: handlers registered by derived classes, Perform, the notifications
// the framework sends, and the mouse and key overrides that the display controls build on.
#include "FormFixture.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "rtl/Exceptions.h"
#include "support/GuiHarness.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

#include <vector>

namespace {

// A display control as the instrument library writes them: it counts ticks in a WM_FLASH handler.
class TTickCounter : public TGraphicControl {
public:
    explicit TTickCounter(TComponent* AOwner) : TGraphicControl(AOwner) {
        // The handler's Result is what Perform returns to its caller, so 1 shows that the message
        // was taken.
        SetMessageHandler(WM_FLASH, [this](TMessage& Message) {
            ++Ticks;
            LastState = Message.LParam;
            Message.Result = 1;
        });
    }
    int Ticks = 0;
    // Starts at -1, a value the tests never send, so that a state of 0 could be told from no
    // message at all.
    intptr_t LastState = -1;
};

// A descendant that takes over the flash message and passes every other one on; it also records what
// reaches WndProc.
class TBlinkingCounter : public TTickCounter {
public:
    explicit TBlinkingCounter(TComponent* AOwner) : TTickCounter(AOwner) {
        // The base constructor has already registered its own handler for WM_FLASH; this later
        // registration takes its place, so Ticks stays at 0. DefaultHandler does not lead back to
        // the replaced handler and leaves Result at 0.
        SetMessageHandler(WM_FLASH, [this](TMessage& Message) {
            Lit = Message.LParam != 0;
            DefaultHandler(Message);
        });
    }
    void WndProc(TMessage& Message) override {
        // Recorded before dispatch, so messages that no handler takes are listed too.
        Seen.push_back(Message.Msg);
        TTickCounter::WndProc(Message);
    }
    bool Lit = false;
    std::vector<uint32_t> Seen;
};

// Records what the mouse overrides receive and then calls the inherited versions, which raise the
// events. A test can therefore compare the override's view with that of an event handler.
class TPointerWatcher : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    struct Press {
        TMouseButton Button;
        TShiftState Shift;
        int X;
        int Y;
    };
    std::vector<Press> Downs;
    std::vector<Press> Ups;
    // Entries minus leaves. As a counter and not a flag, it would show a doubled entry as 2 and a
    // stray leave as -1.
    int Inside = 0;
    bool ThrowOnEnter = false;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        Downs.push_back({Button, Shift, X, Y});
        TGraphicControl::MouseDown(Button, Shift, X, Y);
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        Ups.push_back({Button, Shift, X, Y});
        TGraphicControl::MouseUp(Button, Shift, X, Y);
    }
    void MouseEnter() override {
        ++Inside;
        // Throws only after counting, so the entry is registered even when the override fails.
        if (ThrowOnEnter) {
            throw Exception("enter failed");
        }
    }
    void MouseLeave() override { --Inside; }
};

// A control whose pointer can move onto an inner widget (the memo's viewport).
class TWatchedMemo : public TMemo {
public:
    using TMemo::TMemo;
    int Enters = 0;

protected:
    void MouseEnter() override { ++Enters; }
};

// An edit that accepts digits only and turns the Up arrow into an increment, as spin fields do.
class TDigitEdit : public TEdit {
public:
    using TEdit::TEdit;
    int Ups = 0;

protected:
    // Key is a reference, and setting it to 0 swallows the key. The inherited call still follows,
    // but it sees 0 instead of VK_UP.
    void KeyDown(uint16_t& Key, TShiftState Shift) override {
        if (Key == VK_UP) {
            ++Ups;
            Key = 0;
        }
        TEdit::KeyDown(Key, Shift);
    }
    void KeyPress(char& Key) override {
        // Anything outside '0' to '9' becomes 0 before the inherited part sees it, and that drops
        // the character.
        if (Key < '0' || Key > '9') {
            Key = 0;
        }
        TEdit::KeyPress(Key);
    }
};

// Delivers the event synchronously, so its effects can be checked as soon as the call returns.
void SendMouse(QWidget* Widget, QEvent::Type Type, Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers,
               QPoint At) {
    // Qt reports the buttons held after the event: the pressed one on a press, and none on the
    // release of the only button.
    const Qt::MouseButtons Held = Type == QEvent::MouseButtonPress ? Qt::MouseButtons(Button) : Qt::NoButton;
    QMouseEvent Event(Type, QPointF(At), QPointF(Widget->mapToGlobal(At)), Button, Held, Modifiers);
    QApplication::sendEvent(Widget, &Event);
}

using MessagesTest = kvtest::FormFixture;

TEST_F(MessagesTest, FlashMessageReachesTheMostDerivedHandlerThroughPerform) {
    EXPECT_EQ(WM_FLASH, 1124u);
    auto* Counter = kvtest::NewControl<TTickCounter>(Form, Form, "Counter");
    // The arguments after the message are WParam and LParam; the handler keeps the 1 as LastState.
    EXPECT_EQ(Counter->Perform(WM_FLASH, 7, 1), 1);
    EXPECT_EQ(Counter->Ticks, 1);
    EXPECT_EQ(Counter->LastState, 1);

    auto* Blinker = kvtest::NewControl<TBlinkingCounter>(Form, Form, "Blinker");
    Blinker->Seen.clear();                          // placing it sent the parent's font
    EXPECT_EQ(Blinker->Perform(WM_FLASH, 8, 1), 0); // the default handler sets no result
    EXPECT_TRUE(Blinker->Lit);
    EXPECT_EQ(Blinker->Ticks, 0);
    EXPECT_EQ(Blinker->Perform(WM_USER + 5), 0); // no handler anywhere
    // WM_USER + 5 has no handler and still passes through WndProc, and each message arrives there
    // just once.
    EXPECT_EQ(Blinker->Seen, (std::vector<uint32_t>{WM_FLASH, WM_USER + 5}));
}

TEST_F(MessagesTest, PropertyChangesSendTheirNotifications) {
    struct Case {
        const char* Name;
        std::function<void(TBlinkingCounter*, TPanel*)> Change;
        uint32_t Expected;
    };
    // The first five cases change the control itself. The last two change only its parent, and the
    // child must still be notified.
    const Case Cases[] = {
        {"enabled", [](TBlinkingCounter* C, TPanel*) { C->SetEnabled(false); }, CM_ENABLEDCHANGED},
        {"visible", [](TBlinkingCounter* C, TPanel*) { C->SetVisible(false); }, CM_VISIBLECHANGED},
        {"font", [](TBlinkingCounter* C, TPanel*) { C->Font()->SetSize(14); }, CM_FONTCHANGED},
        {"colour", [](TBlinkingCounter* C, TPanel*) { C->SetColor(clRed); }, CM_COLORCHANGED},
        {"text", [](TBlinkingCounter* C, TPanel*) { C->SetCaption("x"); }, CM_TEXTCHANGED},
        {"parent colour", [](TBlinkingCounter*, TPanel* P) { P->SetColor(clLime); }, CM_COLORCHANGED},
        {"parent font", [](TBlinkingCounter*, TPanel* P) { P->Font()->SetName("Arial"); }, CM_FONTCHANGED},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        auto* Panel = kvtest::NewControl<TPanel>(Form, Form, "", 0, 0, 100, 50);
        auto* Control = kvtest::NewControl<TBlinkingCounter>(Form, Panel, "");
        // Without this the panel's colour would not be passed on in the "parent colour" case.
        Control->SetParentColor(true);
        // Creating and placing the control sends messages of its own, which must not count towards
        // the change.
        Control->Seen.clear();
        C.Change(Control, Panel);
        // Exactly one is required, so a missing and a doubled notification both fail; other
        // messages may come along.
        EXPECT_EQ(std::count(Control->Seen.begin(), Control->Seen.end(), C.Expected), 1);
        delete Panel;
    }
}

TEST_F(MessagesTest, MouseOverridesGetButtonShiftAndControlCoordinates) {
    struct Case {
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Modifiers;
        TMouseButton Expected;
        TShiftState Shift;
    };
    // The expected shift state holds the pressed button as well as the modifier key.
    const Case Cases[] = {
        {Qt::LeftButton, Qt::NoModifier, mbLeft, {ssLeft}},
        {Qt::RightButton, Qt::ShiftModifier, mbRight, {ssShift, ssRight}},
        {Qt::MiddleButton, Qt::ControlModifier, mbMiddle, {ssCtrl, ssMiddle}},
    };
    // Both controls are offset so that wrong coordinates show: the point (5, 7) in the watcher
    // would be (15, 22) relative to the panel's corner.
    auto* Panel = kvtest::NewControl<TPanel>(Form, Form, "Panel", 20, 30, 200, 100);
    auto* Watcher = kvtest::NewControl<TPointerWatcher>(Form, Panel, "Watcher", 10, 15, 80, 40);
    std::vector<TMouseButton> Events;
    Watcher->OnMouseDown = [&](TObject*, TMouseButton Button, TShiftState, int, int) {
        Events.push_back(Button);
    };
    Form->Show();
    for (const Case& C : Cases) {
        // Press and release use different points, so that neither can pass with the other's
        // position.
        SendMouse(Watcher->Widget(), QEvent::MouseButtonPress, C.Button, C.Modifiers, QPoint(5, 7));
        SendMouse(Watcher->Widget(), QEvent::MouseButtonRelease, C.Button, C.Modifiers, QPoint(6, 9));
    }
    // The loop below indexes both lists by case, so their sizes must be right first.
    ASSERT_EQ(Watcher->Downs.size(), std::size(Cases));
    ASSERT_EQ(Watcher->Ups.size(), std::size(Cases));
    for (std::size_t i = 0; i < std::size(Cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Watcher->Downs[i].Button, Cases[i].Expected);
        EXPECT_TRUE(Watcher->Downs[i].Shift == Cases[i].Shift);
        EXPECT_EQ(Watcher->Downs[i].X, 5);
        EXPECT_EQ(Watcher->Downs[i].Y, 7);
        EXPECT_EQ(Watcher->Ups[i].Button, Cases[i].Expected);
        EXPECT_EQ(Watcher->Ups[i].X, 6);
        EXPECT_EQ(Watcher->Ups[i].Y, 9);
    }
    EXPECT_EQ(Events,
              (std::vector<TMouseButton>{mbLeft, mbRight, mbMiddle})); // the inherited part fires them
}

TEST_F(MessagesTest, PointerEnterAndLeaveArriveInsideTheDispatchGuard) {
    auto* Watcher = kvtest::NewControl<TPointerWatcher>(Form, Form, "Watcher", 10, 10, 50, 20);
    Form->Show();
    QEnterEvent Enter(QPointF(1, 1), QPointF(1, 1), QPointF(11, 11));
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(Watcher->Widget(), &Enter);
    EXPECT_EQ(Watcher->Inside, 1);
    QApplication::sendEvent(Watcher->Widget(), &Leave);
    EXPECT_EQ(Watcher->Inside, 0);

    Watcher->ThrowOnEnter = true;
    // Must exist before the event is sent, since it records the message box that the dispatch
    // guard shows for the exception. The guard keeps the exception from travelling through Qt's
    // event delivery, and the box text gains a full stop.
    kvtest::MessageBoxRecorder Boxes;
    QApplication::sendEvent(Watcher->Widget(), &Enter);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, "enter failed.");

    // Moving on onto an inner widget of the same control is no second entry.
    auto* Memo = kvtest::NewControl<TWatchedMemo>(Form, Form, "Memo", 10, 40, 100, 60);
    QApplication::sendEvent(Memo->Widget(), &Enter);
    // The viewport is a widget of its own and gets its own enter event. No leave came in between,
    // so the count stays at 1.
    QApplication::sendEvent(qobject_cast<QAbstractScrollArea*>(Memo->Widget())->viewport(), &Enter);
    EXPECT_EQ(Memo->Enters, 1);
}

TEST_F(MessagesTest, KeyOverridesChangeOrSwallowKeys) {
    auto* Edit = kvtest::NewControl<TDigitEdit>(Form, Form, "edtDigits", 10, 10, 100, 21);
    uint16_t SeenByEvent = 0;
    Edit->OnKeyDown = [&](TObject*, uint16_t& Key, TShiftState) {
        SeenByEvent = Key;
    };
    Form->Show();
    // The letters, the dash and the space are dropped in KeyPress, so "a1-b2 3" leaves "123".
    kvtest::TypeText(Form, "edtDigits", "a1-b2 3");
    EXPECT_EQ(Edit->Text(), "123");
    kvtest::PressKey(Form, "edtDigits", VK_UP);
    EXPECT_EQ(Edit->Ups, 1);
    EXPECT_EQ(SeenByEvent, 0); // swallowed before the inherited part raised the event
    // A key that is not swallowed reaches the handler unchanged, which shows that the 0 above was
    // not just a handler that never ran.
    kvtest::PressKey(Form, "edtDigits", VK_HOME);
    EXPECT_EQ(SeenByEvent, VK_HOME);
}

} // namespace
