/*
 * Builds the C source of a 256-byte table in memory, sixteen rows of sixteen, and writes it in one
 * call.
 */
#include "utilfunctions/TableDump.h"

#include "rtl/FileUtils.h"

#include <cstdio>
#include <memory>

namespace {

const char* const ColumnHeader =
    "//   0     1     2     3     4     5     6     7     8     9     A     B     C     D     E     F";

} // namespace

// Out needs room for three characters: 0x3C gives "3C" and the closing zero.
void ByteToHex(uint8_t Byte, char* Out) {
    static const char Digits[] = "0123456789ABCDEF";
    Out[0] = Digits[Byte >> 4];
    Out[1] = Digits[Byte & 0x0F];
    Out[2] = '\0';
}

// Table must point to 256 bytes. Append puts the text after what the file holds; otherwise the old
// content is dropped.
bool DumpTableAsC(const AnsiString& FileName, const AnsiString& TableName, bool Append,
                  const uint8_t* Table) {
    // "e": close-on-exec, like every file the programs open.
    const std::unique_ptr<FILE, int (*)(FILE*)> File(
        std::fopen(SystemFileName(FileName).c_str(), Append ? "abe" : "wbe"), std::fclose);
    if (!File)
        return false;
    std::string Text = "static const unsigned char " + TableName + "[256] =\r\n{\r\n";
    for (int Row = 0; Row < 16; ++Row) {
        std::string Line = "    ";
        for (int Column = 0; Column < 16; ++Column) {
            const int Index = Row * 16 + Column;
            char Hex[3];
            ByteToHex(Table[Index], Hex);
            Line += Table[Index] == 0 && Index != 0 ? " ' '" : std::string("0x") + Hex;
            // The last entry gets two spaces for its comma, so the row comment stays aligned.
            Line += Index == 255 ? "  " : ", ";
        }
        // The comment is the row's high hex digit: row 10 becomes "0A", of which the "A" is used.
        if (Row >= 8) {
            char Hex[3];
            ByteToHex(static_cast<uint8_t>(Row), Hex);
            Line += " // ";
            Line += Hex[1];
        }
        Text += Line + "\r\n";
        // The column header parts the lower 128 entries from the upper.
        if (Row == 7)
            Text += std::string(ColumnHeader) + "\r\n";
    }
    Text += "};\r\n\r\n";
    std::fwrite(Text.data(), 1, Text.size(), File.get());
    return true;
}
