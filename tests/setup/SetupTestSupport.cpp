/*
 * Makes the input of the setup tests, repeatable random bytes and a private copy of the fixture
 * sources, and runs mksetup on it through the shell.
 */
#include "setup/SetupTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace setuptest {

namespace fs = std::filesystem;

std::string RandomBytes(size_t Size, unsigned Seed) {
    // The standard fixes this generator's sequence, so a seed gives the same bytes everywhere.
    std::mt19937 Generator(Seed);
    std::string Bytes(Size, '\0');
    for (char& C : Bytes)
        C = static_cast<char>(Generator());
    return Bytes;
}

std::string CopySources(const std::string& Folder) {
    const std::string Copy = Folder + "/sources";
    fs::copy(std::string(KV_SOURCE_DIR) + "/tests/fixtures/setup/sources", Copy, fs::copy_options::recursive);
    return Copy;
}

int MakeSetup(const std::string& Program, const std::string& Payload, const std::string& Split,
              const std::string& Sources, const std::string& Out) {
    // Single quotes let the paths hold spaces, but not a single quote.
    const std::string Command = std::string(KV_BINARY_DIR) + "/bin/mksetup '" + Program + "' '" + Payload +
                                "' " + Split + " '" + Sources + "' Setup '" + Out + "'";
    return std::system(Command.c_str());
}

} // namespace setuptest
