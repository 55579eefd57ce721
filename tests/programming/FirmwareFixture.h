// Firmware files and kernels made for a test: sections laid end to end as the programs' files have them
// ("B", type, 14-byte name, 7-byte version, big-endian length, five more header bytes for type "A", the
// data, two trailing bytes), with data from a seeded generator.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace kvtest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes SeededBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 generator(seed);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = std::uint8_t(generator());
    return bytes;
}

struct FirmwareSection {
    std::string Name;
    Bytes Data;
    std::string Version = "01.000";
    char Type = 'B';
    // The length written into the header when it should differ from the data's.
    std::int64_t DeclaredLength = -1;
};

inline Bytes FirmwareBytes(const std::vector<FirmwareSection>& sections) {
    Bytes file;
    for (const FirmwareSection& section : sections) {
        file.push_back('B');
        file.push_back(std::uint8_t(section.Type));
        std::string name = section.Name, version = section.Version;
        name.resize(14, '\0');
        version.resize(7, '\0');
        file.insert(file.end(), name.begin(), name.end());
        file.insert(file.end(), version.begin(), version.end());
        const auto length = std::uint32_t(section.DeclaredLength >= 0 ? section.DeclaredLength
                                                                      : std::int64_t(section.Data.size()));
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(std::uint8_t(length >> shift));
        if (section.Type == 'A')
            file.insert(file.end(), 5, 0xA5);
        file.insert(file.end(), section.Data.begin(), section.Data.end());
        file.push_back(0x0D);
        file.push_back(0x0A);
    }
    return file;
}

// A block-protocol image (512 KiB) mostly erased: the runs stay short (each block takes its time on the
// line), the skipped blocks are exercised.
inline Bytes ErasedBlocksImage(std::uint32_t seed) {
    Bytes image = SeededBytes(512 * 1024, seed);
    std::fill(image.begin() + 24 * 1024, image.end(), 0xFF);
    return image;
}

inline void PutBigEndian32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + std::size_t(i)] = std::uint8_t(value >> (24 - 8 * i));
}

// A section whose first 1024 bytes name its regions: offsets at 76, 92 and 108.
inline Bytes RegionSection(std::uint32_t seed, std::uint32_t r76, std::uint32_t r92, std::uint32_t r108,
                           std::size_t size) {
    Bytes data = SeededBytes(size, seed);
    PutBigEndian32(data, 76, r76);
    PutBigEndian32(data, 92, r92);
    PutBigEndian32(data, 108, r108);
    return data;
}

// count bytes from from, fewer at the end.
inline Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
    from = std::min(from, bytes.size());
    return Bytes(bytes.begin() + std::ptrdiff_t(from),
                 bytes.begin() + std::ptrdiff_t(std::min(bytes.size(), from + count)));
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace kvtest
