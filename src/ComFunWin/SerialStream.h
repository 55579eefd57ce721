// A port seen as a stream, for code that reads and writes streams: reads and writes are the port's blocking
// transfers, bounded by its time-outs. The stream has no position and no size.
#pragma once

#include "rtl/Stream.h"

class TCustomSerialPort;

class TSerialStream : public TStream {
public:
    explicit TSerialStream(TCustomSerialPort* Port) : FPort(Port) {}

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    // Always 0.
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;

private:
    TCustomSerialPort* FPort;
};
