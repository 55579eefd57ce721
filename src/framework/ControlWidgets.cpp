/*
 * Routes the events of Qt widgets to the controls bound to them, and translates cursors, buttons
 * and keys between Qt and the framework. BindWidget enters a widget in the map of one shared event
 * filter, where several widgets may lead to the same control. The filter leaves to Qt the event
 * types that controls do not handle, the events of unbound widgets and those that belong to
 * another widget. The rest go to DispatchWidgetEvent, whose result decides whether Qt still
 * processes the event. Entries go when a widget is unbound or destroyed.
 */
#include "framework/ControlWidgets.h"

#include "framework/QtText.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

bool IsPointerEvent(QEvent::Type Type) {
    switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// Types not listed here go straight to Qt, so a control that must react to a new one needs it
// added here first.
bool IsControlEvent(QEvent::Type Type) {
    if (IsPointerEvent(Type)) {
        return true;
    }
    switch (Type) {
    case QEvent::ContextMenu:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Paint:
    case QEvent::Close:
    case QEvent::Show:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        return true;
    default:
        return false;
    }
}

// A pointer event belongs to the enabled window under the pointer alone, as on the desktop: Qt hands what a
// widget leaves unaccepted (a button ignores a motion without a pressed button) on to its parent, whose
// control would take the same motion or press as its own. A disabled widget leaves it to its parent. The
// wheel stops where a control uses it (its dispatch consumes it); one that no control uses goes on, so that
// a scroll box scrolls over the buttons and labels it holds.
bool StopsAtWidget(QObject* Watched, QEvent::Type Type) {
    auto* Widget = static_cast<QWidget*>(Watched);
    const bool Enabled = Widget->isEnabled();
    // The attribute stays on the widget after the event, so each event sets it anew: a press on an
    // enabled widget turns it on, a following wheel turns it off.
    Widget->setAttribute(Qt::WA_NoMousePropagation, Enabled && Type != QEvent::Wheel);
    return Enabled;
}

class ControlEventFilter : public QObject {
public:
    // The keys are bare addresses used for comparison alone, so an entry must go before another
    // widget can reuse its address.
    QHash<const QObject*, TControl*> Controls;

    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (!IsControlEvent(Event->type())) {
            return false;
        }
        TControl* Control = Controls.value(Watched, nullptr);
        if (Control == nullptr) {
            return false;
        }
        if (IsPointerEvent(Event->type()) && !StopsAtWidget(Watched, Event->type())) {
            return false;
        }
        if (Event->type() == QEvent::Paint && Watched != Control->Widget()) {
            return false; // inner widgets (tab bars, viewports) paint themselves
        }
        if ((Event->type() == QEvent::Enter || Event->type() == QEvent::Leave) &&
            Watched != Control->Widget()) {
            return false; // moving onto an inner widget stays inside the control
        }
        if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) {
            // Keys that the focused widget leaves travel up to its parents; a control handles only its own.
            const QWidget* Focus = QApplication::focusWidget();
            // A focused widget whose focus proxy is Watched still counts as Watched's own; with no
            // focus widget at all the key passes.
            if (Focus != nullptr && Focus != Watched && Focus->focusProxy() != Watched) {
                return false;
            }
        }
        return Control->DispatchWidgetEvent(Event);
    }
};

ControlEventFilter& Filter() {
    static ControlEventFilter* Instance = new ControlEventFilter; // lives as long as the widgets it serves
    return *Instance;
}

} // namespace

void BindWidget(QWidget* Widget, TControl* Control) {
    Filter().Controls.insert(Widget, Control);
    Widget->installEventFilter(&Filter());
    // The signal comes from the QObject destructor, when the widget part is already gone, so the
    // handler uses the pointer as a key only.
    QObject::connect(Widget, &QObject::destroyed, &Filter(), [Widget] { Filter().Controls.remove(Widget); });
}

// The connection to destroyed stays in place; removing a key that is absent does nothing.
void UnbindWidgetFromControl(QWidget* Widget) {
    Filter().Controls.remove(Widget);
    Widget->removeEventFilter(&Filter());
}

