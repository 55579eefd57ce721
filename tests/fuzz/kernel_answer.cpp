// Answer frames from a programming kernel, arriving a piece at a time: the frame check must never claim more
// bytes than arrived or than the buffer holds, and a complete frame must keep its own length field and a
// status the kernel layer knows.
#include "programming/ProgrammingProcedure.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t command = data[0];
    const int capacity = int(std::tuple_size_v<TKernelBuffer>);
    const int count = int(std::min<std::size_t>(size - 1, std::size_t(capacity)));
    for (int n = 0; n <= count; ++n) {
        std::uint8_t status = 0;
        const int length = ProgrammingProcedure::KernelAnswerLength(data + 1, n, capacity, command, status);
        if (length > n || length > capacity || length < -1)
            std::abort();
        if (length > 0) {
            const bool known = status == 0 || status == 1 || status >= 251 || status == KernelFailed;
            if (length != ((data[5] << 8 | data[6]) + 7) || !known)
                std::abort();
            break;
        }
        if (length < 0)
            break;
    }
    return 0;
}
