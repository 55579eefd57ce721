// The section headers of a firmware file (".pro"). Sections lie end to end from offset 0: a start marker
// "B", a type byte ("B" or "A"), a 14-byte name, a 7-byte version, a big-endian data length, five more
// header bytes for type "A", the data, and two trailing bytes. At most five sections are read.
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <cstdio>
#include <vector>

struct TProSection {
    AnsiString Name;    // the 14-byte field up to its first NUL
    AnsiString Version; // the 7-byte field up to its first NUL
    char Type = 'B';
    std::int32_t Length = 0; // data length
    std::int32_t Offset = 0; // file offset of the start marker

    std::int32_t HeaderSize() const { return Type == 'A' ? 32 : 27; }
    // File offset of the section's first data byte; each section has the header size of its own type.
    std::int64_t DataOffset() const { return std::int64_t(Offset) + HeaderSize(); }
    // Whether the section's data lies wholly inside a file of that size.
    bool DataInFile(std::int64_t fileSize) const { return DataOffset() + Length <= fileSize; }
};

struct TProSections {
    static constexpr int MaxSections = 5;

    std::int64_t FileSize = 0;
    std::vector<TProSection> Sections; // 1 to MaxSections when the file is valid

    // Section 0's name without leading and trailing blanks and control characters.
    AnsiString DeviceCode() const;
};

// Reads the section headers of an open file from its start. False when the file is not a firmware file: a
// wrong start marker or type byte, a header cut short by the end of the file, a length with the top bit set,
// or bytes after a section that do not begin another one. The last section's data may run past the end of
// the file; its readers check it (DataInFile). The file is left positioned after the headers read.
bool ReadProSections(std::FILE* file, TProSections& out);
