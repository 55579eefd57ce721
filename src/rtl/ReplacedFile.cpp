#include "rtl/ReplacedFile.h"

#include "rtl/FileUtils.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool WriteAll(int Fd, const char* Data, size_t Size) {
    while (Size > 0) {
        const ssize_t Written = ::write(Fd, Data, Size);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0)
            return false;
        Data += Written;
        Size -= size_t(Written);
    }
    return true;
}

// Writes the new file beside Target through Write(fd) and renames it over Target.
template <class TWrite>
bool Replace(const AnsiString& Target, TWrite Write) {
    const std::string Path = SystemFileName(Target);
    const std::filesystem::path Name(Path);
    const std::string FileName = Name.filename().string();
    std::string Temporary = (Name.parent_path() / ("." + FileName + ".new-XXXXXX")).string();
    const int Fd = ::mkostemp(Temporary.data(), O_CLOEXEC);
    if (Fd < 0)
        return false;
    struct stat Old {};
    const mode_t Mode = ::lstat(Path.c_str(), &Old) == 0 && S_ISREG(Old.st_mode) ? Old.st_mode & 07777 : 0644;
    bool Done = Write(Fd) && ::fchmod(Fd, Mode) == 0 && ::fsync(Fd) == 0;
    Done = ::close(Fd) == 0 && Done;
    Done = Done && ::rename(Temporary.c_str(), Path.c_str()) == 0;
    if (!Done)
        ::unlink(Temporary.c_str());
    return Done;
}

} // namespace

bool ReplaceFileContent(const AnsiString& Target, const std::string& Content) {
    return Replace(Target, [&Content](int Fd) { return WriteAll(Fd, Content.data(), Content.size()); });
}

bool ReplaceFileByCopy(const AnsiString& Source, const AnsiString& Target) {
    const int In = ::open(SystemFileName(Source).c_str(), O_RDONLY | O_CLOEXEC);
    if (In < 0)
        return false;
    const bool Done = Replace(Target, [In](int Fd) {
        char Buffer[65536];
        for (;;) {
            const ssize_t Read = ::read(In, Buffer, sizeof Buffer);
            if (Read < 0 && errno == EINTR)
                continue;
            if (Read <= 0)
                return Read == 0;
            if (!WriteAll(Fd, Buffer, size_t(Read)))
                return false;
        }
    });
    ::close(In);
    return Done;
}
