/*
 * Turns a BMP file in a stream into a TDib and back. ReadBmp checks the signature, loads the rest
 * of the stream into a bounded buffer and passes it to ReadHeader, which validates the layout,
 * fills the palette and locates the pixels. DecodeRle or DecodeRows then writes them as top-down
 * rows and returns the offset at which the stream is left. Both decoders take size and bit count
 * from the TDib, so ReadBmp must copy these from the header first. WriteBmp goes the other way,
 * uncompressed and from the bottom row up.
 */
#include "framework/BmpCodec.h"

#include "framework/Graphic.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

[[noreturn]] void Invalid() {
    throw EInvalidGraphic("Bitmap image is not valid");
}

// Little-endian reads over the file's bytes; the numeric readers call Need before they touch the
// data. It keeps a reference, so the vector must outlive it.
class TBytes {
public:
    explicit TBytes(const std::vector<uint8_t>& Data) : FData(Data) {}
    size_t Size() const { return FData.size(); }
    void Need(size_t Offset, size_t Count) const {
        // Comparing with the remainder avoids an overflowing Offset + Count: with 100 bytes,
        // offset 98 and count 4 fail because 4 > 2.
        if (Offset > FData.size() || Count > FData.size() - Offset)
            Invalid();
    }
    uint8_t U8(size_t Offset) const { return Need(Offset, 1), FData[Offset]; }
    uint16_t U16(size_t Offset) const {
        return Need(Offset, 2), uint16_t(FData[Offset] | FData[Offset + 1] << 8);
    }
    uint32_t U32(size_t Offset) const {
        Need(Offset, 4);
        return uint32_t(FData[Offset]) | uint32_t(FData[Offset + 1]) << 8 |
               uint32_t(FData[Offset + 2]) << 16 | uint32_t(FData[Offset + 3]) << 24;
    }
    // Does no check of its own: callers cover the whole range with Need beforehand.
    const uint8_t* At(size_t Offset) const { return FData.data() + Offset; }

private:
    const std::vector<uint8_t>& FData;
};

// Height is kept positive, with the file's sign moved to TopDown. Masks are in the order red,
// green, blue.
struct THeader {
    int Width = 0;
    int Height = 0;
    bool TopDown = false;
    int BitCount = 0;
    uint32_t Compression = BI_RGB;
    uint32_t Masks[3] = {};
    size_t PixelStart = 0;
};

// A bit-field channel scaled to 0..255.
uint8_t Channel(uint32_t Value, uint32_t Mask) {
    // A channel without bits reads as 0; going on would divide by zero.
    if (Mask == 0)
        return 0;
    const int Shift = std::countr_zero(Mask);
    const uint64_t Max = Mask >> Shift;
    // Adding half of Max rounds to the nearest value: 16 under a 5-bit mask gives (16 * 255 + 15)
    // / 31 = 132, and 31 gives 255. The 64-bit product leaves room for masks up to 32 bits wide.
    return uint8_t(((uint64_t((Value & Mask) >> Shift) * 255) + Max / 2) / Max);
}

// The 64-bit parameters let the caller negate even the lowest 32-bit height. 4096 x 4096 just
// meets the pixel limit; 32767 x 32767 passes the dimension test but has too many pixels.
void CheckSize(int64_t Width, int64_t Height) {
    if (Width <= 0 || Height <= 0)
        Invalid();
    if (Width > MaxBitmapDimension || Height > MaxBitmapDimension || Width * Height > MaxBitmapPixels)
        throw EInvalidGraphic("Bitmap is too large");
}

