// Programs' icons in the user's icon theme, $XDG_DATA_HOME/icons/hicolor/<size>x<size>/apps/<name>.png,
// where desktops look for the icon that a desktop entry names.
#pragma once

#include "rtl/Object.h"

#include <string>

// The name a program's icon has: its file name without extension, in lower case, without spaces.
AnsiString ProgramIconName(const AnsiString& Program);
// Installs the PNG picture Png of Size pixels square as the program's icon, written beside and put in place
// whole (a link at its name is replaced, never written through); false when it cannot be written, and an
// earlier icon stays as it was then.
bool InstallProgramIcon(const AnsiString& Program, int Size, const std::string& Png);
// The icon that the program's desktop entries name: its icon name once an icon of it is installed, else "".
AnsiString InstalledProgramIcon(const AnsiString& Program);
