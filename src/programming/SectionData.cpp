// Reading the sections of the firmware file as the run's preparation read it (frmMain->ProData), guarded
// against lengths the file does not hold.
#include "programming/ProgrammingProcedure.h"

#include <algorithm>
#include <cstring>

namespace {

// Both limits apply: a SectionCount above MaxSections does not widen the accepted range, and with
// a count of 3 only the sections 0 to 2 pass.
bool IsSection(int section) {
    return section >= 0 && section < std::min<int>(frmMain->SectionCount, MaxSections);
}

} // namespace

bool ProgrammingProcedure::SectionInFile(int section, bool report) {
    // The range test stands first because the terms after it index the section arrays. The sum is
    // formed in 64 bits, so a large offset plus length cannot wrap. Offset 100, header 27 and
    // length 50 need a file of at least 177 bytes.
    const bool fits =
        IsSection(section) && frmMain->SectionLength[section] >= 0 && frmMain->SectionOffset[section] >= 0 &&
        SectionDataOffset(section) + frmMain->SectionLength[section] <= std::int64_t(frmMain->ProData.size());
    if (!fits)
        Report(report, 2);
    return fits;
}

bool ProgrammingProcedure::SeekSection(int section, bool report) {
    if (!SectionInFile(section, report))
        return false;
    SeekData(SectionDataOffset(section));
    return true;
}

// Clearing first means that a refused section leaves an empty image, not the previous one.
bool ProgrammingProcedure::ReadSectionImage(int section, bool report) {
    ImageData.clear();
    ImageLength = 0;
    if (!SeekSection(section, report))
        return false;
    ImageLength = frmMain->SectionLength[section];
    ImageData.resize(std::size_t(ImageLength));
    ReadData(ImageData.data(), ImageLength);
    return true;
}

void ProgrammingProcedure::SeekData(std::int64_t offset) {
    FDataPosition = std::max<std::int64_t>(offset, 0);
}

void ProgrammingProcedure::ReadData(std::uint8_t* buffer, int count) {
    if (count <= 0)
        return;
    const auto& data = frmMain->ProData;
    // The lower limit of 0 covers a position already past the end. With 10 bytes left and a count
    // of 16, 10 are copied, 6 become 0xFF, and the position still advances by 16.
    const std::int64_t held = std::clamp<std::int64_t>(std::int64_t(data.size()) - FDataPosition, 0, count);
    if (held > 0)
        std::memcpy(buffer, data.data() + FDataPosition, std::size_t(held));
    std::memset(buffer + held, 0xFF, std::size_t(count - held));
    FDataPosition += count;
}

std::int64_t ProgrammingProcedure::SectionDataOffset(int section) {
    return std::int64_t(frmMain->SectionOffset[section]) + SectionHeaderSize(section);
}

int ProgrammingProcedure::SectionHeaderSize(int section) {
    if (!IsSection(section))
        return 27;
    const std::int64_t typeOffset = std::int64_t(frmMain->SectionOffset[section]) + 1;
    const auto& data = frmMain->ProData;
    return typeOffset >= 0 && typeOffset < std::int64_t(data.size()) && data[std::size_t(typeOffset)] == 'A'
               ? 32
               : 27;
}
