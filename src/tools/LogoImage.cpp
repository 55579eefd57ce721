/*
 * Samples a picture down to a grid of palette indexes and saves that grid as a GIF. Fill maps each
 * grid point to a picture pixel with SampleCoordinate, reduces its colour with NearestColour and
 * stores the index; WriteGif later feeds the stored cells to the GIF writer through a callback.
 */
#include "tools/LogoImage.h"

#include "tools/Gif87Writer.h"

#include "framework/Canvas.h"
#include "rtl/FileUtils.h"

#include <cstdio>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "sampling needs the 64-bit extended significand");

// Each Index must equal the entry's position: the grid stores positions, while WriteGif fills the
// GIF palette by Index.
const TLogoPaletteEntry LogoPalette[LogoPaletteSize] = {
    {0, 0x00, 0x00, 0x00},  {1, 0x00, 0x00, 0xA0},  {2, 0x00, 0xA0, 0x00},  {3, 0x00, 0xA0, 0xA0},
    {4, 0xA0, 0x00, 0x00},  {5, 0xA0, 0x00, 0xA0},  {6, 0xA0, 0x50, 0x00},  {7, 0xA0, 0xA0, 0xA0},
    {8, 0x50, 0x50, 0x50},  {9, 0x50, 0x50, 0xF0},  {10, 0x50, 0xF0, 0x50}, {11, 0x50, 0xF0, 0xF0},
    {12, 0xF0, 0x50, 0x50}, {13, 0xF0, 0x50, 0xF0}, {14, 0xF0, 0xF0, 0x50}, {15, 0xF0, 0xF0, 0xF0}};

const std::uint8_t LogoColourMask[LogoPaletteSize] = {1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1};

namespace {

constexpr std::uint8_t OriginIndex = 7;

} // namespace

int NearestColour(const TLogoPaletteEntry* Palette, const std::uint8_t* Mask, int Count, int Red, int Green,
                  int Blue) {
    double Best = 1000000000.0;
    int Result = 0;
    for (int i = 0; i < Count; ++i) {
        if (!Mask[i])
            continue;
        const double R = Red - Palette[i].Red, G = Green - Palette[i].Green, B = Blue - Palette[i].Blue;
        // Grey 0x60 is 768 away from entry 8, 12288 from 7 and 27648 from 0, so it becomes 8. If
        // the mask allows nothing, the result stays 0.
        const double Distance = R * R + G * G + B * B;
        if (Distance < Best) {
            Best = Distance;
            Result = i;
        }
    }
    return Result;
}

int SampleCoordinate(int Position, int ViewSize, int PictureSize) {
    // Dividing first fixes the rounding, and so which pixel is taken. Point 7 of 300 on a picture
    // 450 wide gives 10.5, hence pixel 10.
    const long double Quotient = static_cast<long double>(Position) / ViewSize;
    return static_cast<int>(PictureSize * Quotient);
}

void TLogoGrid::Fill(TCanvas* Picture, int PictureWidth, int PictureHeight, int Width, int Height) {
    for (int X = 0; X < Width; ++X)
        for (int Y = 0; Y < Height; ++Y) {
            if (X == 0 && Y == 0) {
                Set(X, Y, OriginIndex);
                continue;
            }
            const TColor Colour = Picture->Pixels(SampleCoordinate(X, Width, PictureWidth),
                                                  SampleCoordinate(Y, Height, PictureHeight));
            // The colour holds red in its low byte, then green, then blue.
            Set(X, Y,
                std::uint8_t(NearestColour(LogoPalette, LogoColourMask, LogoPaletteSize, Colour & 0xFF,
                                           (Colour >> 8) & 0xFF, (Colour >> 16) & 0xFF)));
        }
}

int TLogoGrid::WriteGif(const AnsiString& Path, int Width, int Height) const {
    const AnsiString Partial = Path + ".part";
    int Status = GifOpenFile(Partial, Width, Height, LogoPaletteSize, 8);
    if (Status == gsOk) {
        for (const TLogoPaletteEntry& Entry : LogoPalette)
            GifSetPaletteEntry(Entry.Index, Entry.Red, Entry.Green, Entry.Blue);
        Status = GifWriteImage(0, 0, -1, -1, [this](int X, int Y) { return At(X, Y); });
    }
    // After any other failure the writer still has the file open, so it must be closed; the first
    // error is the one kept.
    if (Status != gsCreateFailed) {
        const int Closed = GifCloseFile();
        if (Status == gsOk)
            Status = Closed;
    }
    // Comes after closing, because buffered bytes may fail to reach the disk as late as that.
    if (Status == gsOk && std::rename(SystemFileName(Partial).c_str(), SystemFileName(Path).c_str()) != 0)
        Status = gsWriteFailed;
    if (Status != gsOk)
        DeleteFile(Partial);
    return Status;
}
