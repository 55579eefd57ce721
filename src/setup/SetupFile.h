// Setup's own file: the program, the parts of its spanned archive, the extra files' archives, the
// personalisation stream and the 4-byte trailer that gives the stream's offset.
#pragma once

#include "personalisation/Personalizzazione.h"

// What Setup shows when its file cannot be read.
extern const char* const SourceNotValidMessage;

// Reads the personalisation appended to the file, and checks every archive part and extra file it lists
// against the bytes before the stream. False when the file is not a valid Setup.
bool ReadSetupFile(TPersonalizzazione& Pers, const AnsiString& Path);
