#include "ziparchive/ExtractedFile.h"

#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "ziparchive/BufferStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNameAttempts = 100;

[[noreturn]] void CannotCreate(const AnsiString& Target, const char* Reason) {
    throw EFCreateError("Cannot create file \"" + Target + "\". " + Reason);
}

// Six letters that nobody can guess ahead, for the name beside the target.
std::string UniqueSuffix() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string suffix(6, '\0');
    for (char& c : suffix)
        c = letters[rng() % (sizeof letters - 1)];
    return suffix;
}

} // namespace

TExtractedFile::TExtractedFile(const AnsiString& Target, bool WriteThrough, int BufferSize)
    : FTarget(Target), FWriteThrough(WriteThrough) {
    struct stat st {};
    if (::lstat(SystemFileName(Target).c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            CannotCreate(Target, "Not a regular file");
        if ((st.st_mode & S_IWUSR) == 0)
            CannotCreate(Target, std::strerror(EACCES));
    }
    // Created new and exclusive, with the permissions the user's mask gives every new file.
    const AnsiString stem = ExtractFilePath(Target) + "." + ExtractFileName(Target).substr(0, 200) + ".part-";
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
        FTemporary = stem + UniqueSuffix();
        fd = ::open(SystemFileName(FTemporary).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        FTemporary.clear();
        CannotCreate(Target, std::strerror(error));
    }
    FFile = std::make_unique<TFileStream>(fd, FTemporary);
    FStream = std::make_unique<TS_BufferStream>(FFile.get(), BufferSize);
}

TExtractedFile::~TExtractedFile() {
    Discard();
}

TStream& TExtractedFile::Stream() {
    return *FStream;
}

void TExtractedFile::Commit(int64_t ModificationTime, bool ReadOnly, unsigned Permissions) {
    if (!FStream->FlushBuffer()) {
        Discard();
        throw EWriteError("Stream write error");
    }
    const int fd = FFile->Handle();
    const struct timespec times[2] = {{static_cast<time_t>(ModificationTime), 0},
                                      {static_cast<time_t>(ModificationTime), 0}};
    ::futimens(fd, times);
    if (Permissions != 0)
        ::fchmod(fd, (mode_t(Permissions) & 0777) | S_IRUSR | S_IWUSR);
    struct stat st {};
    if (ReadOnly && ::fstat(fd, &st) == 0)
        ::fchmod(fd, st.st_mode & ~mode_t(0222));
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
