// Feeds arbitrary received bytes to the packet splitter under rules taken from the input's first bytes, and
// checks that every byte comes out exactly once, in order (discarded, in a packet, or still buffered), and
// that the buffer stays within its limit.
#include "ComFunWin/SerialDataPacket.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    // Rules: lengths of the start and stop strings, the packet size, the buffer limit and the flags.
    const std::size_t startLength = data[0] & 3, stopLength = (data[0] >> 2) & 3;
    const int packetSize = data[1] & 15, maxBuffer = data[2] & 63;
    const bool caseInsensitive = data[3] & 1;
    std::size_t at = 4;
    if (size - at < startLength + stopLength)
        return 0;
    const std::string start(reinterpret_cast<const char*>(data + at), startLength);
    at += startLength;
    const std::string stop(reinterpret_cast<const char*>(data + at), stopLength);
    at += stopLength;

    TSerialDataPacket packet(nullptr);
    packet.SetStartString(start);
    packet.SetStopString(stop);
    packet.SetSize(packetSize);
    packet.SetMaxBufferSize(maxBuffer);
    packet.SetIncludeStrings(true);
    packet.SetCaseInsensitive(caseInsensitive);
    std::string out;
    packet.OnPacket = [&](TObject*, const AnsiString& s) {
        out += s;
    };
    packet.OnDiscard = [&](TObject*, const AnsiString& s) {
        out += s;
    };

    // The rest arrives in chunks; a byte below 8 ends a chunk early.
    std::string in;
    std::string chunk;
    for (; at < size; ++at) {
        chunk += char(data[at]);
        if (data[at] < 8 || chunk.size() == 32) {
            packet.AddData(chunk);
            in += chunk;
            chunk.clear();
            const std::size_t limit =
                maxBuffer > 0 ? std::size_t(maxBuffer) : TSerialDataPacket::PacketBufferLimit;
            if (packet.Buffered().size() >= limit)
                std::abort();
        }
    }
    packet.AddData(chunk);
    in += chunk;
    if (out + packet.Buffered() != in)
        std::abort();
    return 0;
}
