// The images the simulated routines write, as the instruments are to hold them, and the files that carry
// them.
#pragma once

#include "programming/FirmwareFixture.h"
#include "simtime/SimulatedRun.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvsimtime {

constexpr int BlockImageSize = 524288;
constexpr std::size_t SectionHeaderSize = 27;

// A short block image: a few blocks of data at the start, the rest erased (not sent).
std::vector<std::uint8_t> ShortBlockImage(int blocks);

// What the kernel's 1024-byte writes leave in the flash, by address: count blocks of the length bytes of
// source from from on, erased flash beyond them.
std::map<std::uint32_t, std::vector<std::uint8_t>> KernelBlocks(const std::vector<std::uint8_t>& source,
                                                                std::size_t from, std::size_t length,
                                                                std::size_t count);

// What count frames of size bytes sent from the file's from on leave in the flash: the last one carries the
// bytes that follow the data in the file, then erased flash.
std::vector<std::uint8_t> FlashFromFile(const kvtest::Bytes& file, std::size_t from, std::size_t count,
                                        std::size_t size);

// The host holds a file of these sections, as the run's preparation read it, for a device of this code.
HostSetup HoldSections(const std::vector<kvtest::FirmwareSection>& sections, const std::string& deviceCode);

// Where a section's data starts in the file of those sections.
std::size_t DataOffset(const std::vector<kvtest::FirmwareSection>& sections, std::size_t section);

// The flash a kernel section leaves: the section's blocks, the last one past its data.
std::map<std::uint32_t, std::vector<std::uint8_t>>
KernelSectionFlash(const std::vector<kvtest::FirmwareSection>& sections, std::size_t section);

} // namespace kvsimtime
