// The three tables of a text-file dictionary (languages, translations, locales): tab-separated lines of 8-bit
// text, UTF-8 or UTF-16, in files or in "LXDICT" resources. A line is split into its cells once; each cell is
// taken as it stands in 8-bit tables and converted with its own column's code page in Unicode ones.
#pragma once

#include "framework/EnumInfo.h"
#include "localisation/LxBaseReader.h"
#include "localisation/LxDictionarySource.h"
#include "localisation/Lxcommon.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

KV_ENUM(TLxTextFormat, lxtfDetect, lxtfAnsi, lxtfUTF8, lxtfUTF16)

// A file's encoding by its byte-order mark: UTF-16 or UTF-8 for their marks, 8-bit otherwise (a missing file
// included).
TLxTextFormat LxDetectFileFormat(const AnsiString& FileName);
TLxTextFormat LxDetectResourceFormat(const AnsiString& ResourceName);

// The reader of a table in a resolved format (not lxtfDetect), named but not yet opened.
std::unique_ptr<TLxBaseReader> LxNewTableReader(TLxTextFormat Format, TLxByteOrder ByteOrder, bool Resource,
                                                const AnsiString& Name);

class TLxTableLine {
public:
    // The next line of an open reader, split at tabs.
    explicit TLxTableLine(TLxBaseReader& Reader);

    int TabCount() const { return FTabs; }
    bool Has(int Column) const { return Column >= 1 && static_cast<size_t>(Column) <= Count(); }
    // Columns count from 1; a missing cell is empty. Decode undoes the escapes of dictionary texts.
    AnsiString Text(int Column, int CodePage, bool Decode = false) const;
    char Char(int Column, int CodePage) const;
    // Raise EConvertError for a cell that is not a decimal integer, an empty one included.
    int Integer(int Column) const;
    // An empty or missing cell gives 0.
    int IntegerOrZero(int Column) const;
    // "0", "false", "no", "1", "true", "yes"; anything else raises Exception.
    bool Boolean(int Column) const;

private:
    size_t Count() const { return FWide ? FWideCells.size() : FCells.size(); }

    bool FWide = false;
    std::vector<AnsiString> FCells;
    std::vector<std::u16string> FWideCells;
    int FTabs = 0;
};

// Opens the reader, hands each line to Each and closes it, also when Each raises.
void LxForEachTableLine(TLxBaseReader& Reader, const std::function<void(const TLxTableLine&)>& Each);

// The language record of a line, as the file holds it (no completion from the system).
void LxParseLanguageLine(const TLxTableLine& Line, TLxLanguage& Language);
// The locale record of a line, as the file holds it.
void LxParseLocaleLine(const TLxTableLine& Line, TLxLocale& Locale);
// A line holds contexts when it has at least as many tabs as there are languages.
bool LxHasContexts(const TLxTableLine& Line, int LanguageCount);
// A row with one text per language after the native one, each converted with its language's code page
// (CodePages[i] for language i); short lines give empty texts, cells beyond the last language are dropped.
// Decode applies to every cell, the contexts included.
void LxParseTranslationLine(const TLxTableLine& Line, bool HasContexts, const std::vector<int>& CodePages,
                            bool Decode, TLxSourceRow& Row);
