// Reads arbitrary bytes as a GIF file, decodes every frame and writes the picture back.
#include "imaging/GIFImage.h"
#include "rtl/Stream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TStringStream stream(std::string(reinterpret_cast<const char*>(Data), Size));
    TGIFImage image;
    try {
        image.ReadStream(stream.Size(), stream, false);
    } catch (const Exception&) {
    }
    for (int i = 0; i < image.Count(); ++i) {
        try {
            image.GetFrame(i)->GetBitmap();
        } catch (const Exception&) {
        }
    }
    try {
        TMemoryStream out;
        image.SaveToStream(out);
    } catch (const Exception&) {
    }
    return 0;
}
