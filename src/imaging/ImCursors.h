// Cursor numbers of the imaging library's own cursors.
#pragma once

#include "framework/Controls.h"

constexpr TCursor crImHand = 14000;
constexpr TCursor crImDrag = 14001;
