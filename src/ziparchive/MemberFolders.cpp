/*
 * Makes the folders that members are extracted into and stops at a symbolic link below the
 * destination. The constructor brings the destination into the form of DestinationFolder, and Make
 * compares its argument with it as text, so callers pass folders built the same way.
 */
#include "ziparchive/MemberFolders.h"

#include "rtl/FileUtils.h"
#include "ziparchive/MemberPath.h"

#include <sys/stat.h>

TMemberFolders::TMemberFolders(const AnsiString& DestDir) : FBase(DestinationFolder(DestDir)) {}

bool TMemberFolders::Make(const AnsiString& Folder) {
    if (Folder == FBase || FChecked.count(Folder) != 0)
        return true;
    const AnsiString prefix = FBase + "/";
    if (Folder.compare(0, prefix.size(), prefix) != 0) {
        ForceDirectories(Folder);
        return true;
    }
    // For base "out" and folder "out/a/b" this looks at "out/a", then "out/a/b", so each parent
    // exists before its child.
    for (size_t slash = Folder.find('/', prefix.size());; slash = Folder.find('/', slash + 1)) {
        const AnsiString folder = Folder.substr(0, slash);
        if (FChecked.count(folder) == 0) {
            const std::string name = SystemFileName(folder);
            struct stat st {};
            // lstat looks at the link itself; stat would follow it and report its target.
            if (::lstat(name.c_str(), &st) == 0) {
                if (S_ISLNK(st.st_mode))
                    return false;
                // Not a folder: creating the member's file there fails and is reported.
                if (!S_ISDIR(st.st_mode))
                    return true;
            } else if (::mkdir(name.c_str(), 0777) != 0) {
                return true;
            }
            FChecked.insert(folder);
        }
        if (slash == AnsiString::npos)
            return true;
    }
}
