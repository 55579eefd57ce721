// Reads arbitrary bytes as an animated cursor file and lays its frames out on a bitmap.
#include "framework/Bitmap.h"
#include "imaging/AnimatedCursorImage.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TAnimatedCursorImage cursor;
    try {
        cursor.ReadData(std::vector<uint8_t>(Data, Data + Size));
    } catch (const Exception&) {
    }
    try {
        TBitmap strip;
        cursor.AssignToBitmap(&strip, clWhite, false, false);
    } catch (const Exception&) {
    }
    return 0;
}
