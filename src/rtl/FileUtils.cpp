/*
 * Offers file and path routines for 8-bit Windows-1252 names on top of POSIX calls. Names are
 * converted to UTF-8 on the way to the system and back again when folder entries or the current
 * folder are read. The path functions work on text alone and accept both slash and backslash as
 * delimiters. A search is opened by FindFirst, carried on by FindNext through the state behind
 * FindHandle, and released by FindClose.
 */
#include "rtl/FileUtils.h"

#include "rtl/Cp1252.h"
#include "rtl/SysUtils.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsDelimiter(char c) {
    return c == '/' || c == '\\';
}

// Index just past the last delimiter, 0 when there is none.
size_t NameStart(const AnsiString& path) {
    const size_t last = path.find_last_of("/\\");
    return last == AnsiString::npos ? 0 : last + 1;
}

// Follows symbolic links, so a link counts as what it points to and a dangling one as missing.
bool Stat(const AnsiString& name, struct stat& st) {
    return ::stat(SystemFileName(name).c_str(), &st) == 0;
}

// Packs local time into the DOS layout, with the year counted from 1980 and the seconds halved:
// 2024-03-05 14:30:20 is stored as 44, 3, 5, 14, 30, 10. Earlier years give -1.
int DosDateTime(time_t time) {
    struct tm local {};
    if (!::localtime_r(&time, &local) || local.tm_year < 80)
        return -1;
    return ((local.tm_year - 80) << 25) | ((local.tm_mon + 1) << 21) | (local.tm_mday << 16) |
           (local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2);
}

bool Glob(const AnsiString& name, size_t n, const AnsiString& mask, size_t m) {
    while (m < mask.size()) {
        if (mask[m] == '*') {
            // The star tries every possible length, the empty one included, and the recursion
            // settles the rest of the mask, so nothing remains to be done after the loop.
            for (size_t k = n; k <= name.size(); ++k)
                if (Glob(name, k, mask, m + 1))
                    return true;
            return false;
        }
        if (n == name.size())
            return false;
        if (mask[m] != '?' && AnsiUpperChar(mask[m]) != AnsiUpperChar(name[n]))
            return false;
        ++n, ++m;
    }
    return n == name.size();
}

} // namespace

// State of one running search, owned by the TSearchRec that points to it until FindClose deletes
// it.
struct TSearch {
    DIR* Dir = nullptr;
    AnsiString Mask;
    int ExcludedAttr = 0;
};

std::string SystemFileName(const AnsiString& FileName) {
    return Cp1252ToUtf8(FileName);
}
AnsiString FromSystemFileName(const std::string& Name) {
    return Utf8ToCp1252(Name);
}

