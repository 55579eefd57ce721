#include "ziparchive/ExtractedFile.h"

#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "rtl/ReplacedFile.h"
#include "ziparchive/BufferStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void CannotCreate(const AnsiString& Target, const char* Reason) {
    throw EFCreateError("Cannot create file \"" + Target + "\". " + Reason);
}

// The process's file mode mask. The kernel reports it without touching it; umask(2) reads it only by
// setting it, which a file created meanwhile by another thread would feel.
mode_t UserMask() {
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);)
        if (Line.rfind("Umask:", 0) == 0)
            return mode_t(std::stoul(Line.substr(6), nullptr, 8)) & 0777;
    const mode_t Mask = ::umask(022);
    ::umask(Mask);
    return Mask;
}

// The mode a member's recorded permissions give, as the user's mask leaves them for the group and others
// (a member recorded writable by everyone is not installed so), never shutting its owner out; without the
// write bits when it is read-only. Base where the archive records no permissions.
mode_t MemberMode(unsigned Permissions, bool ReadOnly, mode_t Base, mode_t Mask) {
    const mode_t Mode =
        Permissions != 0 ? (mode_t(Permissions) & 0777 & ~(Mask & 077)) | S_IRUSR | S_IWUSR : Base;
    return ReadOnly ? Mode & ~mode_t(0222) : Mode;
}

} // namespace

TExtractedFile::TExtractedFile(const AnsiString& Target, bool WriteThrough, int BufferSize, bool ReadOnly,
                               unsigned Permissions)
    : FTarget(Target), FWriteThrough(WriteThrough), FReadOnly(ReadOnly), FPermissions(Permissions) {
    struct stat st {};
    if (::lstat(SystemFileName(Target).c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            CannotCreate(Target, "Not a regular file");
        if ((st.st_mode & S_IWUSR) == 0)
            CannotCreate(Target, std::strerror(EACCES));
    }
    // Created new and exclusive, never open to more than the file will be: a private member's content is
    // private while it is written too. The creation applies the mask to the owner's bits as well; the commit
    // gives them back.
    std::string temporary;
    const int fd = CreateFileBeside(SystemFileName(Target), ".part-",
                                    MemberMode(Permissions, ReadOnly, 0666, 0), temporary);
    if (fd < 0)
        CannotCreate(Target, std::strerror(errno));
    FTemporary = FromSystemFileName(temporary);
    FFile = std::make_unique<TFileStream>(fd, FTemporary);
    FStream = std::make_unique<TS_BufferStream>(FFile.get(), BufferSize);
}

TExtractedFile::~TExtractedFile() {
    Discard();
}

TStream& TExtractedFile::Stream() {
    return *FStream;
}

void TExtractedFile::Commit(int64_t ModificationTime) {
    if (!FStream->FlushBuffer()) {
        Discard();
        throw EWriteError("Stream write error");
    }
    const int fd = FFile->Handle();
    const struct timespec times[2] = {{static_cast<time_t>(ModificationTime), 0},
                                      {static_cast<time_t>(ModificationTime), 0}};
    ::futimens(fd, times);
    // Without recorded permissions, the mode the creation gave stays.
    struct stat st {};
    if ((FPermissions != 0 || FReadOnly) && ::fstat(fd, &st) == 0)
        ::fchmod(fd, MemberMode(FPermissions, FReadOnly, st.st_mode & 07777, UserMask()));
    if (FWriteThrough)
        ::fsync(fd);
    FStream.reset();
    FFile.reset();
    if (::rename(SystemFileName(FTemporary).c_str(), SystemFileName(FTarget).c_str()) != 0) {
        const int error = errno;
        Discard();
        CannotCreate(FTarget, std::strerror(error));
    }
    FTemporary.clear();
}

void TExtractedFile::Discard() {
    FStream.reset();
    FFile.reset();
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
