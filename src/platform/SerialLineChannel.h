// The line side channel of a simulated serial port. A pseudo-terminal carries bytes but no modem lines, so a
// simulated port pairs it with a Unix stream socket beside its device path that carries, as text lines
// "NAME VALUE":
//   program to device: DTR 0|1, RTS 0|1, BREAK 0|1 (the program's break condition), and the framing that a
//                      pseudo-terminal does not keep: DATABITS 5..8, PARITY 0..4 (none, odd, even, mark,
//                      space), STOPBITS 0..2 (one, one and a half, two);
//   device to program: CTS 0|1, DSR 0|1, RING 0|1, DCD 0|1, BREAK 1 (a break received),
//                      ERROR n (line error bits CE_FRAME, CE_RXPARITY, CE_OVERRUN as a decimal number).
#pragma once

#include <string>

// The socket that makes the device path a simulated port when it exists.
std::string SerialLineChannelPath(const std::string& devicePath);

std::string FormatLineMessage(const std::string& name, long value);

// Splits a byte stream into messages; bytes may arrive in any pieces.
class SerialLineReader {
public:
    void Feed(const char* data, std::size_t count);
    // The next complete message; false when none is waiting. Malformed lines are skipped.
    bool Next(std::string& name, long& value);

private:
    std::string FPending;
};
