// The programming kernels' command frames as a device hears them (0x02 0x7F, command, 16-bit length, data,
// sum of all but the first byte) and the answers it gives (0x02 0x7F, the command's echo, a status,
// 16-bit length, data, sum).
#pragma once

#include <cstdint>
#include <string>

namespace kvsim {

// The whole frame's size once its first five bytes are in; 0 before.
std::size_t KernelFrameSize(const std::string& head);
// A whole frame: 0x7F and its sum right.
bool KernelFrameValid(const std::string& frame);
inline std::string KernelFrameData(const std::string& frame) {
    return frame.substr(5, frame.size() - 6);
}

std::string KernelAnswer(std::uint8_t command, std::uint8_t status, const std::string& data = {});

} // namespace kvsim
