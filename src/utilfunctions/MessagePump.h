// Lets the program's windows handle the events that are waiting, from inside a long operation. The program
// installs its application's event processing at start-up; until then nothing is pumped.
#pragma once

#include <functional>

using TMessagePump = std::function<void()>;

void SetMessagePump(TMessagePump Pump);
void ProcessMessages();
