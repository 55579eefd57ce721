// Fuzz target: an archive read from memory, its directory and (when its members are small) a test run of
// every member.
#include "ziparchive/UnZip.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemoryStream stream;
    stream.Write(Data, static_cast<int64_t>(Size));
    stream.SetPosition(0);
    TUnZip zip;
    zip.SetArchiveStream(&stream);
    zip.SetIncompleteZipMode(izAssumeBad);
    zip.OnGetNextDisk = nullptr;
    try {
        zip.ReadZip();
        int64_t total = 0;
        for (int i = 0; i < zip.GetCount(); ++i) {
            (void)zip.GetFullname(i);
            total += static_cast<uint32_t>(zip.GetUnCompressedSize(i));
        }
        zip.Password = "pw";
        if (total <= (1 << 22))
            zip.CheckArchive();
    } catch (const Exception&) {
    }
    return 0;
}