THeader ReadHeader(const TBytes& Data, TDib& Dib) {
    if (Data.U8(0) != 'B' || Data.U8(1) != 'M')
        Invalid();
    const uint32_t PixelOffset = Data.U32(10);
    const uint32_t HeaderSize = Data.U32(14);
    THeader Header;
    size_t PaletteStart = 14 + size_t(HeaderSize);
    size_t EntrySize = 4;
    uint32_t ColorsUsed = 0;
    int64_t Height = 0;
    // The short header has unsigned 16-bit sizes, so its rows cannot be top-down, and its palette
    // entries have no fourth byte.
    if (HeaderSize == 12) {
        Header.Width = Data.U16(18);
        Height = Data.U16(20);
        Header.BitCount = Data.U16(24);
        EntrySize = 3;
    } else if (HeaderSize >= 40 && HeaderSize <= 124) {
        Header.Width = int32_t(Data.U32(18));
        Height = int32_t(Data.U32(22));
        Header.BitCount = Data.U16(28);
        Header.Compression = Data.U32(30);
        ColorsUsed = Data.U32(46);
        if (Header.Compression == BI_BITFIELDS || Header.Compression == BI_ALPHABITFIELDS) {
            for (int I = 0; I < 3; ++I)
                Header.Masks[I] = Data.U32(54 + 4 * size_t(I));
            // After a 40-byte header the masks lie outside it and push the palette back; longer
            // headers already contain them at the same offset.
            if (HeaderSize == 40)
                PaletteStart += Header.Compression == BI_BITFIELDS ? 12 : 16;
        }
    } else {
        Invalid();
    }
    Header.TopDown = Height < 0;
    CheckSize(Header.Width, Header.TopDown ? -Height : Height);
    Header.Height = int(Header.TopDown ? -Height : Height);

    const bool Valid = (Header.Compression == BI_RGB &&
                        (Header.BitCount == 1 || Header.BitCount == 4 || Header.BitCount == 8 ||
                         Header.BitCount == 16 || Header.BitCount == 24 || Header.BitCount == 32)) ||
                       (Header.Compression == BI_RLE8 && Header.BitCount == 8 && !Header.TopDown) ||
                       (Header.Compression == BI_RLE4 && Header.BitCount == 4 && !Header.TopDown) ||
                       ((Header.Compression == BI_BITFIELDS || Header.Compression == BI_ALPHABITFIELDS) &&
                        (Header.BitCount == 16 || Header.BitCount == 32));
    if (!Valid)
        Invalid();
    // Plain 16-bit pixels have five bits a channel; giving them masks lets DecodeRows treat them
    // as bit fields.
    if (Header.Compression == BI_RGB && Header.BitCount == 16) {
        Header.Masks[0] = 0x7C00;
        Header.Masks[1] = 0x03E0;
        Header.Masks[2] = 0x001F;
    }

    size_t PaletteBytes = 0;
    if (Header.BitCount <= 8) {
        // The palette gets its full capacity, so no index a pixel can hold falls outside it. A
        // 4-bit file that declares 10 colours fills 10 entries and leaves 6 black.
        const uint32_t Capacity = 1u << Header.BitCount;
        const uint32_t Entries = ColorsUsed == 0 ? Capacity : std::min(ColorsUsed, Capacity);
        PaletteBytes = Entries * EntrySize;
        Data.Need(PaletteStart, PaletteBytes);
        Dib.Palette.assign(Capacity, clBlack);
        for (uint32_t I = 0; I < Entries; ++I) {
            const uint8_t* Entry = Data.At(PaletteStart + I * EntrySize);
            Dib.Palette[I] = RGB(Entry[2], Entry[1], Entry[0]);
        }
    }
    const size_t HeadersEnd = 14 + size_t(HeaderSize);
    // An offset inside the headers or past the data is ignored in favour of the position right
    // after the palette.
    Header.PixelStart =
        PixelOffset >= HeadersEnd && PixelOffset < Data.Size() ? PixelOffset : PaletteStart + PaletteBytes;
    return Header;
}

