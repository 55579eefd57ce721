// Events that separate parts of the program find by name, as the system's named events are: creating a name
// that is in use hands out the existing event, and an event lives while anyone holds it.
#pragma once

#include "framework/SyncObjs.h"

#include <memory>

using TNamedEvent = std::shared_ptr<TEvent>;

// The event of that name, made with the given reset mode and state when nobody holds one.
TNamedEvent CreateNamedEvent(const AnsiString& Name, bool ManualReset, bool InitialState);
// The event of that name; nil with errno set to ENOENT when nobody holds one.
TNamedEvent OpenNamedEvent(const AnsiString& Name);
// Whether the event is set now, without waiting.
bool IsEventSet(TEvent& Event);
