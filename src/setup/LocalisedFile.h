// Files that the choice window opens: a product's or manual's file in Setup's own folder, resolved for the
// chosen country and language, opened with the program the data names for its extension.
#pragma once

#include "rtl/Strings.h"

class TPersonalizzazione;
class TUnZip;

// The selected product's file, in Setup's folder.
AnsiString SelectedProductFile(const TPersonalizzazione& Pers);
// The existing copy of the file for the selected country and language; "" when there is none.
AnsiString ResolveForChoice(const TPersonalizzazione& Pers, const AnsiString& File);
// Opens the file (an archive: its member Member); false when that fails.
bool OpenChosenFile(const TPersonalizzazione& Pers, TUnZip* UnZip, const AnsiString& Found, unsigned Member);
