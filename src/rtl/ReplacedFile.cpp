#include "rtl/ReplacedFile.h"

#include "rtl/FileUtils.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t UniqueLength = 6;
constexpr int NameAttempts = 100;

// Letters that nobody can guess ahead, for the name beside the target.
std::string UniqueSuffix() {
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 Random{std::random_device{}()};
    std::string Suffix(UniqueLength, '\0');
    for (char& C : Suffix)
        C = Letters[Random() % (sizeof Letters - 1)];
    return Suffix;
}

bool WriteAll(int Fd, const char* Data, size_t Size) {
    while (Size > 0) {
        const ssize_t Written = ::write(Fd, Data, Size);
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written == 0)
            errno = EIO;
        if (Written <= 0)
            return false;
        Data += Written;
        Size -= size_t(Written);
    }
    return true;
}

// The file that a write to Path changes: Path itself, or what a link there leads to when writing through.
// False (errno set) when the link cannot be followed.
bool FileToWrite(std::string& Path, TLinkAtTarget Link) {
    struct stat Status {};
    if (Link == TLinkAtTarget::Replace || ::lstat(Path.c_str(), &Status) != 0 || !S_ISLNK(Status.st_mode))
        return true;
    std::error_code Error;
    const std::filesystem::path Real = std::filesystem::weakly_canonical(Path, Error);
    if (Error) {
        errno = Error.value();
        return false;
    }
    Path = Real.string();
    return true;
}

// Whether an existing file may be written as it stands: never a read-only one (even where the user's rights
// would let a write pass), nor one that the user's effective rights keep from writing.
bool MayWrite(const std::string& Path, const struct stat& Status) {
    if ((Status.st_mode & S_IWUSR) == 0) {
        errno = EACCES;
        return false;
    }
    return ::faccessat(AT_FDCWD, Path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Gives the new file the owner and group of the file it replaces, which would otherwise become the
// writer's. False (errno set) when the process may not give them.
bool KeepOwner(int Fd, const struct stat& Old) {
    struct stat New {};
    if (::fstat(Fd, &New) != 0)
        return false;
    return (New.st_uid == Old.st_uid && New.st_gid == Old.st_gid) ||
           ::fchown(Fd, Old.st_uid, Old.st_gid) == 0;
}

// Reads what is left of the file open at Fd into Content (emptied first). False with errno when a read fails.
bool ReadRest(int Fd, std::string& Content) {
    Content.clear();
    char Buffer[65536];
    for (;;) {
        const ssize_t Read = ::read(Fd, Buffer, sizeof Buffer);
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read <= 0)
            return Read == 0;
        Content.append(Buffer, size_t(Read));
    }
}

// Writes Content over the file open at Fd from its start and cuts the file after it, on the disk.
bool WriteFromStart(int Fd, const std::string& Content) {
    for (size_t Done = 0; Done < Content.size();) {
        const ssize_t Written = ::pwrite(Fd, Content.data() + Done, Content.size() - Done, off_t(Done));
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written == 0)
            errno = EIO;
        if (Written <= 0)
            return false;
        Done += size_t(Written);
    }
    return ::ftruncate(Fd, off_t(Content.size())) == 0 && ::fsync(Fd) == 0;
}

// Gives the file open at Fd, now Length bytes long, the disk space of NewLength bytes before any of its
// bytes changes, so that a full disk refuses the write while the old content is whole. Blocks are reserved
// for real: a file only made longer gets them as it is written, where the disk may run out part way.
bool ReserveLength(int Fd, size_t Length, size_t NewLength) {
    if (NewLength <= Length)
        return true;
    const int Error = ::posix_fallocate(Fd, 0, off_t(NewLength));
    if (Error == 0)
        return true;
    ::ftruncate(Fd, off_t(Length)); // what a refused reservation may have added
    errno = Error;
    return false;
}

