#include "setup/InstallJournal.h"

#include "rtl/FileUtils.h"
#include "utilfunctions/MessagePump.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One spelling per path, so that a file is never noted twice under two names.
std::string Normal(const AnsiString& Path) {
    std::string Name = fs::path(SystemFileName(Path)).lexically_normal().string();
    while (Name.size() > 1 && Name.back() == '/')
        Name.pop_back();
    return Name;
}

bool Missing(const std::string& Path) {
    struct stat Status;
    return ::lstat(Path.c_str(), &Status) != 0 && errno == ENOENT;
}

// A copy with the same content, mode and times, for file systems that have no second links; a symbolic link
// is copied as the link itself.
bool CopyAside(const std::string& Path, const std::string& Aside, const struct stat& Status) {
    std::error_code Error;
    if (S_ISLNK(Status.st_mode)) {
        fs::copy_symlink(Path, Aside, Error);
        return !Error;
    }
    if (!S_ISREG(Status.st_mode) || !fs::copy_file(Path, Aside, Error))
        return false;
    const struct timespec Times[2] = {Status.st_atim, Status.st_mtim};
    ::utimensat(AT_FDCWD, Aside.c_str(), Times, 0);
    return true;
}

} // namespace

TInstallJournal::~TInstallJournal() {
    if (FOpen)
        Rollback();
}

void TInstallJournal::NoteFolder(const AnsiString& Folder) {
    NoteMissingFolders(Normal(Folder));
}

bool TInstallJournal::NoteFile(const AnsiString& File) {
    const std::string Path = Normal(File);
    if (!FNoted.insert(Path).second)
        return true;
    NoteMissingFolders(fs::path(Path).parent_path().string());
    struct stat Status;
    if (::lstat(Path.c_str(), &Status) != 0) {
        FCreatedFiles.push_back(Path);
        return true;
    }
    // A folder is never written over; anything else (a file, a link, a pipe) may be replaced by the file.
    return S_ISDIR(Status.st_mode) || KeepAside(Path, Status);
}

void TInstallJournal::NoteMissingFolders(std::string Folder) {
    std::vector<std::string> Chain;
    while (!Folder.empty() && Folder != "/" && Missing(Folder)) {
        Chain.push_back(Folder);
        Folder = fs::path(Folder).parent_path().string();
    }
    for (const std::string& Created : Chain)
        if (FNoted.insert(Created).second)
            FCreatedFolders.push_back(Created);
}

bool TInstallJournal::KeepAside(const std::string& Path, const struct stat& Status) {
    const fs::path Name(Path);
    const std::string FileName = Name.filename().string();
    const std::string Stem =
        (Name.parent_path() / ("." + FileName + ".kept-")).string() + std::to_string(::getpid()) + "-";
    for (int n = 0; n < 1000; ++n) {
        const std::string Aside = Stem + std::to_string(n);
        // The entry itself: a symbolic link is kept as the link, never as what it leads to.
        if (::linkat(AT_FDCWD, Path.c_str(), AT_FDCWD, Aside.c_str(), 0) != 0) {
            if (errno == EEXIST)
                continue;
            // A file system without second links, or one that refuses them: a copy then.
            if (!CopyAside(Path, Aside, Status))
                return false;
        }
        FKept.push_back({Path, Aside, Status.st_mode});
        return true;
    }
    return false;
}

void TInstallJournal::Commit() {
    for (const TKept& Kept : FKept) {
        ::unlink(Kept.Aside.c_str());
        ProcessMessages();
    }
    FOpen = false;
}

void TInstallJournal::Rollback() {
    for (auto File = FCreatedFiles.rbegin(); File != FCreatedFiles.rend(); ++File) {
        ::unlink(File->c_str());
        ProcessMessages();
    }
    // The mode too: clearing a read-only mark before writing changed it on the very same file (a link's
    // own mode means nothing, and changing it would change what it leads to). A file that was never
    // written over is still the kept one, and renaming a link onto its twin does nothing.
    for (auto Kept = FKept.rbegin(); Kept != FKept.rend(); ++Kept) {
        if (::rename(Kept->Aside.c_str(), Kept->Path.c_str()) == 0) {
            if (S_ISREG(Kept->Mode))
                ::chmod(Kept->Path.c_str(), Kept->Mode & 07777);
            ::unlink(Kept->Aside.c_str());
        }
        ProcessMessages();
    }
    // Deepest first; a folder that holds anything of someone else's stays.
    std::sort(FCreatedFolders.begin(), FCreatedFolders.end(),
              [](const std::string& A, const std::string& B) { return A.size() > B.size(); });
    for (const std::string& Folder : FCreatedFolders)
        ::rmdir(Folder.c_str());
    FOpen = false;
}
