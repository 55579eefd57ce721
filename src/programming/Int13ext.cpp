#include "programming/Int13ext.h"

#include "framework/Dialogs.h"
#include "platform/SectorDrives.h"

#include <string>

namespace Int13ext {

namespace {

// The geometry the system reports for disks of any size: 255 heads of 63 sectors.
constexpr std::uint32_t ReportedHeads = 255;
constexpr std::uint32_t ReportedSectorsPerTrack = 63;

bool Finish(const platform::SectorTransfer& transfer, const char* caption, std::uint8_t drive,
            std::uint32_t lba, std::uint8_t count) {
    if (transfer.Result == platform::SectorTransfer::Refused)
        MessageBox("error no." + std::to_string(transfer.Error) + "\r\ndrv:" + std::to_string(drive) +
                       " LBA:" + std::to_string(lba) + " blocks:" + std::to_string(count),
                   caption, MB_OK);
    return transfer.Result == platform::SectorTransfer::Done;
}

} // namespace

bool GetDriveParams(std::uint8_t Drive, TDriveParams& Params) {
    const auto drive = platform::FindSectorDrive(Drive);
    if (!drive)
        return false;
    Params = {};
    Params.Size = sizeof(TDriveParams);
    Params.Flags = drive->Removable ? RemovableMedia : 0;
    Params.Heads = ReportedHeads;
    Params.SectorsPerTrack = ReportedSectorsPerTrack;
    Params.Cylinders = std::uint32_t(drive->Sectors / (ReportedHeads * ReportedSectorsPerTrack));
    // The medium's own count: a product of the geometry would overstate it.
    Params.TotalSectors = drive->Sectors;
    Params.BytesPerSector = platform::SectorSize;
    return true;
}

bool ExtendedRead(std::uint8_t Drive, std::uint32_t Lba, std::uint8_t Count, void* Buffer) {
    return Finish(platform::ReadSectors(Drive, Lba, Count, Buffer), "NT_read error", Drive, Lba, Count);
}

bool ExtendedWrite(std::uint8_t Drive, std::uint32_t Lba, std::uint8_t Count, bool, const void* Buffer) {
    return Finish(platform::WriteSectors(Drive, Lba, Count, Buffer), "NT_write error", Drive, Lba, Count);
}

bool CheckExtensions(std::uint8_t) {
    // The question goes to a disk driver of the older systems, which this program never opens.
    return false;
}

} // namespace Int13ext
