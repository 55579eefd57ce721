#include "support/PointerInput.h"

#include "framework/Controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <qtestspontaneevent.h>

namespace kvtest {

namespace {

// The wheel as the window system turns it: given to the window, which hands it to the widget under the
// pointer. It is spontaneous, as only then does Qt pass what a widget leaves on to its parents.
void TurnWheel(QWidget* Widget, QPointF Global, int Delta) {
    QWidget* Window = Widget->window();
    QWheelEvent Wheel(Window->mapFromGlobal(Global), Global, QPoint(), QPoint(0, Delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&Wheel);
    QApplication::instance()->notify(Window->windowHandle(), &Wheel);
}

} // namespace

void SendPointer(TControl* Control, Pointer What, int X, int Y) {
    QWidget* Widget = Control->Widget();
    const QPoint At = X < 0 ? Widget->rect().center() : QPoint(X, Y);
    const QPointF Global = Widget->mapToGlobal(QPointF(At));
    if (What == Pointer::Wheel || What == Pointer::WheelTowards) {
        TurnWheel(Widget, Global, What == Pointer::Wheel ? 120 : -120);
        return;
    }
    const bool Motion = What == Pointer::Move || What == Pointer::Drag;
    const QEvent::Type Type = Motion                     ? QEvent::MouseMove
                              : What == Pointer::Press   ? QEvent::MouseButtonPress
                              : What == Pointer::Release ? QEvent::MouseButtonRelease
                                                         : QEvent::MouseButtonDblClick;
    const Qt::MouseButton Button = Motion ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons Held =
        What == Pointer::Move || What == Pointer::Release ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent Mouse(Type, At, Global, Button, Held, Qt::NoModifier);
    QApplication::sendEvent(Widget, &Mouse);
}

void MovePointer(TControl* Control, int X, int Y) {
    SendPointer(Control, Pointer::Move, X, Y);
}

void ClickAt(TControl* Control, int X, int Y) {
    QTest::mouseClick(Control->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(X, Y));
}

} // namespace kvtest
