/*
 * Works out the disk path of an archive member from its stored folder and name. MemberOutputPath
 * strips the root folder and any drive, then adds the folder and the name component by component
 * to the destination. Safe turns true only at the very end, so each early return hands back a
 * refused path.
 */
#include "ziparchive/MemberPath.h"

#include <strings.h>

namespace {

// Appends the "\"-separated components of Relative; false for a component that leaves the folder.
bool AppendComponents(AnsiString& Path, const AnsiString& Relative) {
    size_t start = 0;
    while (start <= Relative.size()) {
        size_t end = Relative.find('\\', start);
        if (end == AnsiString::npos)
            end = Relative.size();
        const AnsiString part = Relative.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == ".." || part.find('\0') != AnsiString::npos)
            return false;
        Path += "/" + part;
    }
    return true;
}

} // namespace

AnsiString DestinationFolder(const AnsiString& DestDir) {
    AnsiString base = DestDir;
    for (char& c : base)
        if (c == '\\')
            c = '/';
    // Stops at one character, so a plain "/" stays.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base.empty() ? "." : base;
}

TMemberPath MemberOutputPath(const AnsiString& DestDir, const AnsiString& RootDir, bool RecreateDirs,
                             const TZipHeaderInfo& Header) {
    TMemberPath result;
    AnsiString directory = RecreateDirs ? Header.directory() : AnsiString();
    // With RootDir "src\" the stored folder "SRC\lib\" becomes "lib\".
    if (!RootDir.empty() && directory.size() >= RootDir.size() &&
        ::strncasecmp(directory.c_str(), RootDir.c_str(), RootDir.size()) == 0)
        directory.erase(0, RootDir.size());
    const AnsiString& name = Header.filename();
    // A rooted folder or one with a drive goes under the destination; only without one would it leave it.
    const bool drive = directory.size() > 1 && directory[1] == ':';
    if ((!directory.empty() && directory[0] == '\\') || drive) {
        if (DestDir.empty())
            return result;
        if (drive)
            directory.erase(0, 2);
    } else if (directory.empty() && name.size() > 1 && name[1] == ':') {
        return result;
    }
    result.Folder = DestinationFolder(DestDir);
    if (!AppendComponents(result.Folder, directory))
        return result;
    result.Path = result.Folder;
    if (!name.empty()) {
        // A name such as "." adds nothing and would point at the folder itself, so it is refused.
        if (!AppendComponents(result.Path, name) || result.Path == result.Folder)
            return result;
    }
    result.Safe = true;
    return result;
}
