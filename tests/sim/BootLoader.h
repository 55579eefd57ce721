// The boot loader in a processor's ROM: echoes the sync byte 0x00, answers 0x55 with 0xAA, then takes a
// kernel's 16-bit length and its bytes, echoing each, and starts the kernel. It knows the kernels it may be
// given and notes anything else as an error; one that knows none takes any kernel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvsim {

using ByteString = std::vector<std::uint8_t>;

class BootLoader {
public:
    explicit BootLoader(std::vector<ByteString> kernels = {}) : FKernels(std::move(kernels)) {}

    // What one byte heard at the given rate made the loader do.
    struct Step {
        std::string Reply;
        std::string Error;
    };
    Step Feed(std::uint8_t byte, std::uint32_t baud, std::uint32_t expectedBaud);
    // Once a kernel has started: its index among the known kernels (-1: one it does not know), and its bytes.
    bool Started() const { return FState == Running; }
    int Kernel() const { return FKernel; }
    const ByteString& Body() const { return FBody; }
    // Power-on again: back to waiting for the sync.
    void Reset();

private:
    enum State { Sync, Length, Taking, Running };
    std::vector<ByteString> FKernels;
    State FState = Sync;
    int FLengthBytes = 0;
    std::size_t FSize = 0;
    ByteString FBody;
    int FKernel = -1;
};

} // namespace kvsim
