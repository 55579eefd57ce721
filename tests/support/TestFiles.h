// Whole files read and written by tests, and environment variables set for the length of a test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kvtest {

// Copied buffer by buffer: a byte-wise iterator takes a minute over a sanitizer build's program.
inline std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::ostringstream Data;
    if (In.peek() != std::ifstream::traits_type::eof())
        Data << In.rdbuf();
    return std::move(Data).str();
}

// Creates the folders on the way.
inline void WriteFile(const std::string& Path, const std::string& Data) {
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary) << Data;
}

inline std::string MadeFolder(const std::string& Path) {
    std::filesystem::create_directories(Path);
    return Path;
}

class ScopedEnv {
public:
    ScopedEnv(const char* Name, const std::string& Value) : FName(Name) {
        if (const char* Old = std::getenv(Name))
            FOld = Old;
        ::setenv(Name, Value.c_str(), 1);
    }
    ~ScopedEnv() { FOld.empty() ? ::unsetenv(FName) : ::setenv(FName, FOld.c_str(), 1); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* FName;
    std::string FOld;
};

// A home of its own below Root: HOME, the XDG data and configuration folders, and the temporary folder
// (Root/tmp, created).
struct PrivateHome {
    explicit PrivateHome(const std::string& Root)
        : Home("HOME", Root + "/home"), Data("XDG_DATA_HOME", Root + "/home/data"),
          Config("XDG_CONFIG_HOME", Root + "/home/config"), Temp("TMPDIR", MadeFolder(Root + "/tmp")) {}
    ScopedEnv Home, Data, Config, Temp;
};

} // namespace kvtest
