// Feeds arbitrary bytes to every line reader, as a file and as a resource: the first byte picks the reader,
// the rest is the data. Each line must move the reader on, so a reader that stalls shows as a time-out.
#include "framework/Resources.h"
#include "fuzz/FuzzFile.h"
#include "localisation/LxAnsiReader.h"
#include "localisation/LxWideReader.h"

#include <memory>
#include <string>

namespace {

// The program's resources are fixed at start-up; the harness points its one resource at each new input.
void SetResource(const std::string& Bytes) {
    static const uint8_t Empty = 0;
    RegisterResource("FuzzTable", "LXDICT", &Empty, 0);
    auto* Entry = const_cast<TResourceEntry*>(FindResource("FuzzTable", "LXDICT"));
    Entry->Data = reinterpret_cast<const uint8_t*>(Bytes.data());
    Entry->Size = Bytes.size();
}

std::unique_ptr<TLxBaseReader> NewReader(int Kind) {
    switch (Kind % 7) {
    case 0:
        return std::make_unique<TLxAnsiReader>();
    case 1:
        return std::make_unique<TLxResourceAnsiReader>();
    case 2:
        return std::make_unique<TLxUTF8Reader>();
    case 3:
        return std::make_unique<TLxResourceUTF8Reader>();
    case 4:
        return std::make_unique<TLxUTF16Reader>(lxboLittleEndian);
    case 5:
        return std::make_unique<TLxUTF16Reader>(lxboBigEndian);
    default:
        return std::make_unique<TLxResourceUTF16Reader>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0)
        return 0;
    const std::string Bytes(reinterpret_cast<const char*>(Data + 1), Size - 1);
    auto Reader = NewReader(Data[0]);
    const bool Resource = Data[0] % 7 == 1 || Data[0] % 7 == 3 || Data[0] % 7 == 6;
    if (Resource) {
        SetResource(Bytes);
        Reader->Name = "FuzzTable";
    } else {
        Reader->Name = WriteFuzzFile(Bytes.data(), Bytes.size());
    }
    try {
        Reader->Open();
        while (!Reader->Eof())
            Reader->ReadLine();
    } catch (const std::exception&) {
        // undecodable UTF-8, as bad data may be
    }
    return 0;
}
