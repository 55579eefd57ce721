#include "framework/Foreground.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace {

QPointer<QWindow> LastActive;
bool Elsewhere = false;

} // namespace

void WatchForeground(QGuiApplication& App) {
    QObject::connect(&App, &QGuiApplication::focusWindowChanged, &App, [](QWindow* Now) {
        if (Now != nullptr) {
            LastActive = Now;
            Elsewhere = false;
        } else {
            Elsewhere = LastActive != nullptr && LastActive->isVisible();
        }
    });
}

bool ForegroundElsewhere() {
    return Elsewhere;
}
