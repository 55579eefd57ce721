// Feeds arbitrary bytes to the LXD file reader, read whole as kv-dict reads it and row by row as a dictionary
// loads it. Bad data must end in an exception, never in a read past the data, an allocation the data does not
// justify, or an endless loop.
#include "localisation/Lxdictfil.h"
#include "localisation/tool/DictDump.h"
#include "rtl/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    try {
        TLxDictFile File;
        File.Open(std::make_unique<TStringStream>(Bytes));
        LxdToJson(File);
    } catch (const std::exception&) {
        // refused, as bad data must be
    }
    try {
        TLxDictFile File;
        File.Open(std::make_unique<TStringStream>(Bytes));
        File.GoTranslationSection();
        TLxTranslation Row;
        for (int I = 0; I < File.GetTranslationCount(); ++I)
            File.GetTranslation(Row, 1, 2, 1252, 1251);
    } catch (const std::exception&) {
    }
    return 0;
}
