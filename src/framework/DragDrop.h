// Dragging a control onto another with the mouse, inside the program. The source follows the pointer while
// its button is held: past the threshold the drag starts (OnStartDrag, or OnStartDock for a dock drag), the
// control under the pointer is asked whether it takes the source (OnDragOver), and on release the one that
// took it receives it (OnDragDrop) before the source hears where it went (OnEndDrag, OnEndDock).
#pragma once

#include "framework/Controls.h"

namespace kvdrag {

// Arms a drag of Source from the screen point Start; Immediate starts it at once, else the pointer must
// first move Threshold pixels away.
void Begin(TControl* Source, const TPoint& Start, bool Immediate, int Threshold);
// Whether Source is armed or dragging.
bool IsSource(const TControl* Source);
// Whether the drag of Source has started.
bool Dragging(const TControl* Source);
// The pointer moved to the screen point P.
void Move(const TPoint& P);
// The button went up at P: with Drop the target that accepts takes the source; the drag ends either way.
// False when no drag had started (only armed), so that the release stays a click.
bool Finish(const TPoint& P, bool Drop);
// The control goes: a drag from it or over it ends without a drop.
void Forget(const TControl* Control);

} // namespace kvdrag
