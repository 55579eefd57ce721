// The small types of the GIF picture class: versions, disposal methods, extension kinds and colour tables.
#pragma once

#include "framework/Color.h"
#include "framework/Graphic.h"
#include "rtl/Object.h"

#include <array>
#include <cstdint>

enum TGIFVersion { gvUnknown, gv87a, gv89a };
AnsiString GIFVersionName(TGIFVersion Version);

enum TDisposalMethod {
    dmUndefined,
    dmLeave,
    dmRestoreBackground,
    dmRestorePrevious,
    dmReserved4,
    dmReserved5,
    dmReserved6,
    dmReserved7
};

enum TGIFExtensionKind { ekGraphicControl, ekPlainText, ekApplication, ekComment };

// Bits per pixel of a colour table, 1 to 8.
using TGIFBits = int;

struct TGIFColorItem {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    bool operator==(const TGIFColorItem&) const = default;
};

struct TGIFColorTable {
    int32_t Count = 0;
    std::array<TGIFColorItem, 256> Colors{};

    // The first entry whose colour equals Color (system colours resolved), or -1; clNone is never found.
    int IndexOf(TColor Color) const;
};

inline TColor GIFItemToColor(const TGIFColorItem& Item) {
    return Item.Red + Item.Green * 256 + Item.Blue * 65536;
}

// The smallest bit count, from 1, whose power of two holds Count entries.
TGIFBits BitsForColorCount(int Count);

// Damaged files are accepted (frames marked corrupted) while this is true; it is true for the whole run.
extern bool GIFLoadCorrupted;

// The texts of the GIF class's failures.
namespace GIFMessages {
inline constexpr const char* UnknownVersion = "Unknown GIF version";
inline constexpr const char* EncodingError = "GIF image encoding error";
inline constexpr const char* CorruptData = "GIF encoded data is corrupt";
inline constexpr const char* CodeSizeRange = "GIF code size not in range 2 to 9";
inline constexpr const char* WrongColorCount = "Wrong number of colors; must be a power of 2";
inline constexpr const char* UnknownExtension = "Unrecognized extension block: %.2x";
inline constexpr const char* NoDataToWrite = "No GIF Data to write";
inline constexpr const char* CannotResize = "Cannot change the Size of a GIF image";
inline constexpr const char* StreamRead = "Stream read error";
} // namespace GIFMessages
