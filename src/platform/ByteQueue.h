// A first-in first-out queue of bytes that takes and gives them in blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteQueue {
public:
    std::size_t Size() const { return FBytes.size() - FHead; }
    const std::uint8_t* Front() const { return FBytes.data() + FHead; }
    void Append(const std::uint8_t* data, std::size_t count) {
        FBytes.insert(FBytes.end(), data, data + count);
    }
    void Append(std::uint8_t byte) { FBytes.push_back(byte); }
    void Consume(std::size_t count) {
        FHead += count;
        // Move the rest to the front once the consumed part outweighs it, so appends stay amortised.
        if (FHead * 2 >= FBytes.size()) {
            FBytes.erase(FBytes.begin(), FBytes.begin() + std::ptrdiff_t(FHead));
            FHead = 0;
        }
    }
    void Clear() {
        FBytes.clear();
        FHead = 0;
    }

private:
    std::vector<std::uint8_t> FBytes;
    std::size_t FHead = 0;
};
