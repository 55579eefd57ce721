#include "ziparchive/ExtractedFile.h"

#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "ziparchive/BufferStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

[[noreturn]] void CannotCreate(const AnsiString& Target, const char* Reason) {
    throw EFCreateError("Cannot create file \"" + Target + "\". " + Reason);
}

} // namespace

TExtractedFile::TExtractedFile(const AnsiString& Target, bool WriteThrough, int BufferSize)
    : FTarget(Target) {
    struct stat st {};
    if (::lstat(SystemFileName(Target).c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            CannotCreate(Target, "Not a regular file");
        if ((st.st_mode & S_IWUSR) == 0)
            CannotCreate(Target, std::strerror(EACCES));
    }
    // The name beside the target is made by the system; it stays ASCII apart from the target's own name.
    std::string pattern =
        SystemFileName(ExtractFilePath(Target) + "." + ExtractFileName(Target).substr(0, 200)) +
        ".part-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        CannotCreate(Target, std::strerror(errno));
    ::close(fd);
    FTemporary = FromSystemFileName(pattern);
    try {
        FStream = std::make_unique<TLongNameFileStream>(FTemporary, fmCreate, WriteThrough, BufferSize);
    } catch (...) {
        ::unlink(pattern.c_str());
        throw;
    }
}

TExtractedFile::~TExtractedFile() {
    Discard();
}

TStream& TExtractedFile::Stream() {
    return *FStream;
}

void TExtractedFile::Close() {
    if (!FStream)
        return;
    const bool flushed = FStream->FlushBuffer();
    FStream.reset();
    if (!flushed)
        throw EWriteError("Stream write error");
}

void TExtractedFile::Commit(int64_t ModificationTime, bool ReadOnly) {
    Close();
    const struct timespec times[2] = {{static_cast<time_t>(ModificationTime), 0},
                                      {static_cast<time_t>(ModificationTime), 0}};
    const std::string temporary = SystemFileName(FTemporary);
    ::utimensat(AT_FDCWD, temporary.c_str(), times, 0);
    mode_t mode = 0666 & ~CurrentUmask();
    if (ReadOnly)
        mode &= ~mode_t(0222);
    ::chmod(temporary.c_str(), mode);
    if (::rename(temporary.c_str(), SystemFileName(FTarget).c_str()) != 0) {
        const int error = errno;
        Discard();
        CannotCreate(FTarget, std::strerror(error));
    }
    FTemporary.clear();
}

void TExtractedFile::Discard() {
    FStream.reset();
    if (!FTemporary.empty()) {
        ::unlink(SystemFileName(FTemporary).c_str());
        FTemporary.clear();
    }
}

bool ClearReadOnly(const AnsiString& FileName) {
    const std::string name = SystemFileName(FileName);
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::chmod(name.c_str(), st.st_mode | S_IWUSR) == 0;
}
