/*
 * Records the top-level windows visible at construction and filters the application's events until
 * destruction. Input aimed at a recorded window is swallowed, while windows shown later are
 * unaffected. Activating a recorded window raises the form, which must outlive this object.
 */
#include "framework/WaitingModality.h"

#include <QApplication>
#include <QEvent>

#include <algorithm>

TWaitingModality::TWaitingModality(QWidget* Form) : FForm(Form) {
    for (QWidget* Window : QApplication::topLevelWidgets())
        if (Window != Form && Window->isVisible())
            FBlocked.emplace_back(Window);
    qApp->installEventFilter(this);
}

TWaitingModality::~TWaitingModality() {
    qApp->removeEventFilter(this);
}

// Events may reach a child widget, so its window is compared. The QPointer of a deleted window
// turns null and matches nothing.
bool TWaitingModality::Blocked(const QObject* Target) const {
    const auto* Widget = qobject_cast<const QWidget*>(Target);
    if (Widget == nullptr)
        return false;
    const QWidget* Window = Widget->window();
    return std::any_of(FBlocked.begin(), FBlocked.end(),
                       [Window](const QPointer<QWidget>& B) { return B == Window; });
}

bool TWaitingModality::eventFilter(QObject* Target, QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
        return Blocked(Target);
    case QEvent::WindowActivate:
        // Blocked has established that Target is a widget, which the cast relies on.
        if (Blocked(Target) && static_cast<QWidget*>(Target)->isWindow()) {
            FForm->raise();
            FForm->activateWindow();
        }
        return false;
    default:
        return false;
    }
}
