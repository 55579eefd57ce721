// Framework-internal: packed pixel rows (TDib layout) to and from RGB32 images.
#pragma once

#include "framework/BmpCodec.h"

#include <QImage>

// The palette an indexed format starts with when pixels of other colours are converted to it.
std::vector<TColor> DefaultPalette(int BitCount);
QImage UnpackPixels(const TDib& Dib);
// The index of the palette entry nearest to Color.
int NearestPaletteIndex(const std::vector<TColor>& Palette, TColor Color);
// Indexed formats take each pixel's nearest palette entry.
void PackPixels(const QImage& Image, TDib& Dib);
