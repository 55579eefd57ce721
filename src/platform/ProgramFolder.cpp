#include "platform/ProgramFolder.h"

#include "rtl/Exceptions.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace platform {

std::string ProgramPath() {
    std::vector<char> buffer(256);
    while (true) {
        const auto length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            throw EInOutError(std::string("Cannot find the program's own file: ") + std::strerror(errno));
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

std::string ProgramFolder() {
    const auto path = ProgramPath();
    return path.substr(0, path.rfind('/') + 1);
}

} // namespace platform
