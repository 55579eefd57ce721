// Reducing true-colour pictures to 256 colours or fewer.
#pragma once

#include "imaging/IndexedImage.h"

#include <cstdint>

enum TMappingMethod { mmHistogram, mmQuantize, mmTrunc784, mmTrunc666, mmTripel, mmGrayscale };

// The method the GIF writer uses for pictures of more than 256 colours.
extern TMappingMethod DefaultMappingMethod;

// Rgb holds Width * Height pixels of red, green and blue bytes, rows from the top. The result has 8 bits
// per pixel and a palette of 256 entries. Colors (at most 256) bounds the histogram and median-cut palettes.
TIndexedImage ReduceColors(const uint8_t* Rgb, int Width, int Height, TMappingMethod Method,
                           int Colors = 256);

// Index of the nearest of the levels of each truncation table (4, 6, 7 or 8 levels) for a channel value.
int NearestLevel(int Levels, uint8_t Value);

// (77 red + 150 green + 29 blue) / 256.
inline uint8_t GrayOf(uint8_t Red, uint8_t Green, uint8_t Blue) {
    return uint8_t((77 * Red + 150 * Green + 29 * Blue) / 256);
}
