#include "fuzz/FuzzGui.h"

#include "framework/QtApplication.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdlib>

TFuzzGuiRun::TFuzzGuiRun() {
    static const bool Started = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        EnsureQtApplication();
        return true;
    }();
    (void)Started;
}

// What the application's main loop does between events: the queued call that frees the widgets of freed
// controls, then Qt's own deferred deletes.
TFuzzGuiRun::~TFuzzGuiRun() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The font library keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
