// Running the oracle tools (zip, 7zz, python3, unzip) from tests.
#pragma once

#include <string>

namespace ziptest {

struct TRunResult {
    int Status;
    std::string Output;
};

// Runs a shell command line (the tests build it from fixed words and temporary paths) and collects stdout.
TRunResult RunCommand(const std::string& CommandLine);
std::string Quote(const std::string& Text);
// The tree of mixed files the oracle archives are made from.
void MakeSourceTree(const std::string& Root);

} // namespace ziptest
