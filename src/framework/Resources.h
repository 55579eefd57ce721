// Named binary resources embedded in the program at build time (kv_add_resources in the build), found by
// name and type, both compared case-insensitively.
#pragma once

#include "framework/FilerExceptions.h"
#include "rtl/Stream.h"

#include <cstddef>
#include <cstdint>

// Resource types of the framework's own kinds; any other type name may be used as well.
inline constexpr const char* RT_RCDATA = "RCDATA";
inline constexpr const char* RT_BITMAP = "BITMAP";
inline constexpr const char* RT_CURSOR = "CURSOR";

struct TResourceEntry {
    const char* Name;
    const char* Type;
    const uint8_t* Data;
    size_t Size;
};

// Called by the generated sources at start-up; a second resource of the same name and type is ignored.
void RegisterResource(const char* Name, const char* Type, const uint8_t* Data, size_t Size);
// The resource of that name and type, or nil.
const TResourceEntry* FindResource(const AnsiString& Name, const AnsiString& Type);

// A read-only stream over a copy of the resource's bytes, positioned at its start. Raises EResNotFound
// "Resource <name> not found" when the program has no such resource.
class TResourceStream : public TMemoryStream {
public:
    TResourceStream(const AnsiString& Name, const AnsiString& Type);
    int64_t Write(const void* Buffer, int64_t Count) override;
};
