// Kestrovane's own icon, which Setup carries as the PNG resources "KESTROVANE-ICON-48" and "...-256".
#pragma once

#include "rtl/Object.h"

// Installs the icon into the user's icon theme when Folder holds the program `kestrovane`, so that the
// desktop entries made for the program then name it. Folder ends with a path delimiter.
void InstallKestrovaneIcon(const AnsiString& Folder);
