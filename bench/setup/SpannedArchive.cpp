/*
 * Concatenates the parts while noting where each begins, then finds the end record and walks the
 * central directory from it, turning each part-relative offset into one from the start of the
 * joined string.
 */
#include "SpannedArchive.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

// Little-endian read, highest byte first: bytes 34 12 give 0x1234. Throws rather than read past
// the end.
uint32_t Get(const std::string& Data, size_t At, int Bytes) {
    if (At + size_t(Bytes) > Data.size())
        throw std::runtime_error("archive record past the end");
    uint32_t Value = 0;
    for (int i = Bytes - 1; i >= 0; --i)
        Value = Value << 8 | uint8_t(Data[At + size_t(i)]);
    return Value;
}

// Has no bounds check of its own: callers first read the same or a later field of that record with
// Get.
void Put(std::string& Data, size_t At, int Bytes, uint32_t Value) {
    for (int i = 0; i < Bytes; ++i, Value >>= 8)
        Data[At + size_t(i)] = char(Value & 0xFF);
}

} // namespace

std::string JoinSpannedParts(const std::vector<std::string>& Parts) {
    std::string Joined;
    std::vector<uint32_t> Start;
    for (const std::string& Part : Parts) {
        Start.push_back(uint32_t(Joined.size()));
        Joined += Part;
    }
    const size_t End = Joined.rfind(std::string("PK\x05\x06", 4));
    // The npos test comes first because with no parts Start is empty and back() would be invalid.
    if (End == std::string::npos || End < Start.back())
        throw std::runtime_error("no end record in the last part");
    const uint32_t DirectoryDisk = Get(Joined, End + 6, 2);
    const uint32_t Count = Get(Joined, End + 10, 2);
    if (DirectoryDisk >= Start.size())
        throw std::runtime_error("directory on a missing part");
    const uint32_t Directory = Start[DirectoryDisk] + Get(Joined, End + 16, 4);
    size_t At = Directory;
    for (uint32_t i = 0; i < Count; ++i) {
        if (Get(Joined, At, 4) != 0x02014b50)
            throw std::runtime_error("bad directory record");
        const uint32_t Disk = Get(Joined, At + 34, 2);
        if (Disk >= Start.size())
            throw std::runtime_error("member on a missing part");
        Put(Joined, At + 34, 2, 0);
        // With a first part of 1048576 bytes, offset 100 on disk 1 becomes 1048676.
        Put(Joined, At + 42, 4, Start[Disk] + Get(Joined, At + 42, 4));
        At += 46 + Get(Joined, At + 28, 2) + Get(Joined, At + 30, 2) + Get(Joined, At + 32, 2);
    }
    Put(Joined, End + 4, 2, 0);
    Put(Joined, End + 6, 2, 0);
    // With a single disk, its own entry count equals the total.
    Put(Joined, End + 8, 2, Count);
    Put(Joined, End + 16, 4, Directory);
    return Joined;
}
