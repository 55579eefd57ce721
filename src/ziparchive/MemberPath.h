// Where a member goes on disk: its stored folders (when recreated) and name under the destination folder,
// never outside it.
#pragma once

#include "ziparchive/ZipRecords.h"

#include <string>

struct TMemberPath {
    bool Safe = false; // false: the stored name would reach outside the destination
    AnsiString Folder; // the folder the member goes into, without a trailing "/"
    AnsiString Path;   // Folder and the file name; for a folder entry the folder itself
};

// DestDir empty means the current folder. A stored folder beginning with "\" goes under DestDir, one with a
// drive likewise without its drive; both are unsafe when DestDir is empty. Names with ".." components and
// names with NUL bytes are not safe. The path is Windows-1252 text, as every file name of the system.
TMemberPath MemberOutputPath(const AnsiString& DestDir, const AnsiString& RootDir, bool RecreateDirs,
                             const TZipHeaderInfo& Header);

// The destination folder as a path: "/" between folders, no trailing "/", "." when DestDir is empty.
AnsiString DestinationFolder(const AnsiString& DestDir);
