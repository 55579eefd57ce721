#include "framework/WindowIconNames.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

WindowIconNames::WindowIconNames() {
    QCoreApplication::instance()->installEventFilter(this);
}

void WindowIconNames::SetName(const QString& Name) {
    FName = Name;
    for (QWidget* Window : QApplication::topLevelWidgets())
        Window->setWindowIconText(FName);
}

// A window is shown after its native window exists and before it is mapped, so the window manager finds the
// name from the start; a native window made anew (new window flags) is shown again.
bool WindowIconNames::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Show && Watched->isWidgetType()) {
        auto* Widget = static_cast<QWidget*>(Watched);
        if (Widget->isWindow())
            Widget->setWindowIconText(FName);
    }
    return false;
}
