// The images the simulated routines write, as the instruments are to hold them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace kvsimtime {

constexpr int BlockImageSize = 524288;

// A short block image: a few blocks of data at the start, the rest erased (not sent).
std::vector<std::uint8_t> ShortBlockImage(int blocks);

// What the kernel's 1024-byte writes leave in the flash, by address: count blocks of the length bytes of
// source from from on, erased flash beyond them.
std::map<std::uint32_t, std::vector<std::uint8_t>> KernelBlocks(const std::vector<std::uint8_t>& source,
                                                                std::size_t from, std::size_t length,
                                                                std::size_t count);

} // namespace kvsimtime
