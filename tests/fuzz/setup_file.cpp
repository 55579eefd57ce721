// Setup's own file as outside data: its trailer, the personalisation stream and the ranges it lists.
#include "setup/SetupFile.h"

#include "rtl/FileUtils.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const std::string Path = [] {
        std::string Pattern = "/tmp/setup-fuzz-XXXXXX";
        const int Fd = ::mkstemp(Pattern.data());
        ::close(Fd);
        return Pattern;
    }();
    std::ofstream(Path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Data), Size);
    TPersonalizzazione Pers;
    ReadSetupFile(Pers, FromSystemFileName(Path));
    return 0;
}
