/*
 * Converts packed pixel rows of 1, 4, 8, 24 or 32 bits to RGB32 images and back. Unpacking looks
 * indexed pixels up in the palette, while packing searches the palette for the nearest colour.
 * Both directions step through the rows by Stride and share one bit and byte order, so a change to
 * the layout in one has to be made in the other.
 */
#include "framework/PixelConvert.h"

#include "framework/QtGraphics.h"

#include <unordered_map>

namespace {

// Compares squared RGB distances, at most 3 * 255 * 255 = 195075, so an int is wide enough. The
// strict comparison lets the first of equally near entries win, and an empty palette gives 0.
int NearestEntry(const std::vector<QRgb>& Palette, QRgb Color) {
    int Best = 0;
    int BestDistance = INT32_MAX;
    for (int I = 0; I < int(Palette.size()); ++I) {
        const int R = qRed(Palette[I]) - qRed(Color), G = qGreen(Palette[I]) - qGreen(Color),
                  B = qBlue(Palette[I]) - qBlue(Color);
        const int Distance = R * R + G * G + B * B;
        if (Distance < BestDistance) {
            Best = I;
            BestDistance = Distance;
        }
    }
    return Best;
}

} // namespace

int NearestPaletteIndex(const std::vector<TColor>& Palette, TColor Color) {
    std::vector<QRgb> Entries;
    Entries.reserve(Palette.size());
    for (TColor Entry : Palette)
        Entries.push_back(ToQRgb(Entry));
    return NearestEntry(Entries, ToQRgb(Color));
}

std::vector<TColor> DefaultPalette(int BitCount) {
    static const std::vector<TColor> Sixteen = {clBlack, clMaroon,  clGreen, clOlive, clNavy, clPurple,
                                                clTeal,  clSilver,  clGray,  clRed,   clLime, clYellow,
                                                clBlue,  clFuchsia, clAqua,  clWhite};
    if (BitCount == 1)
        return {clBlack, clWhite};
    if (BitCount == 4)
        return Sixteen;
    // 8 bits: the sixteen, a 6 x 6 x 6 colour cube and a ramp of greys.
    std::vector<TColor> Palette = Sixteen;
    for (int R = 0; R < 6; ++R)
        for (int G = 0; G < 6; ++G)
            for (int B = 0; B < 6; ++B)
                Palette.push_back(RGB(uint8_t(R * 51), uint8_t(G * 51), uint8_t(B * 51)));
    for (int I = 1; Palette.size() < 256; ++I)
        Palette.push_back(RGB(uint8_t(I * 10), uint8_t(I * 10), uint8_t(I * 10)));
    return Palette;
}

QImage UnpackPixels(const TDib& Dib) {
    QImage Image(Dib.Width, Dib.Height, QImage::Format_RGB32);
    std::vector<QRgb> Palette;
    for (TColor Color : Dib.Palette)
        Palette.push_back(ToQRgb(Color));
    // Pads a short palette with black so that every index a pixel can hold is valid: 4-bit pixels
    // get 16 entries even when the Dib lists 3. The cap of 8 keeps the table at 256 entries for 24
    // and 32 bits, where it is not used.
    Palette.resize(size_t(1) << std::min(Dib.BitCount, 8), qRgb(0, 0, 0));
    const size_t Stride = size_t(Dib.Stride());
    for (int Y = 0; Y < Dib.Height; ++Y) {
        const uint8_t* Row = Dib.Bits.data() + size_t(Y) * Stride;
        auto* Out = reinterpret_cast<QRgb*>(Image.scanLine(Y));
        for (int X = 0; X < Dib.Width; ++X) {
            switch (Dib.BitCount) {
            case 1:
                // The leftmost pixel is the highest bit: X = 10 reads byte 1 shifted right by 5.
                Out[X] = Palette[(Row[X / 8] >> (7 - X % 8)) & 1];
                break;
            case 4:
                Out[X] = Palette[(Row[X / 2] >> (X % 2 == 0 ? 4 : 0)) & 0x0F];
                break;
            case 8:
                Out[X] = Palette[Row[X]];
                break;
            case 24:
                // The bytes of a pixel lie in the order blue, green, red.
                Out[X] = qRgb(Row[3 * X + 2], Row[3 * X + 1], Row[3 * X]);
                break;
            default:
                Out[X] = qRgb(Row[4 * X + 2], Row[4 * X + 1], Row[4 * X]);
                break;
            }
        }
    }
    return Image;
}

void PackPixels(const QImage& Source, TDib& Dib) {
    const QImage Image = Source.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> Palette;
    for (TColor Color : Dib.Palette)
        Palette.push_back(ToQRgb(Color));
    // Remembers the entry found for each colour, so the palette is searched once per distinct
    // colour and not once per pixel.
    std::unordered_map<QRgb, int> Nearest;
    auto Index = [&](QRgb Color) {
        auto Found = Nearest.find(Color);
        if (Found == Nearest.end())
            Found = Nearest.emplace(Color, NearestEntry(Palette, Color)).first;
        return Found->second;
    };
    const size_t Stride = size_t(Dib.Stride());
    // The rows must start as zeros because 1-bit and 4-bit pixels are merged into their bytes with
    // OR; this also clears the padding at the row ends.
    Dib.Bits.assign(Stride * size_t(Dib.Height), 0);
    for (int Y = 0; Y < Dib.Height; ++Y) {
        const auto* In = reinterpret_cast<const QRgb*>(Image.constScanLine(Y));
        uint8_t* Row = Dib.Bits.data() + size_t(Y) * Stride;
        for (int X = 0; X < Dib.Width; ++X) {
            const QRgb Color = In[X] | 0xFF000000u;
            switch (Dib.BitCount) {
            case 1:
                Row[X / 8] = uint8_t(Row[X / 8] | Index(Color) << (7 - X % 8));
                break;
            case 4:
                Row[X / 2] = uint8_t(Row[X / 2] | Index(Color) << (X % 2 == 0 ? 4 : 0));
                break;
            case 8:
                Row[X] = uint8_t(Index(Color));
                break;
            default: {
                uint8_t* Out = Row + size_t(X) * (Dib.BitCount / 8);
                Out[0] = uint8_t(qBlue(Color));
                Out[1] = uint8_t(qGreen(Color));
                Out[2] = uint8_t(qRed(Color));
                if (Dib.BitCount == 32)
                    Out[3] = 0;
            }
            }
        }
    }
}
