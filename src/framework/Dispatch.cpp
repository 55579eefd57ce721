#include "framework/Dispatch.h"

#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/WidgetReaper.h"
#include "rtl/Exceptions.h"

#include <exception>

namespace {

thread_local int Depth = 0;

void Handle(TObject* Sender, Exception& E) {
    if (Application != nullptr) {
        Application->HandleException(Sender, E);
    } else if (dynamic_cast<EAbort*>(&E) == nullptr) {
        MessageBox(E.Message, "Error", MB_OK | MB_ICONERROR);
    }
}

} // namespace

void HandleCurrentException(TObject* Sender) noexcept {
    try {
        try {
            throw;
        } catch (Exception& E) {
            Handle(Sender, E);
        } catch (std::exception& E) {
            Exception Wrapped(E.what());
            Handle(Sender, Wrapped);
        } catch (...) {
            Exception Wrapped("Unknown exception");
            Handle(Sender, Wrapped);
        }
    } catch (...) {
        // An exception handler that throws has nowhere left to report to; the program goes on.
    }
}

int DispatchDepth() {
    return Depth;
}

TDispatchScope::TDispatchScope() {
    ++Depth;
}

TDispatchScope::~TDispatchScope() {
    if (--Depth == 0) {
        ScheduleWidgetReaping();
    }
}
