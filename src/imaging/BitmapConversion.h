// Framework bitmaps between pixel formats, as BMP files in memory, with colour reduction where a format has
// fewer colours than the picture.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Types.h"
#include "imaging/ColorReduction.h"
#include "imaging/IndexedImage.h"
#include "rtl/Stream.h"

#include <memory>
#include <vector>

// A new stream at position 0 holding a BMP file of Bitmap in Target format; 8 bits go through Method.
// Raises EInvalidGraphic for an empty bitmap; a target other than 1, 4, 8 or 24 bits per pixel is not offered
// (NotImplemented: the default cursor, the box "Function not yet implemented", then the silent EAbort).
std::unique_ptr<TMemoryStream> BitmapToMemoryStream(TBitmap& Bitmap, TPixelFormat Target,
                                                    TMappingMethod Method);
// 1 bit per pixel up to 2 colours, 4 bits up to 16, 8 bits up to 256, 24 bits above.
TPixelFormat PixelFormatForColors(int Colors);
// BitmapToMemoryStream with the format for Colors (up to 2: 1 bit, 16: 4 bits, 256: 8 bits, more: 24 bits).
std::unique_ptr<TMemoryStream> BitmapToMemory(TBitmap& Bitmap, int Colors);
// A monochrome bitmap is always written with 2 colours.
void SaveBitmapToFile(const AnsiString& FileName, TBitmap& Bitmap, int Colors);
// Converts a non-empty bitmap whose format differs from Format.
void SetBitmapPixelFormat(TBitmap& Bitmap, TPixelFormat Format, TMappingMethod Method);
void GrayscaleBitmap(TBitmap& Bitmap);
TPixelFormat GetBitmapPixelFormat(TBitmap& Bitmap);
// From the number of palette entries: none gives the device format, then 1, 4 or 8 bits, more the device
// format.
TPixelFormat GetPaletteBitmapFormat(TBitmap& Bitmap);
// The format of a screen of that many bits per pixel: 1, 4, 8 and 24 bits, else the device format.
TPixelFormat PixelFormatForScreenDepth(int BitsPerPixel);
// The screen's format and its number of colours (0 above 8 bits).
TPixelFormat ScreenPixelFormat();
int ScreenColorCount();
// The size an image takes in a box: the box itself without stretching; with it the image scaled to fit
// at 98 %, (0, 0) for any size of 0 or less.
TPoint ZoomImage(int ImageWidth, int ImageHeight, int BoxWidth, int BoxHeight, bool Stretch);

// Packs one row of indices (Depth 1, 4 or 8 bits) from the high bits.
void PackRow(const uint8_t* Indices, int Width, int Depth, uint8_t* Row);
// Makes Bitmap the indexed picture, in the format of its bit count.
void LoadIndexed(TBitmap& Bitmap, const TIndexedImage& Image);
// The indices and palette of a 1, 4 or 8-bit bitmap.
TIndexedImage BitmapIndices(TBitmap& Bitmap);
// Red, green and blue bytes of every pixel, rows from the top.
std::vector<uint8_t> BitmapRgb(TBitmap& Bitmap);
