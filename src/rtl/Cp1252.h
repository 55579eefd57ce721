// Windows-1252 text: the programs' 8-bit strings and their Unicode form. One table serves every conversion;
// all 256 bytes round-trip, the five bytes that Windows leaves undefined included (they map to the C1
// control characters of the same value, as Windows maps them).
#pragma once

#include <string>
#include <string_view>

// The Unicode code point of one byte.
char32_t Cp1252ToUnicode(unsigned char Byte);
// The byte of a code point, or -1 when the code page has none.
int UnicodeToCp1252(char32_t CodePoint);

std::string Cp1252ToUtf8(std::string_view Text);
// Code points the code page lacks and malformed UTF-8 sequences become "?", one per character or bad byte.
std::string Utf8ToCp1252(std::string_view Text);
