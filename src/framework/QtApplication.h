// The Qt application under the framework, set up the one way the framework's loops rely on.
#pragma once

#include <memory>

class QApplication;

// Creates the Qt application. Its event dispatcher delivers posted events also inside the dispatch of another
// posted event, which nested loops (ProcessMessages in a handler, modal forms) depend on.
std::unique_ptr<QApplication> NewQtApplication(int& Argc, char** Argv);

// Whether the environment names a display (or a Qt platform) to open windows on; Qt aborts the process
// without one, so a program checks first and says what is missing.
bool DisplayAvailable();

// Makes sure a Qt application exists, creating one for the rest of the process when none does.
void EnsureQtApplication();

// Whether the running Qt application's event loop delivers posted events inside the dispatch of another
// one; a Qt application made outside NewQtApplication may not.
bool DeliversPostedEventsReentrantly();

// Makes the event loop's current wait return, so that its caller looks at what a handler changed.
void WakeQtEventLoop();