// Run-length pixels (rows from the bottom); ends at the end-of-picture mark or the data's end. Returns the
// offset after the last code read. Pixels beyond a row are dropped; the column stops at the row's end.
size_t DecodeRle(const TBytes& Data, const THeader& Header, TDib& Dib) {
    const bool Rle4 = Header.Compression == BI_RLE4;
    const int Stride = Dib.Stride();
    // Line counts from the bottom while Bits starts at the top, hence the flipped row. A 4-bit
    // pixel replaces only its half of the byte, the high half for even X.
    auto Put = [&](int X, int Line, uint8_t Value) {
        if (X < 0 || X >= Dib.Width || Line >= Dib.Height)
            return;
        uint8_t* Row = Dib.Bits.data() + size_t(Dib.Height - 1 - Line) * Stride;
        if (!Rle4)
            Row[X] = Value;
        else if (X % 2 == 0)
            Row[X / 2] = uint8_t((Row[X / 2] & 0x0F) | Value << 4);
        else
            Row[X / 2] = uint8_t((Row[X / 2] & 0xF0) | (Value & 0x0F));
    };
    // Zero-filled first, so pixels that the codes skip or never reach have index 0.
    Dib.Bits.assign(size_t(Stride) * size_t(Dib.Height), 0);
    size_t P = Header.PixelStart;
    int X = 0, Line = 0;
    while (P + 1 < Data.Size() && Line < Dib.Height) {
        const uint8_t Count = Data.U8(P), Value = Data.U8(P + 1);
        P += 2;
        if (Count > 0) {
            // A 4-bit run alternates the two halves of Value: count 5 with 0x12 gives 1, 2, 1, 2,
            // 1.
            for (int I = 0; I < Count; ++I)
                Put(X + I, Line, Rle4 ? uint8_t(I % 2 == 0 ? Value >> 4 : Value & 0x0F) : Value);
            X = std::min(X + Count, Dib.Width);
        } else if (Value == 0) {
            X = 0;
            ++Line;
        } else if (Value == 1) {
            break;
        } else if (Value == 2) {
            // A jump: the next two bytes move right and towards the top of the picture without
            // writing pixels.
            if (P + 1 >= Data.Size())
                break;
            X = std::min(X + Data.U8(P), Dib.Width);
            Line += Data.U8(P + 1);
            P += 2;
        } else {
            // Value literal pixels follow, padded to an even byte count: 5 four-bit pixels take 3
            // bytes, and P advances by 4.
            const size_t Bytes = Rle4 ? (Value + 1u) / 2 : Value;
            if (P + Bytes > Data.Size())
                break;
            for (int I = 0; I < Value; ++I) {
                const uint8_t Byte = Data.U8(P + (Rle4 ? size_t(I) / 2 : size_t(I)));
                Put(X + I, Line, Rle4 ? uint8_t(I % 2 == 0 ? Byte >> 4 : Byte & 0x0F) : Byte);
            }
            X = std::min(X + Value, Dib.Width);
            P += Bytes + (Bytes & 1);
        }
    }
    // The last padding byte may be absent, which leaves P one past the data.
    return std::min(P, Data.Size());
}

// Uncompressed rows; returns the offset after them.
size_t DecodeRows(const TBytes& Data, const THeader& Header, TDib& Dib) {
    const size_t FileStride = size_t(TDib::StrideFor(Header.Width, Header.BitCount));
    // This one check covers all rows, so the loop can use At.
    Data.Need(Header.PixelStart, FileStride * size_t(Header.Height));
    Dib.Bits.assign(size_t(Dib.Stride()) * size_t(Dib.Height), 0);
    const bool BitFields = Header.BitCount == 16 || (Header.BitCount == 32 && Header.Compression != BI_RGB);
    const size_t Stride = size_t(Dib.Stride());
    for (int Line = 0; Line < Header.Height; ++Line) {
        const uint8_t* Source = Data.At(Header.PixelStart + size_t(Line) * FileStride);
        uint8_t* Row = Dib.Bits.data() + size_t(Header.TopDown ? Line : Header.Height - 1 - Line) * Stride;
        if (!BitFields) {
            // Without bit fields the bit count is the same on both sides, so both strides are
            // equal and a row can be copied whole.
            std::memcpy(Row, Source, Stride);
            continue;
        }
        // 16-bit pixels go from 2 bytes to 3; 32-bit ones stay at 4, with the fourth byte left at
        // 0.
        const int PixelBytes = Header.BitCount / 8;
        const int OutBytes = Dib.BitCount / 8;
        for (int X = 0; X < Header.Width; ++X) {
            const uint8_t* Pixel = Source + size_t(X) * PixelBytes;
            const uint32_t Value =
                PixelBytes == 2
                    ? uint32_t(Pixel[0] | Pixel[1] << 8)
                    : uint32_t(Pixel[0] | Pixel[1] << 8 | Pixel[2] << 16 | uint32_t(Pixel[3]) << 24);
            uint8_t* Out = Row + size_t(X) * OutBytes;
            Out[0] = Channel(Value, Header.Masks[2]);
            Out[1] = Channel(Value, Header.Masks[1]);
            Out[2] = Channel(Value, Header.Masks[0]);
        }
    }
    return Header.PixelStart + FileStride * size_t(Header.Height);
}

