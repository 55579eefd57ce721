// 512-byte sectors and geometry of the physical drives ("PhysicalDriveN", platform/SectorDrives.h), with the
// record layout of the disk BIOS's extended drive parameters.
#pragma once

#include <cstdint>

namespace Int13ext {

#pragma pack(push, 1)
struct TDriveParams {
    std::uint16_t Size;
    std::uint16_t Flags; // RemovableMedia or 0
    std::uint32_t Cylinders;
    std::uint32_t Heads;
    std::uint32_t SectorsPerTrack;
    std::uint64_t TotalSectors;
    std::uint16_t BytesPerSector;
    std::uint32_t ParameterTable;
};
#pragma pack(pop)
static_assert(sizeof(TDriveParams) == 30);

constexpr std::uint16_t RemovableMedia = 4;

// True when the device the card search numbered Drive is there now; the record is filled only then.
bool GetDriveParams(std::uint8_t Drive, TDriveParams& Params);
// count sectors from Lba; true only when all count × 512 bytes moved. A transfer the system refuses shows the
// "NT_read error" or "NT_write error" box; a drive that is missing or cannot be opened, or whose device went
// since the card search saw it, fails quietly.
bool ExtendedRead(std::uint8_t Drive, std::uint32_t Lba, std::uint8_t Count, void* Buffer);
// Verify has no effect: the writes reach the medium before they return.
bool ExtendedWrite(std::uint8_t Drive, std::uint32_t Lba, std::uint8_t Count, bool Verify,
                   const void* Buffer);
// Always false: only the older systems' disk driver answers it, and nothing asks.
bool CheckExtensions(std::uint8_t Drive);

} // namespace Int13ext
