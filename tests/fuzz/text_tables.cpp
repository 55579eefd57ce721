// Feeds arbitrary bytes as all three tables of a text-file dictionary: the first byte picks the encoding and
// byte order, the rest is the file. Bad data must end in an exception, never in a crash or a hang.
#include "fuzz/FuzzFile.h"
#include "localisation/tool/DictDump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0)
        return 0;
    const auto Format = static_cast<TLxTextFormat>(Data[0] & 3);
    const TLxByteOrder Order = (Data[0] & 4) != 0 ? lxboBigEndian : lxboLittleEndian;
    const std::string& Table = WriteFuzzFile(Data + 1, Size - 1);
    try {
        TextTablesToJson(Table, Table, Table, Format, Order);
    } catch (const std::exception&) {
        // refused, as bad data must be
    }
    return 0;
}
