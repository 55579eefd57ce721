/*
 * Ties a uniquely named temporary folder to the lifetime of one object: the constructor creates
 * it, moves hand it over, and the last owner deletes it. An empty FPath means that nothing is
 * owned.
 */
#include "platform/WorkFolder.h"

#include "rtl/Exceptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace platform {

std::string TemporaryFolder() {
    std::string folder = "/tmp";
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && *tmpdir)
        folder = tmpdir;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

WorkFolder::WorkFolder(const std::string& prefix) {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // that ends with them.
    std::string pattern = TemporaryFolder() + "/" + prefix + "XXXXXX";
    // mkdtemp creates the folder with mode 0700.
    if (!::mkdtemp(pattern.data()))
        throw EInOutError("Cannot create a work folder in " + TemporaryFolder() + ": " +
                          std::strerror(errno));
    FPath = std::move(pattern);
}

WorkFolder::~WorkFolder() {
    Remove();
}

WorkFolder::WorkFolder(WorkFolder&& other) noexcept : FPath(std::exchange(other.FPath, {})) {}

WorkFolder& WorkFolder::operator=(WorkFolder&& other) noexcept {
    if (this != &other) {
        // The folder held so far is deleted before its path is overwritten, or it would stay on
        // disk.
        Remove();
        FPath = std::exchange(other.FPath, {});
    }
    return *this;
}

void WorkFolder::Remove() noexcept {
    if (FPath.empty())
        return;
    // remove_all deletes links found inside, never what they point to.
    std::error_code ignored;
    // The error_code overload reports file system errors without throwing, which would end the
    // program in this noexcept method.
    std::filesystem::remove_all(FPath, ignored);
    FPath.clear();
}

} // namespace platform
