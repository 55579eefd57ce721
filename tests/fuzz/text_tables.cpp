// Feeds arbitrary bytes as all three tables of a text-file dictionary: the first byte picks the encoding and
// byte order, the rest is the file. Bad data must end in an exception, never in a crash or a hang.
#include "localisation/tool/DictDump.h"
#include "rtl/Stream.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& TableFile() {
    static const std::string Path = [] {
        std::string Template = "/tmp/kv-fuzz-table-XXXXXX";
        int Fd = mkstemp(Template.data());
        if (Fd >= 0)
            ::close(Fd);
        return Template;
    }();
    return Path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0)
        return 0;
    const auto Format = static_cast<TLxTextFormat>(Data[0] & 3);
    const TLxByteOrder Order = (Data[0] & 4) != 0 ? lxboBigEndian : lxboLittleEndian;
    {
        TFileStream File(TableFile(), fmCreate);
        File.WriteBuffer(Data + 1, static_cast<int64_t>(Size - 1));
    }
    try {
        TextTablesToJson(TableFile(), TableFile(), TableFile(), Format, Order);
    } catch (const std::exception&) {
        // refused, as bad data must be
    }
    return 0;
}
