/*
 * Writes and parses the side channel's text lines; a caller hands raw bytes to Feed, then calls
 * Next until it returns false.
 */
#include "platform/SerialLineChannel.h"

#include <cstdlib>

std::string SerialLineChannelPath(const std::string& devicePath) {
    return devicePath + ".lines";
}

std::string FormatLineMessage(const std::string& name, long value) {
    return name + " " + std::to_string(value) + "\n";
}

void SerialLineReader::Feed(const char* data, std::size_t count) {
    FPending.append(data, count);
}

bool SerialLineReader::Next(std::string& name, long& value) {
    for (;;) {
        const auto end = FPending.find('\n');
        // An unfinished line stays in FPending, so "CT" followed later by "S 1\n" still gives CTS
        // and 1.
        if (end == std::string::npos)
            return false;
        const std::string line = FPending.substr(0, end);
        FPending.erase(0, end + 1);
        const auto space = line.find(' ');
        if (space == std::string::npos || space == 0)
            continue;
        char* stop = nullptr;
        const long parsed = std::strtol(line.c_str() + space + 1, &stop, 10);
        // The number must fill the rest of the line: "CTS " and "CTS 1x" are both dropped and the
        // loop tries the next line.
        if (stop == line.c_str() + space + 1 || *stop != '\0')
            continue;
        name = line.substr(0, space);
        value = parsed;
        return true;
    }
}