TControl* BoundControl(const QWidget* Widget) {
    return Filter().Controls.value(Widget, nullptr);
}

// Begins with the widget itself and returns the control of the nearest bound one up the parent
// chain. It follows parentWidget, so unlike BoundControl it needs a living widget.
TControl* FindControlOfWidget(const QWidget* Widget) {
    while (Widget != nullptr) {
        if (TControl* Control = Filter().Controls.value(Widget, nullptr)) {
            return Control;
        }
        Widget = Widget->parentWidget();
    }
    return nullptr;
}

Qt::CursorShape CursorShape(TCursor Cursor) {
    switch (Cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crNo:
        return Qt::ForbiddenCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    // Values without a case of their own show the arrow.
    default:
        return Qt::ArrowCursor;
    }
}

TMouseButton MouseButtonOf(Qt::MouseButton Button) {
    switch (Button) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

TShiftState ShiftStateOf(const QEvent* Event) {
    TShiftState State;
    const auto* Input = dynamic_cast<const QInputEvent*>(Event);
    if (Input == nullptr) {
        return State;
    }
    const Qt::KeyboardModifiers Modifiers = Input->modifiers();
    if (Modifiers & Qt::ShiftModifier) {
        State.Include(ssShift);
    }
    if (Modifiers & Qt::AltModifier) {
        State.Include(ssAlt);
    }
    if (Modifiers & Qt::ControlModifier) {
        State.Include(ssCtrl);
    }
    if (const auto* Mouse = dynamic_cast<const QMouseEvent*>(Event)) {
        // On a release Qt's buttons() no longer holds the button let go, so button() adds it:
        // letting go of the left while the right is down gives ssLeft and ssRight.
        const Qt::MouseButtons Buttons = Mouse->buttons() | Mouse->button();
        if (Buttons & Qt::LeftButton) {
            State.Include(ssLeft);
        }
        if (Buttons & Qt::RightButton) {
            State.Include(ssRight);
        }
        if (Buttons & Qt::MiddleButton) {
            State.Include(ssMiddle);
        }
        if (Event->type() == QEvent::MouseButtonDblClick) {
            State.Include(ssDouble);
        }
    }
    return State;
}

uint16_t VirtualKeyOf(const QKeyEvent& Event) {
    const int Key = Event.key();
    if ((Key >= Qt::Key_0 && Key <= Qt::Key_9) || (Key >= Qt::Key_A && Key <= Qt::Key_Z)) {
        return static_cast<uint16_t>(Key); // digits and letters share their codes
    }
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) {
        // F5 lies four after F1 in both numberings, so it gives VK_F1 + 4.
        return static_cast<uint16_t>(VK_F1 + (Key - Qt::Key_F1));
    }
    switch (Key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab; the shift itself shows in ShiftStateOf.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        return 0;
    }
}

// The keys with a case are decided by key code before the text is looked at, so Ctrl+Backspace
// still gives 0x08.
char TypedCharOf(const QKeyEvent& Event) {
    switch (Event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return '\r';
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
        return '\t';
    default:
        break;
    }
    const QString Text = Event.text();
    // Text of several characters, control characters and anything typed with Ctrl give 0; so does
    // Shift+Tab, which has no case above.
    if (Text.size() != 1 || Text[0].unicode() < 0x20 || (Event.modifiers() & Qt::ControlModifier)) {
        return 0;
    }
    return QStringToAnsi(Text)[0];
}

int KeyOfChar(char Char, int Fallback) {
    if (Char >= 'a' && Char <= 'z') {
        // Qt has one code for both cases of a letter: 'c' gives Key_A + 2, which is Key_C.
        return Qt::Key_A + (Char - 'a');
    }
    if ((Char >= 'A' && Char <= 'Z') || (Char >= '0' && Char <= '9') || Char == ' ') {
        // Qt's codes for these equal their ASCII values.
        return Char;
    }
    return Fallback;
}
