// kv-dict's readings: an LXD file, or the three tables of a text-file dictionary, as JSON.
#pragma once

#include "localisation/LxTextTables.h"

#include <string>

std::string LxdFileToJson(const AnsiString& FileName);
// Every language cell kept, rows in file order; LocaleFile may be empty. lxtfDetect decides the encoding of
// all three tables by the language file.
std::string TextTablesToJson(const AnsiString& LanguageFile, const AnsiString& TranslationFile,
                             const AnsiString& LocaleFile, TLxTextFormat Format, TLxByteOrder ByteOrder);
