// The dispatch guard: every event handler runs inside it, so that an exception goes to the application's
// exception handling and never unwinds through Qt.
#pragma once

#include "rtl/Object.h"
#include "rtl/SysUtils.h"

#include <functional>
#include <utility>

// Hands the exception being handled to Application->HandleException (or, without an application object, to
// the message box). Call only inside a catch block.
void HandleCurrentException(TObject* Sender) noexcept;

// How many handlers of ours are running on this thread, nested in one another. Widgets of freed controls
// are deleted only at depth 0, when no handler can be inside one of Qt's deliveries to them.
int DispatchDepth();

class TDispatchScope {
public:
    TDispatchScope();
    ~TDispatchScope();
    TDispatchScope(const TDispatchScope&) = delete;
    TDispatchScope& operator=(const TDispatchScope&) = delete;
};

template <class Handler>
void Guarded(TObject* Sender, Handler&& Call) noexcept {
    TDispatchScope Scope;
    try {
        std::forward<Handler>(Call)();
    } catch (...) {
        HandleCurrentException(Sender);
    }
}

// Runs a paint handler. A failure is handed to the exception handling after the paint pass (a message box
// inside it would run with the pass still open), and only when it differs from LastFailure, the one this
// painter reported before: a paint that fails fails again on every tick. A paint that succeeds clears it.
void GuardedPaint(AnsiString& LastFailure, const std::function<void()>& Paint) noexcept;