void Put16(std::vector<uint8_t>& Out, uint32_t Value) {
    Out.push_back(uint8_t(Value));
    Out.push_back(uint8_t(Value >> 8));
}

void Put32(std::vector<uint8_t>& Out, uint32_t Value) {
    Put16(Out, Value & 0xFFFF);
    Put16(Out, Value >> 16);
}

} // namespace

TDib ReadBmp(TStream& Stream) {
    const int64_t Start = Stream.Position();
    // Nothing beyond the largest picture's pixels and headers can belong to the file.
    const int64_t Limit = MaxBitmapPixels * 4 + 65536;
    // The signature first, so that no other file costs a buffer of its size.
    uint8_t Signature[2] = {};
    // A stream shorter than two bytes leaves zeros here and fails the test below.
    Stream.ReadBuffer(Signature, std::min<int64_t>(Stream.Remaining(), 2));
    if (Signature[0] != 'B' || Signature[1] != 'M')
        Invalid();
    // The two signature bytes are already consumed; putting them back makes buffer offsets equal
    // to file offsets.
    std::vector<uint8_t> Buffer(size_t(std::min(Stream.Remaining() + 2, Limit)));
    Buffer[0] = 'B';
    Buffer[1] = 'M';
    Stream.ReadBuffer(Buffer.data() + 2, int64_t(Buffer.size()) - 2);
    const TBytes Data(Buffer);

    TDib Dib;
    const THeader Header = ReadHeader(Data, Dib);
    Dib.Width = Header.Width;
    Dib.Height = Header.Height;
    Dib.BitCount = Header.BitCount == 16 ? 24 : Header.BitCount;
    const size_t End = Header.Compression == BI_RLE8 || Header.Compression == BI_RLE4
                           ? DecodeRle(Data, Header, Dib)
                           : DecodeRows(Data, Header, Dib);
    // The buffer may have taken in data that follows the picture, so the position moves back to
    // the end of the pixels.
    Stream.SetPosition(Start + int64_t(End));
    return Dib;
}

// Dib.Bits must hold Stride() * Height bytes. For 10 x 2 pixels at 8 bits the stride is 12, the
// pixels start at 14 + 40 + 1024 = 1078 and the file has 1102 bytes.
void WriteBmp(TStream& Stream, const TDib& Dib) {
    const uint32_t Stride = uint32_t(Dib.Stride());
    const uint32_t Entries = Dib.BitCount <= 8 ? 1u << Dib.BitCount : 0;
    const uint32_t PixelOffset = 14 + 40 + Entries * 4;
    const uint32_t ImageSize = Stride * uint32_t(Dib.Height);
    std::vector<uint8_t> Head;
    Head.reserve(PixelOffset);
    Head.push_back('B');
    Head.push_back('M');
    Put32(Head, PixelOffset + ImageSize);
    Put32(Head, 0);
    Put32(Head, PixelOffset);
    Put32(Head, 40);
    Put32(Head, uint32_t(Dib.Width));
    // A positive height declares rows from the bottom, which the final loop has to match.
    Put32(Head, uint32_t(Dib.Height));
    Put16(Head, 1);
    Put16(Head, uint32_t(Dib.BitCount));
    Put32(Head, BI_RGB);
    Put32(Head, ImageSize);
    Put32(Head, 3780); // 96 pixels per inch
    Put32(Head, 3780);
    Put32(Head, Entries);
    Put32(Head, 0);
    for (uint32_t I = 0; I < Entries; ++I) {
        // A palette shorter than the format's table is filled up with black, so the table keeps
        // the size PixelOffset was computed from.
        const TColor Color = I < Dib.Palette.size() ? ColorToRGB(Dib.Palette[I]) : clBlack;
        Head.push_back(GetBValue(Color));
        Head.push_back(GetGValue(Color));
        Head.push_back(GetRValue(Color));
        Head.push_back(0);
    }
    Stream.WriteBuffer(Head.data(), int64_t(Head.size()));
    for (int Line = Dib.Height - 1; Line >= 0; --Line)
        Stream.WriteBuffer(Dib.Bits.data() + size_t(Line) * Stride, Stride);
}
