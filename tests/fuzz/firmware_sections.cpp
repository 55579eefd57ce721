// A firmware file and a section table that may not fit it: reading a section must stay inside the file and
// pad nothing but what lies past its end.
#include "programming/ProgrammingProcedure.h"
#include "programming/TestHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t TableSize = 1 + MaxSections * 8;
    if (size < TableSize)
        return 0;
    kvtest::TestHost host;
    kvtest::ScopedHost installed(host);
    host.SectionCount = std::uint8_t(data[0] % (MaxSections + 2));
    for (int n = 0; n < MaxSections; ++n) {
        std::memcpy(&host.SectionOffset[n], data + 1 + n * 8, 4);
        std::memcpy(&host.SectionLength[n], data + 5 + n * 8, 4);
        // Lengths beyond a few megabytes are refused anyway; keep the runs quick.
        host.SectionLength[n] %= 1 << 22;
    }
    host.ProFile = std::tmpfile();
    if (!host.ProFile)
        return 0;
    std::fwrite(data + TableSize, 1, size - TableSize, host.ProFile);
    std::fflush(host.ProFile);
    host.ReadProData();
    ProgrammingProcedure procedure(true);
    const std::uint8_t* file = data + TableSize;
    const std::size_t fileSize = size - TableSize;
    for (int n = -1; n <= MaxSections; ++n) {
        procedure.SectionHeaderSize(n);
        if (!procedure.ReadSectionImage(n, true))
            continue;
        // The data follow the header of the section's own type.
        const std::size_t offset = std::size_t(host.SectionOffset[n]);
        const bool typeA = offset + 1 < fileSize && file[offset + 1] == 'A';
        const std::size_t start = offset + (typeA ? 32 : 27);
        const std::size_t length = std::size_t(host.SectionLength[n]);
        if (start + length > fileSize ||
            (length > 0 && std::memcmp(procedure.ImageData.data(), file + start, length) != 0))
            std::abort();
    }
    return 0;
}
