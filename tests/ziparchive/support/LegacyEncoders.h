// Test-only encoders for the three older methods, written from the public description of the formats.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ziptest {

// Shrinking (LZW, 9 to 13 bits). A partial clear is sent before the code table fills up, and at the first
// suitable code boundary at or after each of the PartialClearAt input positions.
std::string Shrink(const std::string& Data, const std::vector<size_t>& PartialClearAt = {});

// Reducing with factor 1 to 4. FirstMatch, when set, starts the stream with a match of that distance and
// length 4 that reaches before the start of the output (the data must begin with four zero bytes).
std::string Reduce(const std::string& Data, int Factor, size_t FirstMatchDistance = 0);

// Imploding; BigWindow = 8 KB dictionary (flag bit 1), LiteralTree = three trees (flag bit 2).
std::string Implode(const std::string& Data, bool BigWindow, bool LiteralTree);

} // namespace ziptest
