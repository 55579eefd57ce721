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

// Whether a name from data stays inside the folder it is put under: no ".." component.
bool StaysInside(const AnsiString& Name);
