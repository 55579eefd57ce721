// The personalisation stream reader on arbitrary bytes, for both builds' capacities and every read type.
#include "personalisation/Personalizzazione.h"
#include "rtl/Stream.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0)
        return 0;
    // The first byte picks the build and the read type; the rest is the stream.
    const bool Installer = Data[0] & 0x80;
    const auto Type = static_cast<ReadWriteType>((Data[0] & 0x7F) % 5);
    TPersonalizzazione Pers(Installer ? CapacitaSetup : CapacitaKestrovane);
    TStringStream Stream(std::string(reinterpret_cast<const char*>(Data) + 1, Size - 1));
    if (Type == rwLogosAndColours || Type == rwProductImages) {
        // Continuations need tables: read them first from the same bytes.
        if (!Pers.ReadPersonalizzazioneFromStream(&Stream, rwHeaderAndTables))
            return 0;
    }
    Pers.ReadPersonalizzazioneFromStream(&Stream, Type);
    return 0;
}
