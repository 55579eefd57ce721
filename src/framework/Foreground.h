// Whether the technician has gone to another program. A window of ours that loses the keyboard while it
// stays shown lost it to another program; one that goes away gave it up itself. While the technician works
// elsewhere, the windows this program shows do not take the keyboard from there.
#pragma once

class QGuiApplication;

// Follows the activation of the application's windows from now on.
void WatchForeground(QGuiApplication& App);

// True from the moment a shown window of ours lost the keyboard to another program until one of ours has it
// again.
bool ForegroundElsewhere();
