// Setups made for the tests with mksetup from the fixture sources, around a stand-in program.
#pragma once

#include "support/TestFiles.h"

#include <string>

namespace setuptest {

using kvtest::ReadFile;
using kvtest::WriteFile;

// Bytes that no compressor shrinks, the same for the same seed.
std::string RandomBytes(size_t Size, unsigned Seed);

// The fixture sources, copied to Folder so that a test may change them; returns the copy's path.
std::string CopySources(const std::string& Folder);

// Runs mksetup; its exit status. The program stand-in is Program bytes of its own.
int MakeSetup(const std::string& Program, const std::string& Payload, const std::string& Split,
              const std::string& Sources, const std::string& Out);

} // namespace setuptest
