/*
 * Reads the chain of section headers in a firmware file without loading the data between them.
 * Each turn of the loop seeks to a section, checks its markers and length, stores it and computes
 * where the next one must start. Reaching the file's end or the fifth section is success. Any
 * other exit returns false and may leave the sections read so far in the result, so callers must
 * check the return value.
 */
#include "programming/ProFileSections.h"

#include "rtl/SysUtils.h"

#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace {

constexpr int NameSize = 14;
constexpr int VersionSize = 7;
// This comes to 27 bytes, and 32 with TypeAExtra; TProSection::HeaderSize repeats both numbers and
// must change with them.
constexpr int CommonHeaderSize = 2 + NameSize + VersionSize + 4;
constexpr int TypeAExtra = 5;
constexpr int TrailerSize = 2;

// A field that fills its whole width has no NUL, so the size bounds the text.
AnsiString FieldText(const unsigned char* field, std::size_t size) {
    const void* nul = std::memchr(field, 0, size);
    return AnsiString(reinterpret_cast<const char*>(field),
                      nul ? static_cast<const unsigned char*>(nul) - field : size);
}

// The fallback moves the file position, which does no harm here because the reader seeks before
// each header.
std::int64_t SizeOf(std::FILE* file) {
    struct stat info {};
    if (::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_size;
    // Not a plain file (a memory stream in tests and fuzzing): ask the stream itself.
    if (::fseeko(file, 0, SEEK_END) != 0)
        return -1;
    return ::ftello(file);
}

} // namespace

AnsiString TProSections::DeviceCode() const {
    return Sections.empty() ? AnsiString() : Trim(Sections[0].Name);
}

bool ReadProSections(std::FILE* file, TProSections& out) {
    out = TProSections();
    if (!file)
        return false;
    out.FileSize = SizeOf(file);
    if (out.FileSize < 0)
        return false;

    std::int64_t offset = 0;
    while (int(out.Sections.size()) < TProSections::MaxSections) {
        // Offsets are kept in 32 bits, as the programming routines take them.
        if (offset > std::numeric_limits<std::int32_t>::max() || ::fseeko(file, offset, SEEK_SET) != 0)
            return false;
        unsigned char header[CommonHeaderSize + TypeAExtra];
        if (std::fread(header, 1, CommonHeaderSize, file) != CommonHeaderSize)
            return false;
        if (header[0] != 'B' || (header[1] != 'B' && header[1] != 'A'))
            return false;
        TProSection section;
        section.Type = char(header[1]);
        section.Name = FieldText(header + 2, NameSize);
        section.Version = FieldText(header + 2 + NameSize, VersionSize);
        const unsigned char* length = header + 2 + NameSize + VersionSize;
        // Each byte is widened before shifting, so the top one cannot run into a sign bit: 00 01
        // 00 00 gives 65536.
        const std::uint32_t declared = std::uint32_t(length[0]) << 24 | std::uint32_t(length[1]) << 16 |
                                       std::uint32_t(length[2]) << 8 | length[3];
        if (declared > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
            return false;
        section.Length = std::int32_t(declared);
        section.Offset = std::int32_t(offset);
        // The five extra bytes are read only to prove they are there; their values are not kept.
        if (section.Type == 'A' &&
            std::fread(header + CommonHeaderSize, 1, TypeAExtra, file) != std::size_t(TypeAExtra))
            return false;
        out.Sections.push_back(section);
        // The sum is made in 64 bits, so it cannot wrap: a type B section at 0 with 100 data bytes
        // puts the next at 27 + 100 + 2 = 129.
        offset = section.DataOffset() + section.Length + TrailerSize;
        if (offset >= out.FileSize)
            return true; // the last section ends at or beyond the end of the file
    }
    return true; // a sixth section and anything after it are ignored
}
