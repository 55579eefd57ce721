// Reads arbitrary bytes as a firmware file and checks that every header it accepts lies inside the file.
#include "programming/ProFileSections.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0)
        return 0; // fmemopen refuses an empty buffer
    std::vector<uint8_t> bytes(Data, Data + Size);
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!file)
        return 0;
    TProSections read;
    const bool valid = ReadProSections(file, read);
    std::fclose(file);
    if (!valid)
        return 0;
    if (read.Sections.empty() || read.Sections.size() > TProSections::MaxSections)
        std::abort();
    for (const TProSection& section : read.Sections)
        if (section.Length < 0 || section.Offset < 0 || section.DataOffset() > std::int64_t(Size) ||
            bytes[std::size_t(section.Offset)] != 'B')
            std::abort();
    return 0;
}
