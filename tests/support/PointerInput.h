// Pointer input as the window system gives it to the widget under the pointer, for tests of what a motion,
// a press or the wheel reaches (the harness's Click presses and releases at a control's centre).
#pragma once

class TControl;

namespace kvtest {

enum class Pointer { Move, Drag, Press, Release, DoubleClick, Wheel, WheelTowards };

// Sends What to the control's widget at X, Y of its client area (its centre when X is negative): a motion
// without a button or with the left one held, a left press, release or double click; unlike Click, these
// reach hidden and disabled controls too. Or one wheel notch away from the user (towards, with WheelTowards),
// turned as a real wheel is: on the shown window at that point, so it reaches the widget on top there, and
// what that widget leaves goes on to its parents.
void SendPointer(TControl* Control, Pointer What, int X = -1, int Y = -1);
// Moves the pointer onto the control, to X, Y or its centre, without a button pressed.
void MovePointer(TControl* Control, int X = -1, int Y = -1);
// Clicks the left button at X, Y of the control as the pointer does, which also gives the focus to a control
// that takes it on a click.
void ClickAt(TControl* Control, int X, int Y);

} // namespace kvtest
