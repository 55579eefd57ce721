// Writing a section of the firmware file, or the tester's logo record, straight onto the device's memory card
// in a card reader, with the bytes of every 16-bit word exchanged, and reading it all back.
#include "programming/ProgrammingProcedure.h"

#include "programming/Int13ext.h"
#include "utilfunctions/MessagePump.h"

#include <algorithm>
#include <array>

namespace {

constexpr int ChunkSize = 8192;
constexpr std::uint8_t ChunkSectors = ChunkSize / 512;
// Room the card must have beyond the image.
constexpr std::int64_t CardSpare = 0x240000;
constexpr int LogoSector = 0x3E00000 / 512;

// Chunk i of the data, each word's bytes exchanged; bytes beyond the data are zero.
void FillChunk(std::array<std::uint8_t, ChunkSize>& chunk, const std::uint8_t* data, int length, int i) {
    chunk.fill(0);
    const int base = i * ChunkSize;
    for (int k = 0; k < ChunkSize / 2 && base + 2 * k < length; ++k) {
        chunk[std::size_t(2 * k)] = base + 2 * k + 1 < length ? data[base + 2 * k + 1] : 0;
        chunk[std::size_t(2 * k + 1)] = data[base + 2 * k];
    }
}

} // namespace

bool ProgrammingProcedure::WriteCardSectors(int start, const std::uint8_t* data, int length) {
    const int chunks = (length + ChunkSize - 1) / ChunkSize;
    // The bar counts whole chunks; data shorter than one chunk stays at 0 and 50 rather than divide by zero.
    const int progressChunks = std::max(length / ChunkSize, 1);
    const auto drive = std::uint8_t(frmMain->MemoryCardDrive);
    std::array<std::uint8_t, ChunkSize> chunk{}, back{};
    // Writing moves the bar from 0 towards 50, verifying from 50 towards 100.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < chunks; ++i) {
            ProcessMessages();
            if (Aborted())
                return false;
            FillChunk(chunk, data, length, i);
            const auto sector = std::uint32_t(start + ChunkSectors * i);
            if (pass == 0
                    ? !Int13ext::ExtendedWrite(drive, sector, ChunkSectors, false, chunk.data())
                    : !Int13ext::ExtendedRead(drive, sector, ChunkSectors, back.data()) || back != chunk)
                return false;
            ProcessMessages();
            SetProgress(std::uint8_t(50 * pass + i * 100 / progressChunks / 2));
            ProcessMessages();
        }
    }
    return true;
}

bool ProgrammingProcedure::WriteCardImage(bool report, std::uint8_t section) {
    SetStatusCode(2);
    SetProgress(0);
    ProcessMessages();
    SetStatusCode(3);
    ProcessMessages();
    if (!SeekSection(section, true))
        return false;
    SetProgress(0);
    SetStatusCode(6);
    const int length = frmMain->SectionLength[section];
    std::vector<std::uint8_t> image(static_cast<std::size_t>(length));
    ReadData(image.data(), length);
    ProcessMessages();
    Int13ext::TDriveParams params{};
    if (!Int13ext::GetDriveParams(std::uint8_t(frmMain->MemoryCardDrive), params)) {
        SetMessageCode(16);
        return false;
    }
    if (params.TotalSectors < std::uint64_t((length + CardSpare) / 512)) {
        SetMessageCode(24);
        return false;
    }
    if (WriteCardSectors(0, image.data(), length))
        return true;
    Report(report, 6);
    return false;
}

bool ProgrammingProcedure::WriteCardLogo(bool report) {
    SetStatusCode(2);
    SetProgress(0);
    ProcessMessages();
    SetStatusCode(3);
    ProcessMessages();
    SetProgress(0);
    SetStatusCode(6);
    std::vector<std::uint8_t> record;
    if (!LogoRecord(record)) {
        Report(report, 2);
        return false;
    }
    ProcessMessages();
    if (WriteCardSectors(LogoSector, record.data(), int(record.size())))
        return true;
    Report(report, 6);
    return false;
}
