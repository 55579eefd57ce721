// Who holds the mouse.
#pragma once

// Whether a window holds the mouse: one grabbed it, or a button pressed over one is still held down.
bool MouseCaptured();
