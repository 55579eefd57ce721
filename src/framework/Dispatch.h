// The dispatch guard: every event handler runs inside it, so that an exception goes to the application's
// exception handling and never unwinds through Qt.
#pragma once

#include "rtl/Object.h"

#include <utility>

// Hands the exception being handled to Application->HandleException (or, without an application object, to
// the message box). Call only inside a catch block.
void HandleCurrentException(TObject* Sender) noexcept;

template <class Handler>
void Guarded(TObject* Sender, Handler&& Call) noexcept {
    try {
        std::forward<Handler>(Call)();
    } catch (...) {
        HandleCurrentException(Sender);
    }
}
