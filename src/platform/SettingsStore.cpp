#include "platform/SettingsStore.h"

#include "rtl/ReplacedFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : FFd(fd) {}
    ~FileDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return FFd; }

private:
    int FFd;
};

[[noreturn]] void FailSystem(const std::string& what, const std::string& path) {
    throw ESettingsStoreError(what + " " + path + ": " + std::strerror(errno));
}

std::string Folder(const std::string& path) {
    const auto folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// The tag of the files that earlier writers wrote beside the settings file.
constexpr const char* EarlierTag = ".tmp-";

void MakeFolders(const std::string& folder) {
    std::string partial;
    for (const auto& part : std::filesystem::path(folder)) {
        partial = (std::filesystem::path(partial) / part).string();
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            FailSystem("Cannot create the folder", partial);
    }
}

// Files left beside the settings file by a writer that died; only writers holding the lock create them.
void RemoveStaleTempFiles(const std::string& path) {
    std::error_code ignored;
    for (const char* tag : {NewFileTag, EarlierTag}) {
        const auto prefix = std::filesystem::path(NameBeside(path, tag)).filename().string();
        for (const auto& entry : std::filesystem::directory_iterator(Folder(path), ignored))
            if (entry.path().filename().string().starts_with(prefix))
                std::filesystem::remove(entry.path(), ignored);
    }
}

void Lock(int fd, int how, const std::string& path) {
    while (::flock(fd, how) != 0)
        if (errno != EINTR)
            FailSystem("Cannot lock", path);
}

class ExclusiveLock {
public:
    explicit ExclusiveLock(const std::string& path)
        : FFile(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (FFile.Get() < 0)
            FailSystem("Cannot open the lock file", path);
        Lock(FFile.Get(), LOCK_EX, path);
    }

private:
    FileDescriptor FFile; // closing it releases the lock
};

RegistryDocument ReadFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        FailSystem("Cannot open the settings file", path);
    }
    std::string text;
    char buffer[65536];
    while (true) {
        const auto got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            FailSystem("Cannot read the settings file", path);
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    try {
        return RegistryDocument::Parse(text);
    } catch (const ESettingsStoreDamaged& fault) {
        throw ESettingsStoreDamaged("The settings file " + path + " is damaged (" + fault.Message +
                                    "); it has been left unchanged: repair or remove it.");
    }
}

} // namespace

SettingsStore::SettingsStore(std::string path) : FPath(std::move(path)) {}

std::string SettingsStore::DefaultPath() {
    if (const char* path = std::getenv("KESTROVANE_REGISTRY"); path && *path)
        return path;
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = std::string(home) + "/.config";
    else if (const passwd* user = ::getpwuid(::getuid()))
        config = std::string(user->pw_dir) + "/.config";
    return config + "/kestrovane/registry.reg";
}

// A writer may write the file where it is (see Change), so a reader shares the writers' lock and never sees
// a part. Reading creates nothing: while there is no lock file, no writer has begun, and a read that ends
// before one appears has read a whole file. A lock file that this user may not open belongs to writers who
// are others; the file is read without it, as nothing better can be done.
RegistryDocument SettingsStore::Read() const {
    const std::string lockPath = FPath + ".lock";
    while (true) {
        FileDescriptor lock(::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC));
        if (lock.Get() >= 0) {
            Lock(lock.Get(), LOCK_SH, lockPath);
            return ReadFile(FPath);
        }
        if (errno != ENOENT)
            return ReadFile(FPath);
        auto document = ReadFile(FPath);
        if (::access(lockPath.c_str(), F_OK) != 0)
            return document;
    }
}

void SettingsStore::Change(const std::function<bool(RegistryDocument&)>& edit) {
    MakeFolders(Folder(FPath));
    ExclusiveLock lock(FPath + ".lock");
    auto document = ReadFile(FPath);
    if (!edit(document))
        return;
    RemoveStaleTempFiles(FPath);
    // Replaced whole, or written in place where it must stay another user's or its folder takes no new file.
    // A link at its name gives way to the file: the store writes its own file only.
    if (!ReplaceSystemFile(FPath, document.Format(), TLinkAtTarget::Replace, 0600))
        FailSystem("Cannot write the settings file", FPath);
}

} // namespace platform