// Writes Content over the file at Path where it is, when a new file could not keep its owner or could not be
// created beside it: the file stays its owner's, with its mode. Only the file that Old describes is
// written. Its old content is kept and put back when the new one cannot be written whole, so that a failed
// write leaves the file as it was.
bool WriteInPlace(const std::string& Path, const struct stat& Old, const std::string& Content) {
    const int Fd = ::open(Path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (Fd < 0)
        return false;
    struct stat Opened {};
    bool Done = ::fstat(Fd, &Opened) == 0;
    if (Done && (Opened.st_dev != Old.st_dev || Opened.st_ino != Old.st_ino)) {
        errno = EBUSY;
        Done = false;
    }
    std::string Kept;
    Done = Done && ReadRest(Fd, Kept) && ReserveLength(Fd, Kept.size(), Content.size());
    if (Done && !WriteFromStart(Fd, Content)) {
        const int Error = errno;
        // The room the new content had holds the old one, which was there before.
        WriteFromStart(Fd, Kept);
        errno = Error;
        Done = false;
    }
    const int Error = errno;
    Done = ::close(Fd) == 0 && Done;
    if (!Done)
        errno = Error;
    return Done;
}

// Whether a file could not be created beside another for want of the right to add to their folder.
bool FolderRefused(int Error) {
    return Error == EACCES || Error == EPERM;
}

// Writes the new file beside Path through Write(fd) and renames it over Path; where it must be written in
// place, InPlace(Path, Old) writes it there.
template <class TWrite, class TInPlace>
bool Replace(std::string Path, TLinkAtTarget Link, mode_t NewMode, TWrite Write, TInPlace InPlace) {
    if (!FileToWrite(Path, Link))
        return false;
    struct stat Old {};
    const bool Replacing = ::lstat(Path.c_str(), &Old) == 0 && S_ISREG(Old.st_mode);
    if (Replacing && !MayWrite(Path, Old))
        return false;
    // Never readable by more than the file it replaces, not even while it is written.
    std::string Temporary;
    const int Fd = CreateFileBeside(Path, NewFileTag, Replacing ? Old.st_mode & 0777 : NewMode, Temporary);
    // A file that may be written in a folder that takes no new one is written where it is.
    if (Fd < 0 && Replacing && FolderRefused(errno))
        return InPlace(Path, Old);
    if (Fd < 0)
        return false;
    if (Replacing && !KeepOwner(Fd, Old)) {
        ::close(Fd);
        ::unlink(Temporary.c_str());
        return InPlace(Path, Old);
    }
    // The mode after the owner: a change of owner clears the set-user and set-group bits.
    bool Done = (!Replacing || ::fchmod(Fd, Old.st_mode & 07777) == 0) && Write(Fd) && ::fsync(Fd) == 0;
    Done = ::close(Fd) == 0 && Done;
    Done = Done && ::rename(Temporary.c_str(), Path.c_str()) == 0;
    if (!Done) {
        const int Error = errno;
        ::unlink(Temporary.c_str());
        errno = Error;
        return false;
    }
    SyncFolderOf(Path);
    return true;
}

} // namespace

bool ReplaceFileContent(const AnsiString& Target, const std::string& Content, TLinkAtTarget Link) {
    return ReplaceSystemFile(SystemFileName(Target), Content, Link, 0666);
}

bool ReplaceSystemFile(const std::string& Path, const std::string& Content, TLinkAtTarget Link,
                       mode_t NewMode) {
    return Replace(
        Path, Link, NewMode, [&Content](int Fd) { return WriteAll(Fd, Content.data(), Content.size()); },
        [&Content](const std::string& InPlace, const struct stat& Old) {
            return WriteInPlace(InPlace, Old, Content);
        });
}

bool ReplaceFileByCopy(const AnsiString& Source, const AnsiString& Target, TLinkAtTarget Link) {
    const int In = ::open(SystemFileName(Source).c_str(), O_RDONLY | O_CLOEXEC);
    if (In < 0)
        return false;
    const bool Done = Replace(
        SystemFileName(Target), Link, 0666,
        [In](int Fd) {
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
        },
        // The whole content first, so that the file in place changes only when it is there to write.
        [In](const std::string& InPlace, const struct stat& Old) {
            std::string Content;
            return ReadRest(In, Content) && WriteInPlace(InPlace, Old, Content);
        });
    const int Error = errno;
    ::close(In);
    errno = Error;
    return Done;
}

bool ReadFileIfAny(const AnsiString& FileName, std::string& Content) {
    Content.clear();
    const int Fd = ::open(SystemFileName(FileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
        return errno == ENOENT;
    const bool Done = ReadRest(Fd, Content);
    const int Error = errno;
    ::close(Fd);
    errno = Error;
    if (!Done)
        Content.clear();
    return Done;
}

std::string NameBeside(const std::string& Target, const std::string& Tag) {
    const std::filesystem::path Path(Target);
    std::string Name = Path.filename().string();
    const size_t Room = NAME_MAX - 1 - Tag.size() - UniqueLength;
    if (Name.size() > Room) {
        // Cut between characters, never inside one.
        size_t Cut = Room;
        while (Cut > 0 && (static_cast<unsigned char>(Name[Cut]) & 0xC0) == 0x80)
            --Cut;
        Name.resize(Cut);
    }
    return (Path.parent_path() / ("." + Name + Tag)).string();
}

int CreateFileBeside(const std::string& Target, const std::string& Tag, mode_t Mode, std::string& Name) {
    const std::string Stem = NameBeside(Target, Tag);
    for (int Attempt = 0; Attempt < NameAttempts; ++Attempt) {
        Name = Stem + UniqueSuffix();
        const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, Mode);
        if (Fd >= 0 || errno != EEXIST)
            return Fd;
    }
    return -1;
}

void SyncFolderOf(const std::string& Path) {
    const std::string Folder = std::filesystem::path(Path).parent_path().string();
    const int Fd = ::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd >= 0) {
        ::fsync(Fd);
        ::close(Fd);
    }
}
