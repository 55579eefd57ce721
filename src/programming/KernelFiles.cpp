/*
 * Turns a folder and a file name into a path, trying the exact spelling before it reads the folder
 * at all.
 */
#include "programming/KernelFiles.h"

#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"

#include <dirent.h>
#include <memory>

AnsiString KernelFilePath(const AnsiString& folder, const AnsiString& name) {
    const AnsiString exact = folder + name;
    if (FileExists(exact))
        return exact;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(SystemFileName(folder).c_str()), ::closedir);
    if (!dir)
        return exact;
    // readdir promises no order, so between two names that differ only in case either may win.
    while (const dirent* entry = ::readdir(dir.get())) {
        const AnsiString candidate = FromSystemFileName(entry->d_name);
        if (SameText(candidate, name) && FileExists(folder + candidate))
            return folder + candidate;
    }
    return exact;
}
