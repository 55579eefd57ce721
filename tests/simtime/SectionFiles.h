// The firmware files the simulated routines run over: sections laid end to end as the host holds them, and
// what a kernel section leaves in the flash.
#pragma once

#include "programming/FirmwareFixture.h"
#include "simtime/SimulatedRun.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvsimtime {

// The sections of a file, as the run's preparation read them.
HostSetup Sections(const std::vector<kvtest::FirmwareSection>& sections, const std::string& deviceCode);

// Where a section's data starts in the file of those sections.
std::size_t DataOffset(const std::vector<kvtest::FirmwareSection>& sections, std::size_t section);

// The flash a kernel section leaves: the section's blocks, the last one past its data.
std::map<std::uint32_t, std::vector<std::uint8_t>>
KernelSectionFlash(const std::vector<kvtest::FirmwareSection>& sections, std::size_t section);

} // namespace kvsimtime
