// The logo of the testers: a picture sampled onto 300 x 180 points, each reduced to one of four greys of a
// fixed 16-entry palette, and written as a GIF. The grid is kept column by column, 320 x 240 points.
#pragma once

#include "rtl/Object.h"

#include <cstdint>

class TCanvas;

struct TLogoPaletteEntry {
    std::uint8_t Index, Red, Green, Blue;
};

constexpr int LogoPaletteSize = 16;
extern const TLogoPaletteEntry LogoPalette[LogoPaletteSize];
// 1 for the entries a point may take: black, light grey, dark grey and white.
extern const std::uint8_t LogoColourMask[LogoPaletteSize];

constexpr int LogoWidth = 300;
constexpr int LogoHeight = 180;
constexpr int LogoGridColumns = 320;
constexpr int LogoGridRows = 240;

// The palette index nearest to the colour among the entries the mask allows; ties keep the lower index.
int NearestColour(const TLogoPaletteEntry* Palette, const std::uint8_t* Mask, int Count, int Red, int Green,
                  int Blue);

// The picture's pixel under a point: PictureSize × (Position ÷ ViewSize), in extended precision and then
// truncated, so that the picture is scaled by nearest neighbour whatever its size.
int SampleCoordinate(int Position, int ViewSize, int PictureSize);

class TLogoGrid {
public:
    std::uint8_t At(int Column, int Row) const { return FCells[Column * LogoGridRows + Row]; }
    void Set(int Column, int Row, std::uint8_t Index) { FCells[Column * LogoGridRows + Row] = Index; }

    // Samples a picture of that size from its canvas onto Width × Height points; the point (0, 0) always
    // takes index 7.
    void Fill(TCanvas* Picture, int PictureWidth, int PictureHeight, int Width = LogoWidth,
              int Height = LogoHeight);
    // Writes the points as a 16-colour GIF (Gif87Writer's status). The file is written beside the target
    // and takes its name only once it is complete, so a failed write leaves the earlier logo as it was.
    int WriteGif(const AnsiString& Path, int Width = LogoWidth, int Height = LogoHeight) const;

private:
    std::uint8_t FCells[LogoGridColumns * LogoGridRows] = {};
};
