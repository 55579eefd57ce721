/*
 * Lists what an extraction left under Dest as sorted relative names, or nothing if the folder was
 * never created.
 */
#include "ziparchive/support/ZipFixture.h"

#include <algorithm>
#include <filesystem>

namespace ziptest {

std::vector<std::string> TZipFixture::Tree() const {
    std::vector<std::string> entries;
    std::error_code error;
    if (!std::filesystem::exists(Dest, error))
        return entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Dest)) {
        std::string name = std::filesystem::relative(entry.path(), Dest).string();
        // is_directory follows links, so the second test keeps a link to a folder without the
        // slash.
        if (entry.is_directory() && !entry.is_symlink())
            name += "/";
        entries.push_back(name);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace ziptest
