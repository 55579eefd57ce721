/*
 * Reports exceptions that escape handlers and counts how deeply handlers are nested on the current
 * thread. A TDispatchScope raises the count for its lifetime, and the outermost one schedules
 * widget deletion as it ends. A failing event handler is reported at once from its catch block,
 * while a failing paint is queued and reported only when its message changes.
 */
#include "framework/Dispatch.h"

#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/GuiThread.h"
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

AnsiString MessageOf(const std::exception_ptr& Failure) {
    try {
        std::rethrow_exception(Failure);
    } catch (Exception& E) {
        return E.Message;
    } catch (std::exception& E) {
        return E.what();
    } catch (...) {
        return "Unknown exception";
    }
}

} // namespace

void HandleCurrentException(TObject* Sender) noexcept {
    try {
        try {
            // The bare throw raises the caller's current exception again so that the clauses below
            // can sort it by type. With no exception being handled it would end the program.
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

void GuardedPaint(AnsiString& LastFailure, const std::function<void()>& Paint) noexcept {
    TDispatchScope Scope;
    try {
        Paint();
        LastFailure.clear();
    } catch (...) {
        std::exception_ptr Failure = std::current_exception();
        AnsiString Message = MessageOf(Failure);
        if (Message == LastFailure) {
            return;
        }
        LastFailure = std::move(Message);
        try {
            // The captured exception_ptr keeps the exception alive after this catch block ends,
            // until the queued call throws it again.
            RunQueued([Failure] { std::rethrow_exception(Failure); });
        } catch (...) {
            // Out of memory while handing the report over: the paint pass goes on without it.
        }
    }
}
