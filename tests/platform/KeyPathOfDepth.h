// A key path for the store's depth limits: `depth` levels below HKEY_CURRENT_USER, each named `name`.
#pragma once

#include <cstddef>
#include <string>

namespace kvtest {

inline std::string KeyPathOfDepth(std::size_t depth, const std::string& name = "k") {
    std::string path = "HKEY_CURRENT_USER";
    for (std::size_t level = 0; level < depth; ++level)
        path += "\\" + name;
    return path;
}

} // namespace kvtest
