/*
 * Runs shell commands and prepares the files and archives to compare against. MakeSourceTree
 * writes a directory of varied sample files, WriteEncryptedTree packs such a directory into a
 * password-protected archive, and RunCommand returns a command's output and exit status, with
 * Quote making single arguments fit for its command line.
 */
#include "ziparchive/support/Oracle.h"

#include "ziparchive/support/TestZip.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <vector>

namespace ziptest {

TRunResult RunCommand(const std::string& CommandLine) {
    TRunResult result{-1, {}};
    FILE* pipe = ::popen(CommandLine.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.Output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A command ended by a signal has no exit code and yields -1, the same as a pipe that could
    // not be opened.
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Quote(const std::string& Text) {
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so the text is closed, an escaped
    // quote added, and reopened: it's becomes 'it'\''s'.
    for (char c : Text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void MakeSourceTree(const std::string& Root) {
    namespace fs = std::filesystem;
    fs::create_directories(Root + "/docs/deep");
    std::mt19937 rng(42);
    std::string text, random(150000, '\0');
    while (text.size() < 200000)
        text += "Calibration table " + std::to_string(rng() % 1000) + " for module " +
                std::to_string(rng() % 50) + "\n";
    for (char& c : random)
        c = char(rng());
    WriteFile(Root + "/readme.txt", text);
    WriteFile(Root + "/firmware.bin", random);
    WriteFile(Root + "/zeros.dat", std::string(100000, '\0'));
    WriteFile(Root + "/empty.txt", "");
    WriteFile(Root + "/docs/with space.txt", text.substr(0, 5000));
    WriteFile(Root + "/docs/deep/setup.exe", random.substr(0, 20000) + text.substr(0, 20000));
}

void WriteEncryptedTree(const std::string& Root, const std::string& Password, const std::string& Archive) {
    namespace fs = std::filesystem;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(Root))
        paths.push_back(entry.path());
    // Directory iteration has no fixed order. Sorting makes the member order repeatable and puts a
    // folder before its contents.
    std::sort(paths.begin(), paths.end());
    std::vector<TTestMember> members;
    for (const fs::path& path : paths) {
        const std::string name = fs::relative(path, Root).generic_string();
        if (fs::is_directory(path)) {
            // Folders are stored with a closing slash and the DOS directory attribute 0x10,
            // without data or password.
            members.push_back({.Name = name + "/", .ExternalAttributes = 0x10});
            continue;
        }
        members.push_back({.Name = name,
                           .Data = ReadFile(path.string()),
                           .Method = 8,
                           .Password = Password,
                           .Encrypted = true});
    }
    WriteFile(Archive, BuildZip(members));
}

} // namespace ziptest
