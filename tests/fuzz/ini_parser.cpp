// Feeds arbitrary bytes to the INI reader, reads everything it finds, edits the text and checks that the
// edit reads back after a round trip through the file text.
#include "rtl/IniDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TIniDocument document(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const AnsiString& section : document.Sections())
        for (const auto& [key, value] : document.Keys(section))
            if (!document.Value(section, key))
                std::abort();
    const auto sections = document.Sections();
    const AnsiString section = sections.empty() ? AnsiString("Fuzz") : sections.front();
    document.SetValue(section, "FuzzKey", "fuzz value");
    document.DeleteKey("Other", "x");
    TIniDocument reread(document.Text());
    if (reread.Value(section, "FuzzKey") != AnsiString("fuzz value"))
        std::abort();
    reread.EraseSection(section);
    if (reread.Value(section, "FuzzKey"))
        std::abort();
    return 0;
}
