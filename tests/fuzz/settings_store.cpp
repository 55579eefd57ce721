// Feeds arbitrary bytes to the settings file reader. Whatever it accepts must write out and read back as the
// same store, and an edit must survive the round trip.
#include "platform/RegistryDocument.h"
#include "platform/RegistryErrors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using platform::RegistryDocument;
using platform::RegValue;
using platform::RegValueKind;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegistryDocument document;
    try {
        document = RegistryDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ESettingsStoreDamaged&) {
        return 0;
    }
    const auto text = document.Format();
    if (!(RegistryDocument::Parse(text) == document))
        std::abort();

    const char* key = "HKEY_CURRENT_USER\\Fuzz\\Key";
    RegValue value{
        .Name = "Fuzz\"\\", .Kind = RegValueKind::Binary, .Text = {}, .DWord = 0, .Bytes = {0, 0xFF}};
    if (!document.CreateKey(key) || !document.SetValue(key, value))
        std::abort();
    const auto reread = RegistryDocument::Parse(document.Format());
    const auto* found = reread.FindValue("hkey_current_user\\fuzz\\key", "FUZZ\"\\");
    if (!found || !(found->Bytes == value.Bytes))
        std::abort();
    return 0;
}
