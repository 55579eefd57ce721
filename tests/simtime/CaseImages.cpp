/*
 * Builds the flash contents a simulated run is compared with, and the host setup that carries the
 * matching file. Offsets follow one layout: each section is a header, its data and two more bytes.
 * KernelSectionFlash joins the pieces, serialising the sections, finding the data with DataOffset
 * and cutting it up with KernelBlocks.
 */
#include "simtime/CaseImages.h"

#include <algorithm>

namespace kvsimtime {

std::vector<std::uint8_t> ShortBlockImage(int blocks) {
    std::vector<std::uint8_t> image(BlockImageSize, 0xFF);
    // 1024 * 7 is a multiple of 256, so without i / 1024 every block would hold the same bytes;
    // with it block 0 starts at 0 and block 1 at 1.
    for (int i = 0; i < blocks * 1024; ++i)
        image[std::size_t(i)] = std::uint8_t(i * 7 + i / 1024);
    return image;
}

std::map<std::uint32_t, std::vector<std::uint8_t>> KernelBlocks(const std::vector<std::uint8_t>& source,
                                                                std::size_t from, std::size_t length,
                                                                std::size_t count) {
    std::map<std::uint32_t, std::vector<std::uint8_t>> blocks;
    for (std::size_t block = 0; block < count; ++block) {
        std::vector<std::uint8_t>& bytes = blocks[std::uint32_t(block * 1024)];
        bytes.assign(1024, 0xFF);
        for (std::size_t i = 0; i < 1024 && block * 1024 + i < length; ++i)
            bytes[i] = source[from + block * 1024 + i];
    }
    return blocks;
}

std::vector<std::uint8_t> FlashFromFile(const kvtest::Bytes& file, std::size_t from, std::size_t count,
                                        std::size_t size) {
    std::vector<std::uint8_t> flash(count * size, 0xFF);
    // The end is clipped to the file, so the tail stays 0xFF; from must not lie past the file's
    // end.
    std::copy(file.begin() + std::ptrdiff_t(from),
              file.begin() + std::ptrdiff_t(std::min(file.size(), from + flash.size())), flash.begin());
    return flash;
}

HostSetup HoldSections(const std::vector<kvtest::FirmwareSection>& sections, const std::string& deviceCode) {
    return [file = kvtest::FirmwareBytes(sections), sections, deviceCode](kvtest::TestHost& host) {
        host.DeviceCode = deviceCode;
        host.ProData = file;
        host.SectionCount = std::uint8_t(sections.size());
        std::size_t offset = 0;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            host.SectionLength[i] = std::int32_t(sections[i].Data.size());
            // Points at the section's header, not its data: after a 100-byte section 0, section 1
            // has offset 129 here but DataOffset 156.
            host.SectionOffset[i] = std::int32_t(offset);
            host.SectionVersion[i] = sections[i].Version;
            offset += SectionHeaderSize + sections[i].Data.size() + 2;
        }
        host.Section0Length = host.SectionLength[0];
    };
}

std::size_t DataOffset(const std::vector<kvtest::FirmwareSection>& sections, std::size_t section) {
    std::size_t offset = SectionHeaderSize;
    for (std::size_t i = 0; i < section; ++i)
        offset += sections[i].Data.size() + 2 + SectionHeaderSize;
    return offset;
}

std::map<std::uint32_t, std::vector<std::uint8_t>>
KernelSectionFlash(const std::vector<kvtest::FirmwareSection>& sections, std::size_t section) {
    const kvtest::Bytes file = kvtest::FirmwareBytes(sections);
    const std::size_t length = sections[section].Data.size();
    // The length runs to the file's end, so the last block picks up what follows the data. 2500
    // bytes give 3 blocks, and so do exactly 2048.
    return KernelBlocks(file, DataOffset(sections, section), file.size() - DataOffset(sections, section),
                        length / 1024 + 1);
}

} // namespace kvsimtime
