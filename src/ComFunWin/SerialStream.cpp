#include "ComFunWin/SerialStream.h"

#include "ComFunWin/SerialPort.h"

#include <algorithm>
#include <limits>

namespace {

// The port moves at most a signed 32-bit count at once; a larger request moves that much and says so.
std::int32_t PortCount(int64_t count) {
    return std::int32_t(std::clamp<int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

int64_t TSerialStream::Read(void* Buffer, int64_t Count) {
    return FPort->Read(Buffer, PortCount(Count));
}

int64_t TSerialStream::Write(const void* Buffer, int64_t Count) {
    return FPort->Write(Buffer, PortCount(Count));
}

int64_t TSerialStream::Seek(int64_t, TSeekOrigin) {
    return 0;
}
