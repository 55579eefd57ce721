// The serial back-end on a Linux terminal device: termios2 settings (any baud rate), raw, exclusive and
// non-blocking, with one I/O thread that moves bytes, watches the lines and notices a vanished device.
#pragma once

#include "platform/SerialDevice.h"

#include <memory>
#include <string>

// Opens path, which must be a terminal character device. When a line side channel socket lies beside it the
// modem lines and BREAK go through that channel. On failure returns null and sets error to the errno value
// (EBUSY when another holder has the device).
std::unique_ptr<SerialBackend> OpenTermiosSerial(const std::string& path, int& error);
