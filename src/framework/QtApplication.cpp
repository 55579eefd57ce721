#include "framework/QtApplication.h"

#include <QApplication>

#include <cstdlib>

std::unique_ptr<QApplication> NewQtApplication(int& Argc, char** Argv) {
    // The GLib dispatcher blocks posted events while one of them is being dispatched.
    ::setenv("QT_NO_GLIB", "1", 1);
    // Forms are laid out in 96-DPI units; a whole scale factor keeps every line one pixel wide, scaled.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    return std::make_unique<QApplication>(Argc, Argv);
}

void EnsureQtApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int Argc = 1;
        static char Name[] = "kestrovane";
        static char* Argv[] = {Name, nullptr};
        static std::unique_ptr<QApplication> Instance = NewQtApplication(Argc, Argv);
    }
}
