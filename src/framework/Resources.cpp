/*
 * Keeps a program-wide table of embedded resources and serves copies of their bytes as streams.
 */
#include "framework/Resources.h"

#include "rtl/SysUtils.h"

#include <vector>

namespace {
std::vector<TResourceEntry>& Table() {
    static std::vector<TResourceEntry> Entries;
    return Entries;
}
} // namespace

// Only the pointers are stored, so the name, type and data must outlive the table.
void RegisterResource(const char* Name, const char* Type, const uint8_t* Data, size_t Size) {
    if (FindResource(Name, Type) == nullptr)
        Table().push_back({Name, Type, Data, Size});
}

// The result points into the vector, so a later registration may invalidate it.
const TResourceEntry* FindResource(const AnsiString& Name, const AnsiString& Type) {
    for (const TResourceEntry& Entry : Table())
        if (SameText(Entry.Name, Name) && SameText(Entry.Type, Type))
            return &Entry;
    return nullptr;
}

TResourceStream::TResourceStream(const AnsiString& Name, const AnsiString& Type) {
    const TResourceEntry* Entry = FindResource(Name, Type);
    if (Entry == nullptr)
        throw EResNotFound("Resource " + Name + " not found");
    // The qualified call is needed because this class's own Write raises.
    TMemoryStream::Write(Entry->Data, static_cast<int64_t>(Entry->Size));
    SetPosition(0);
}

int64_t TResourceStream::Write(const void*, int64_t) {
    throw EStreamError("Can't write to a read-only resource stream");
}
