// Tester firmware images, whatever their bytes: finding the variant texts and stamping the service data must
// stay inside the image, keep its size, and change nothing but the two fields.
#include "programming/ServiceStamp.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The first byte cuts the searched length short of the image, as a section shorter than its records.
    const std::vector<std::uint8_t> original(data + 1, data + size);
    const int length = int(original.size()) - data[0] % 64;
    ServiceStamp::TVariant variant;
    if (ServiceStamp::FindVariant(original, length, variant) &&
        (variant.DataField < 0 || variant.DataField >= length || variant.Text1.size() > 100 ||
         variant.Text2.size() > 100))
        std::abort();
    std::vector<std::uint8_t> image = original;
    const bool stamped = ServiceStamp::Stamp(image, length, {"123", "AB123456", "01", "02", "03", true});
    std::size_t changed = 0;
    for (std::size_t i = 0; i < image.size(); ++i)
        changed += image[i] != original[i];
    if (image.size() != original.size() || (!stamped && changed > 0) || changed > 4 + 20)
        std::abort();
    return 0;
}