bool FileExists(const AnsiString& FileName) {
    struct stat st {};
    return Stat(FileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const AnsiString& Directory) {
    struct stat st {};
    return Stat(Directory, st) && S_ISDIR(st.st_mode);
}

bool CreateDir(const AnsiString& Dir) {
    return ::mkdir(SystemFileName(Dir).c_str(), 0777) == 0;
}

bool ForceDirectories(const AnsiString& Dir) {
    const AnsiString path = ExcludeTrailingPathDelimiter(Dir);
    if (path.empty() || DirectoryExists(path))
        return !path.empty();
    const AnsiString parent = ExtractFileDir(path);
    // Parents are made first: "a/b/c" creates a, then a/b, then a/b/c. The comparison with path
    // ends the recursion at the root, whose folder is the root itself.
    if (!parent.empty() && parent != path && !ForceDirectories(parent))
        return false;
    // The second test accepts a folder that someone else created in the meantime.
    return CreateDir(path) || DirectoryExists(path);
}

bool RemoveDir(const AnsiString& Dir) {
    return ::rmdir(SystemFileName(Dir).c_str()) == 0;
}

bool DeleteFile(const AnsiString& FileName) {
    struct stat st {};
    const std::string name = SystemFileName(FileName);
    // lstat looks at a link itself, so a link to a folder can be deleted without touching the
    // folder.
    if (::lstat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // unlink asks for write permission on the folder, not on the file, so a read-only file has to
    // be refused here.
    if (!S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0) {
        errno = EACCES;
        return false;
    }
    return ::unlink(name.c_str()) == 0;
}

bool RenameFile(const AnsiString& OldName, const AnsiString& NewName) {
    // With this flag an existing NewName makes the call fail, where a plain rename would replace
    // the file.
    return ::renameat2(AT_FDCWD, SystemFileName(OldName).c_str(), AT_FDCWD, SystemFileName(NewName).c_str(),
                       RENAME_NOREPLACE) == 0;
}

AnsiString ExtractFilePath(const AnsiString& FileName) {
    return FileName.substr(0, NameStart(FileName));
}

AnsiString ExtractFileDir(const AnsiString& FileName) {
    const size_t start = NameStart(FileName);
    if (start == 0)
        return {};
    // The root keeps its delimiter: "/x" gives "/", while "/a/b" gives "/a".
    return start == 1 ? FileName.substr(0, 1) : FileName.substr(0, start - 1);
}

AnsiString ExtractFileName(const AnsiString& FileName) {
    return FileName.substr(NameStart(FileName));
}

AnsiString ExtractFileExt(const AnsiString& FileName) {
    const size_t dot = FileName.find_last_of('.');
    // A dot before the name belongs to a folder, so "/a.b/c" has no extension. The result includes
    // the dot.
    return dot == AnsiString::npos || dot < NameStart(FileName) ? AnsiString() : FileName.substr(dot);
}

AnsiString ChangeFileExt(const AnsiString& FileName, const AnsiString& Extension) {
    // Extension must bring its own dot: "a.txt" with ".bak" gives "a.bak".
    return FileName.substr(0, FileName.size() - ExtractFileExt(FileName).size()) + Extension;
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& Path) {
    return !Path.empty() && IsDelimiter(Path.back()) ? Path : Path + PathDelim;
}

AnsiString ExcludeTrailingPathDelimiter(const AnsiString& Path) {
    // The length test keeps a lone "/" from becoming an empty path.
    return Path.size() > 1 && IsDelimiter(Path.back()) ? Path.substr(0, Path.size() - 1) : Path;
}

// Resolves the path as text, so it need not exist and links are not followed. "/a/./b/../c/"
// becomes "/a/c/", and a ".." at the root is dropped.
AnsiString ExpandFileName(const AnsiString& FileName) {
    AnsiString path = FileName;
    if (path.empty() || !IsDelimiter(path.front())) {
        std::vector<char> cwd(4096);
        // ERANGE means that the buffer is too small, so it is doubled until the folder's name
        // fits.
        while (!::getcwd(cwd.data(), cwd.size()) && errno == ERANGE)
            cwd.resize(cwd.size() * 2);
        path = IncludeTrailingPathDelimiter(FromSystemFileName(cwd.data())) + path;
    }
    std::vector<AnsiString> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == AnsiString::npos)
            end = path.size();
        const AnsiString part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    AnsiString out;
    for (const AnsiString& part : parts)
        out += PathDelim + part;
    const bool trailing = IsDelimiter(path.back()) && !parts.empty();
    return out.empty() ? AnsiString(1, PathDelim) : trailing ? out + PathDelim : out;
}

int FileAge(const AnsiString& FileName) {
    struct stat st {};
    if (!Stat(FileName, st) || S_ISDIR(st.st_mode))
        return -1;
    return DosDateTime(st.st_mtime);
}

bool MatchesMask(const AnsiString& Name, const AnsiString& Mask) {
    // As on Windows, a final ".*" also matches names without an extension: "*.*" matches every name.
    if (Mask.size() >= 2 && Mask.compare(Mask.size() - 2, 2, ".*") == 0 &&
        Glob(Name, 0, Mask.substr(0, Mask.size() - 2), 0))
        return true;
    return Glob(Name, 0, Mask, 0);
}

int FindNext(TSearchRec& F) {
    TSearch* search = F.FindHandle;
    if (!search || !search->Dir)
        return EBADF;
    while (const dirent* entry = ::readdir(search->Dir)) {
        const std::string systemName = entry->d_name;
        if (systemName == "." || systemName == "..")
            continue;
        const AnsiString name = FromSystemFileName(systemName);
        if (!MatchesMask(name, search->Mask))
            continue;
        struct stat st {};
        // An entry that cannot be examined, such as a dangling link, is passed over and does not
        // end the search.
        if (::fstatat(::dirfd(search->Dir), entry->d_name, &st, 0) != 0)
            continue;
        int attr = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
        if (name.starts_with('.'))
            attr |= faHidden;
        if ((st.st_mode & S_IWUSR) == 0)
            attr |= faReadOnly;
        // One excluded attribute is enough to drop an entry: a hidden folder needs both faHidden
        // and faDirectory in the request.
        if ((attr & search->ExcludedAttr) != 0)
            continue;
        F.Name = name;
        F.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
        F.Attr = attr;
        F.Time = DosDateTime(st.st_mtime);
        return 0;
    }
    // The handle stays open at the end of the entries; the caller still has to call FindClose.
    return ENOENT;
}

int FindFirst(const AnsiString& Path, int Attr, TSearchRec& F) {
    const AnsiString folder = ExtractFilePath(Path);
    DIR* dir = ::opendir(SystemFileName(folder.empty() ? AnsiString(".") : folder).c_str());
    if (!dir)
        return errno;
    // Only these three attributes have to be asked for. Read-only entries are reported whatever
    // Attr says.
    F.FindHandle = new TSearch{dir, ExtractFileName(Path), ~Attr & (faHidden | faSysFile | faDirectory)};
    const int result = FindNext(F);
    if (result != 0)
        FindClose(F);
    return result;
}

void FindClose(TSearchRec& F) {
    if (!F.FindHandle)
        return;
    if (F.FindHandle->Dir)
        ::closedir(F.FindHandle->Dir);
    delete F.FindHandle;
    // Clearing the handle makes a second FindClose do nothing and a later FindNext answer EBADF.
    F.FindHandle = nullptr;
}
