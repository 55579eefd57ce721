/*
 * Turns GIF versions into signature text, finds colours in a colour table and works out how many
 * bits a table of a given size needs.
 */
#include "imaging/GIFTypes.h"

bool GIFLoadCorrupted = true;

AnsiString GIFVersionName(TGIFVersion Version) {
    switch (Version) {
    case gv87a:
        return "87a";
    case gv89a:
        return "89a";
    default:
        return "";
    }
}

int TGIFColorTable::IndexOf(TColor Color) const {
    if (Color == clNone)
        return -1;
    Color = ColorToRGB(Color);
    for (int i = 0; i < Count && i < 256; ++i)
        if (GIFItemToColor(Colors[i]) == Color)
            return i;
    return -1;
}

TGIFBits BitsForColorCount(int Count) {
    TGIFBits bits = 1;
    // A count of 5 gives 3 bits; counts above 256 stay at 8.
    while (bits < 8 && (1 << bits) < Count)
        ++bits;
    return bits;
}
