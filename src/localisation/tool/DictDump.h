// kv-dict's readings: an LXD file, or the three tables of a text-file dictionary, as JSON.
#pragma once

#include "localisation/LxTextTables.h"

#include <string>

class TLxDictFile;

std::string LxdFileToJson(const AnsiString& FileName);
// Texts without a code page of their own are read with code page 0.
std::string LxdToJson(TLxDictFile& File);
// Every language cell kept, rows in file order; LocaleFile may be empty. lxtfDetect decides the encoding of
// all three tables by the language file.
std::string TextTablesToJson(const AnsiString& LanguageFile, const AnsiString& TranslationFile,
                             const AnsiString& LocaleFile, TLxTextFormat Format, TLxByteOrder ByteOrder);
