// Writing a 256-byte table as C source text, sixteen entries a line.
#pragma once

#include "rtl/Object.h"

#include <cstdint>

// Two upper-case hexadecimal digits of the byte and a terminating zero into Out[0..2].
void ByteToHex(uint8_t Byte, char* Out);
// Appends to the file or replaces it; false when it cannot be opened.
bool DumpTableAsC(const AnsiString& FileName, const AnsiString& TableName, bool Append, const uint8_t* Table);
