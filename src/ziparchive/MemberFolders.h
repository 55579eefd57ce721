// The folders that members go into during one extraction run: made on first use, and every folder below
// the destination checked once to be a real folder, never a symbolic link that leads out of it.
#pragma once

#include "rtl/Object.h"

#include <string>
#include <unordered_set>

class TMemberFolders {
public:
    explicit TMemberFolders(const AnsiString& DestDir);

    // Makes Folder with its missing parents. False when a folder below the destination is a symbolic link.
    // A folder outside the destination (a name changed by an event handler) is made as it is.
    bool Make(const AnsiString& Folder);

private:
    AnsiString FBase;
    std::unordered_set<AnsiString> FChecked;
};
