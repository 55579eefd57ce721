/*
 * Sizes and checks command frames and builds the answers. An answer has a status byte before its
 * length, so KernelFrameSize fits commands only.
 */
#include "sim/KernelFrame.h"

#include "sim/FrameBytes.h"

namespace kvsim {

namespace {

constexpr std::size_t FrameOverhead = 6;

} // namespace

std::size_t KernelFrameSize(const std::string& head) {
    if (head.size() < FrameOverhead - 1)
        return 0;
    // Length bytes 0x04 0x04 give 1028 + 6 = 1034. The casts keep bytes from 0x80 up from turning
    // negative.
    return (std::size_t(std::uint8_t(head[3])) << 8 | std::uint8_t(head[4])) + FrameOverhead;
}

bool KernelFrameValid(const std::string& frame) {
    return frame.size() >= FrameOverhead && frame[1] == '\x7F' &&
           ByteSum(frame, 1, frame.size() - 2) == std::uint8_t(frame.back());
}

std::string KernelAnswer(std::uint8_t command, std::uint8_t status, const std::string& data) {
    std::string frame{'\x02', '\x7F', char(command), char(status), char(data.size() >> 8), char(data.size())};
    frame += data;
    frame.push_back(char(ByteSum(frame)));
    return frame;
}

} // namespace kvsim
