/*
 * Lays firmware sections end to end and works out where each one lies, on one layout: a 27 byte
 * header, the data, then two more bytes.
 */
#include "simtime/SectionFiles.h"

#include "programming/TestHost.h"
#include "simtime/CaseImages.h"

namespace kvsimtime {

namespace {

constexpr std::size_t HeaderSize = 27;

} // namespace

HostSetup Sections(const std::vector<kvtest::FirmwareSection>& sections, const std::string& deviceCode) {
    return [file = kvtest::FirmwareBytes(sections), sections, deviceCode](kvtest::TestHost& host) {
        host.DeviceCode = deviceCode;
        host.ProData = file;
        host.SectionCount = int(sections.size());
        std::size_t offset = 0;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            host.SectionLength[i] = std::int32_t(sections[i].Data.size());
            host.SectionOffset[i] = std::int32_t(offset);
            // Offsets here point at a section's header, not at its data: sections of 100 and 50
            // bytes start at 0 and 129, while DataOffset gives 27 and 156.
            offset += HeaderSize + sections[i].Data.size() + 2;
        }
        host.Section0Length = host.SectionLength[0];
    };
}

std::size_t DataOffset(const std::vector<kvtest::FirmwareSection>& sections, std::size_t section) {
    std::size_t offset = HeaderSize;
    for (std::size_t i = 0; i < section; ++i)
        offset += sections[i].Data.size() + 2 + HeaderSize;
    return offset;
}

std::map<std::uint32_t, std::vector<std::uint8_t>>
KernelSectionFlash(const std::vector<kvtest::FirmwareSection>& sections, std::size_t section) {
    const kvtest::Bytes file = kvtest::FirmwareBytes(sections);
    const std::size_t length = sections[section].Data.size();
    // Rounding down and adding one gives a block more than the full ones: 2047 data bytes take 2
    // blocks, 2048 take 3.
    return KernelBlocks(file, DataOffset(sections, section), file.size() - DataOffset(sections, section),
                        length / 1024 + 1);
}

} // namespace kvsimtime
