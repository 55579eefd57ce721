// Feeds arbitrary bytes to the BMP reader; whatever it accepts must paint, save and read back unchanged.
#include "framework/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

std::vector<uint8_t> Saved(TBitmap& Bitmap) {
    TMemoryStream Stream;
    Bitmap.SaveToStream(Stream);
    return Stream.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemoryStream Stream;
    Stream.WriteBuffer(Data, int64_t(Size));
    Stream.SetPosition(0);
    TBitmap Bitmap;
    try {
        Bitmap.LoadFromStream(Stream);
    } catch (const EInvalidGraphic&) {
        if (!Bitmap.Empty())
            std::abort();
        return 0;
    }
    if (Bitmap.Empty() || Stream.Position() > Stream.Size())
        std::abort();
    // Large pictures (a few run-length codes can ask for millions of pixels) would only slow the search.
    if (int64_t(Bitmap.Width()) * Bitmap.Height() > (int64_t(1) << 20))
        return 0;
    const TColor Corner = Bitmap.Canvas()->Pixels(Bitmap.Width() - 1, Bitmap.Height() - 1);
    const std::vector<uint8_t> First = Saved(Bitmap);
    TMemoryStream Again;
    Again.WriteBuffer(First.data(), int64_t(First.size()));
    Again.SetPosition(0);
    TBitmap Copy;
    Copy.LoadFromStream(Again);
    if (Saved(Copy) != First || Copy.Canvas()->Pixels(Copy.Width() - 1, Copy.Height() - 1) != Corner)
        std::abort();
    return 0;
}
