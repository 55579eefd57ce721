/*
 * Reads an icon or cursor file from memory. The directory entries give the hot spot and the
 * highest colour count, then the icon class decodes a copy of the data. Data that it rejects with
 * EInvalidGraphic still returns what the directory gave, but no icon.
 */
#include "imaging/CursorFile.h"

#include "rtl/Stream.h"

#include <algorithm>
#include <vector>

namespace {

uint32_t Le32(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

uint16_t Le16(const uint8_t* P) {
    return uint16_t(P[0] | P[1] << 8);
}

uint16_t ColorCountOf(int BitCount) {
    switch (BitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

} // namespace

TCursorFile ReadCursorFile(const uint8_t* Data, size_t Size) {
    TCursorFile File;
    if (Size < 6 || Le16(Data) != 0)
        return File;
    const uint16_t Type = Le16(Data + 2);
    if (Type != 1 && Type != 2)
        return File;
    File.IsIcon = Type == 1;
    const size_t Count = Le16(Data + 4);
    for (size_t i = 0; i < Count && 6 + (i + 1) * 16 <= Size; ++i) {
        const uint8_t* Entry = Data + 6 + i * 16;
        // Each entry overwrites the one before, so the last one counts. In an icon file these
        // bytes are no hot spot, and the centre replaces them once the icon is loaded.
        File.HotSpot = TPoint{Le16(Entry + 4), Le16(Entry + 6)};
        const size_t ImageSize = Le32(Entry + 8);
        // Offset is compared with Size first so that Size - Offset cannot wrap; 16 bytes just
        // cover the bit count at 14.
        const size_t Offset = Le32(Entry + 12);
        // The image's own header holds its bit count; PNG images and short data count no colours.
        if (Offset <= Size && ImageSize >= 16 && ImageSize <= Size - Offset && Le32(Data + Offset) == 40)
            File.ColorCount = std::max(File.ColorCount, ColorCountOf(Le16(Data + Offset + 14)));
    }
    std::vector<uint8_t> Copy(Data, Data + Size);
    Copy[2] = 1; // the icon class reads cursor images as icons
    auto Icon = std::make_unique<TIcon>();
    try {
        TMemoryStream Stream;
        Stream.WriteBuffer(Copy.data(), int64_t(Copy.size()));
        // Writing left the position at the end, and loading reads from the current position.
        Stream.SetPosition(0);
        Icon->LoadFromStream(Stream);
    } catch (const EInvalidGraphic&) {
        return File;
    }
    if (File.IsIcon)
        File.HotSpot = TPoint{Icon->Width() / 2, Icon->Height() / 2};
    File.Icon = std::move(Icon);
    return File;
}
