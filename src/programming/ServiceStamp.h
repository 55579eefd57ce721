// The service data that the testers keep inside their firmware image: a data field for serial number and
// expiry date, the names of the device variant before it, and an address field, all as placeholders that are
// overwritten in a copy of the image before it is programmed.
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <vector>

namespace ServiceStamp {

// 0x17 stands for a blank in the image's texts.
constexpr std::uint8_t Separator = 0x17;
// The variant whose serial number has 8 characters.
constexpr const char* ShortSerialVariant = "KELMORSIN";

struct TVariant {
    int DataField = -1; // offset of the data field's first byte
    AnsiString Text1;
    AnsiString Text2;
};

// Finds the data field in the first Length bytes and the two variant texts before it (the third separator
// back, within 100 bytes); false when either is missing.
bool FindVariant(const std::vector<std::uint8_t>& Image, int Length, TVariant& Variant);

struct TServiceData {
    AnsiString Address; // 1 to 3 digits
    AnsiString Serial;  // 12 characters, or 8 for the short-serial variant
    AnsiString DD, MM, YY;
    bool ShortSerial = false;
};

// Writes the address over its field and serial and date over the data field, both searched in the first
// Length bytes; false (the image untouched) when a field is missing.
bool Stamp(std::vector<std::uint8_t>& Image, int Length, const TServiceData& Data);

} // namespace ServiceStamp
