// Reading the netpbm pictures that the GIF oracles and the test driver write (P4, P5, P6, P7), several
// pictures one after the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct NetpbmImage {
    int Width = 0;
    int Height = 0;
    int Depth = 0;                // samples per pixel
    std::vector<uint8_t> Samples; // rows from the top, Depth samples per pixel, 0 to 255
};

// Every picture in Data; throws std::runtime_error on a malformed one.
std::vector<NetpbmImage> ParseNetpbm(const std::string& Data);

// Runs a shell command and returns its standard output; Status receives its exit status.
std::string RunCommand(const std::string& Command, int* Status = nullptr);

std::string ReadFile(const std::string& Path);
void WriteFile(const std::string& Path, const std::string& Data);

} // namespace kvtest
