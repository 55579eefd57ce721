// Where an extra file of the Setup section goes: the folder that the prefix of its stored name gives
// ("*WINDOWS\", "*SYSTEM\", "*FONTS\", "*TEMP\", "*DIRECTORY DI INSTALLAZIONE\", the word compared without
// regard to case, the character after it not examined), or, without a prefix, its own folder on the
// drive of the installation folder.
#pragma once

#include "rtl/Object.h"

struct TFileAggTarget {
    // "" when the name gives no folder (another word after "*").
    AnsiString Folder;
    // The name without its prefix; without one, the whole stored name.
    AnsiString Name;
    bool Prefixed = false;
    bool Font = false;
};

TFileAggTarget FileAggTarget(const AnsiString& Stored, const AnsiString& InstallFolder);

// Where the extra file is unpacked: Folder, with a trailing delimiter, and Name; a name without a prefix
// goes into its own folder under the root of the installation folder's drive. Folder is "" when the name
// gives none, or when the folder or the name would lead out of it.
TFileAggTarget FileAggUnpackTarget(const AnsiString& Stored, const AnsiString& InstallFolder);

// Whether a name from data stays inside the folder it is put under: no ".." component.
bool StaysInside(const AnsiString& Name);
