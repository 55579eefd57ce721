// The pictures of the LED control: for each kind a lit and a dark glyph, 15 x 15 pixels on a transparent
// ground.
#pragma once

#include "framework/EnumInfo.h"

class TBitmap;

KV_ENUM(TLedKind, lkRedLight, lkGreenLight, lkBlueLight, lkYellowLight, lkPurpleLight, lkBulb, lkCustom)

// Draws the glyph of Kind into Bitmap; lkCustom has none and leaves the bitmap empty.
void DrawLedGlyph(TBitmap& Bitmap, TLedKind Kind, bool On);
