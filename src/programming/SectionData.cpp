// Reading the sections of the open firmware file, guarded against lengths the file does not hold.
#include "programming/ProgrammingProcedure.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

std::int64_t FileSize(std::FILE* file) {
    struct stat info {};
    return file && ::fstat(fileno(file), &info) == 0 ? std::int64_t(info.st_size) : -1;
}

bool IsSection(int section) {
    return section >= 0 && section < std::min<int>(frmMain->SectionCount, MaxSections);
}

} // namespace

bool ProgrammingProcedure::SectionInFile(int section, int headerSize, bool report) {
    const bool fits =
        IsSection(section) && frmMain->SectionLength[section] >= 0 && frmMain->SectionOffset[section] >= 0 &&
        std::int64_t(frmMain->SectionOffset[section]) + headerSize + frmMain->SectionLength[section] <=
            FileSize(frmMain->ProFile);
    if (!fits)
        Report(report, 2);
    return fits;
}

bool ProgrammingProcedure::SeekSection(int section, int headerSize, bool report) {
    if (!SectionInFile(section, headerSize, report))
        return false;
    std::fseek(frmMain->ProFile, long(frmMain->SectionOffset[section]) + headerSize, SEEK_SET);
    return true;
}

bool ProgrammingProcedure::ReadSectionImage(int section, bool report) {
    ImageData.clear();
    ImageLength = 0;
    if (!SeekSection(section, 27, report))
        return false;
    ImageLength = frmMain->SectionLength[section];
    ImageData.resize(std::size_t(ImageLength));
    ReadPadded(frmMain->ProFile, ImageData.data(), ImageLength);
    return true;
}

void ProgrammingProcedure::ReadPadded(std::FILE* file, std::uint8_t* buffer, int count) {
    const std::size_t got = count > 0 ? std::fread(buffer, 1, std::size_t(count), file) : 0;
    if (count > 0 && got < std::size_t(count))
        std::memset(buffer + got, 0xFF, std::size_t(count) - got);
}

int ProgrammingProcedure::SectionHeaderSize(int section) {
    if (!IsSection(section) || !frmMain->ProFile)
        return 27;
    const long position = std::ftell(frmMain->ProFile);
    std::fseek(frmMain->ProFile, long(frmMain->SectionOffset[section]) + 1, SEEK_SET);
    const int type = std::fgetc(frmMain->ProFile);
    std::fseek(frmMain->ProFile, position, SEEK_SET);
    return type == 'A' ? 32 : 27;
}
