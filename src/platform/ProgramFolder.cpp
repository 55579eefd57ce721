/*
 * Finds the program's path through /proc/self/exe and cuts it down to its folder, unless a test
 * has set another folder, which is kept under a lock.
 */
#include "platform/ProgramFolder.h"

#include "rtl/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

struct FolderForTests {
    std::mutex Lock;
    std::string Folder;
};

FolderForTests& ForTests() {
    static FolderForTests Instance;
    return Instance;
}

} // namespace

std::string ProgramPath() {
    std::vector<char> buffer(256);
    while (true) {
        const auto length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            throw EInOutError(std::string("Cannot find the program's own file: ") + std::strerror(errno));
        // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
        // may hold only part of it: 256 bytes in 256 means another try with 512.
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

std::string ProgramFolder() {
    {
        std::lock_guard<std::mutex> guard(ForTests().Lock);
        if (!ForTests().Folder.empty())
            return ForTests().Folder;
    }
    const auto path = ProgramPath();
    // Keeps the last slash: "/opt/app/prog" gives "/opt/app/".
    return path.substr(0, path.rfind('/') + 1);
}

void SetProgramFolderForTests(const std::string& Folder) {
    std::lock_guard<std::mutex> guard(ForTests().Lock);
    ForTests().Folder = Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/";
}

} // namespace platform
