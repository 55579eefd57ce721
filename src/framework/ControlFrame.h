// The frame of a framed windowed control: drawn over the control's edge, above its child controls, and
// letting the mouse through to them. With Ctl3D it is a sunken edge two pixels wide, without it a one-pixel
// line in the window-frame colour.
#pragma once

#include "framework/Controls.h"

// Gives Control its frame for good; the frame follows the control's size and its Ctl3D setting.
void ShowControlFrame(TWinControl* Control);
