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
// An archive of that tree made by the tests' own writer, as zip makes it with a password (its folders, then
// every file encrypted with Password), written to Archive. Its encryption headers are fixed, where zip's
// are random: whether a wrong password passes a member's check byte (one in 256 do) is the same at every run.
void WriteEncryptedTree(const std::string& Root, const std::string& Password, const std::string& Archive);

} // namespace ziptest
