#include "framework/QtApplication.h"

#include "framework/AltCharacters.h"
#include "framework/Foreground.h"
#include "framework/GuiThread.h"

#include <QAbstractEventDispatcher>
#include <QApplication>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* Name, const char* Value) : FName(Name) {
        if (const char* Old = std::getenv(Name)) {
            FOld = Old;
        }
        ::setenv(Name, Value, 1);
    }
    ~ScopedEnvironment() {
        if (FOld) {
            ::setenv(FName, FOld->c_str(), 1);
        } else {
            ::unsetenv(FName);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

} // namespace

std::unique_ptr<QApplication> NewQtApplication(int& Argc, char** Argv) {
    ClaimGuiThread();
    // The GLib dispatcher blocks posted events while one of them is being dispatched. Qt reads the variable
    // while it starts; the programs we start later must not inherit it.
    ScopedEnvironment NoGlib("QT_NO_GLIB", "1");
    // Forms are laid out in 96-DPI units; a whole scale factor keeps every line one pixel wide, scaled.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    auto App = std::make_unique<QApplication>(Argc, Argv);
    WatchForeground(*App);
    StopAltCharacters(*App);
    return App;
}

void EnsureQtApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int Argc = 1;
        static char Name[] = "kestrovane";
        static char* Argv[] = {Name, nullptr};
        static std::unique_ptr<QApplication> Instance = NewQtApplication(Argc, Argv);
    }
}

bool DeliversPostedEventsReentrantly() {
    const QAbstractEventDispatcher* Dispatcher = QAbstractEventDispatcher::instance();
    return Dispatcher != nullptr && !QByteArray(Dispatcher->metaObject()->className()).contains("Glib");
}

void WakeQtEventLoop() {
    if (QAbstractEventDispatcher* Dispatcher = QAbstractEventDispatcher::instance()) {
        Dispatcher->wakeUp();
    }
}

bool DisplayAvailable() {
    for (const char* Name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* Value = std::getenv(Name); Value && *Value)
            return true;
    return false;
}
