#include "simtime/CaseImages.h"

namespace kvsimtime {

std::vector<std::uint8_t> ShortBlockImage(int blocks) {
    std::vector<std::uint8_t> image(BlockImageSize, 0xFF);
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

} // namespace kvsimtime
