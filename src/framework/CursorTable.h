// The program's own cursors: pictures with a hot spot, installed under cursor numbers of its choice beside
// the stock cursors.
#pragma once

#include "framework/Controls.h"
#include "framework/Graphic.h"

class QCursor;

// Installs Picture (its see-through parts included) under Id, replacing a cursor defined there before, for
// the controls and the screen that are given Id from then on. An empty picture removes the definition.
void DefineScreenCursor(TCursor Id, TGraphic* Picture, TPoint HotSpot);
bool ScreenCursorDefined(TCursor Id);

// Framework-internal: the cursor to show for Id, a stock shape unless one is defined.
QCursor QtCursor(TCursor Id);
