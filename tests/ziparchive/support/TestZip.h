// A small archive writer for tests: members with chosen methods, flags, names and faults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ziptest {

struct TTestMember {
    std::string Name{};                  // as stored ("/" or "\" separators as given)
    std::string Data{};                  // the plain bytes
    uint16_t Method = 0;                 // 0 stored, 8 deflated (zlib), others need Packed
    std::optional<std::string> Packed{}; // compressed bytes, when not made here
    uint16_t Flag = 0;
    uint32_t DosDateTime = 0x5A8C6000; // 12 April 2025 12:00:00
    std::string Password{};            // encrypts the member when Encrypted is set
    bool Encrypted = false;
    bool Descriptor = false; // flag bit 3 and a 16-byte descriptor after the data
    uint16_t MadeBy = 20;    // high byte: host system
    uint32_t ExternalAttributes = 32;
    std::string Comment{};
    std::optional<uint32_t> Crc{}, CompressedSize{}, UncompressedSize{}; // overrides of the true values
};

struct TTestZipOptions {
    std::string Comment{};
    // Central extra length announced but not present, for every member.
    uint16_t PhantomExtraLength = 0;
    bool OmitEnd = false;
};

std::string BuildZip(const std::vector<TTestMember>& Members, const TTestZipOptions& Options = {});
std::string RawDeflate(const std::string& Data, int Level = 6, int Strategy = 0);
uint32_t Crc32(const std::string& Data);
void WriteFile(const std::string& Path, const std::string& Data);
std::string ReadFile(const std::string& Path);

} // namespace ziptest
