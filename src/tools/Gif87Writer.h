// A small GIF87a writer: one image, one global colour table, pixels taken from a function of the caller,
// LZW-compressed with codes of up to 12 bits. One file at a time: open, set the palette, write the image,
// close. Each call answers a status code.
#pragma once

#include "rtl/Object.h"

#include <functional>

enum TGifStatus : int {
    gsOk = 0,
    gsCreateFailed = 1, // the file cannot be created
    gsWriteFailed = 2,
    gsOutOfMemory = 3,
};

// The palette index of the pixel at (x, y) of the screen.
using TGifPixelSource = std::function<int(int x, int y)>;

// Bits needed for the indexes of n colours: 0 for none, at least 1.
int GifCodeSizeFor(int n);

// Creates the file and writes the signature and the screen descriptor. The palette holds colours rounded up
// to a power of two, 0 for none; more than 256 colours cannot be written (gsCreateFailed, no file made).
int GifOpenFile(const AnsiString& fileName, int width, int height, int colours, int bitsPerPrimary);
// Values have bitsPerPrimary bits each; an index outside the palette is ignored.
void GifSetPaletteEntry(int index, int red, int green, int blue);
// Writes the colour table, the image descriptor and the compressed pixels, row by row from the top. A
// negative width or height stands for the screen's, placed at 0. Pixel values beyond the palette are
// masked into it.
int GifWriteImage(int left, int top, int width, int height, const TGifPixelSource& pixel);
// Writes the trailer and closes the file.
int GifCloseFile();
