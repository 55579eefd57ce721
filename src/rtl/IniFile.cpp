/*
 * Reads and edits an INI file without holding its content between calls. A read loads the file
 * into a fresh TIniDocument and queries it; a write loads it, changes the document and saves the
 * whole text, so a run of writes rewrites the file once per call. The two differ on a failed load:
 * Load carries on with an empty document, LoadToChange raises.
 */
#include "rtl/IniFile.h"

#include "rtl/IniDocument.h"
#include "rtl/ReplacedFile.h"
#include "rtl/Strings.h"
#include "rtl/SysUtils.h"

#include <cerrno>
#include <cstring>

TIniDocument TIniFile::Load() const {
    std::string text;
    return ReadFileIfAny(FFileName, text) ? TIniDocument(text) : TIniDocument();
}

// Raising matters here: going on with an empty document would let Save replace the entries that
// could not be read.
TIniDocument TIniFile::LoadToChange() const {
    std::string text;
    if (!ReadFileIfAny(FFileName, text))
        throw EIniFileException("Unable to write to " + FFileName + ": the file cannot be read (" +
                                std::strerror(errno) + ")");
    return TIniDocument(text);
}

void TIniFile::Save(const TIniDocument& Document) {
    if (!ReplaceFileContent(FFileName, Document.Text()))
        throw EIniFileException("Unable to write to " + FFileName + ": " + std::strerror(errno));
}

AnsiString TIniFile::ReadString(const AnsiString& Section, const AnsiString& Ident,
                                const AnsiString& Default) const {
    return Load().Value(Section, Ident).value_or(Default);
}

int TIniFile::ReadInteger(const AnsiString& Section, const AnsiString& Ident, int Default) const {
    const auto value = Load().Value(Section, Ident);
    // Default serves both a missing key and a value that is not a number.
    return value ? StrToIntDef(*value, Default) : Default;
}

// Numbers other than 0 count as true; a word such as "true" is not a number and yields Default.
bool TIniFile::ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TIniFile::ReadSection(const AnsiString& Section, TStrings& Strings) const {
    // Looked up before Clear, so an exception while loading leaves the list as it was.
    const auto keys = Load().Keys(Section);
    TStringsUpdate update(Strings);
    Strings.Clear();
    for (const auto& [name, value] : keys)
        Strings.Add(name);
}

void TIniFile::ReadSections(TStrings& Strings) const {
    const auto sections = Load().Sections();
    TStringsUpdate update(Strings);
    Strings.Clear();
    for (const AnsiString& name : sections)
        Strings.Add(name);
}

void TIniFile::ReadSectionValues(const AnsiString& Section, TStrings& Strings) const {
    const auto keys = Load().Keys(Section);
    TStringsUpdate update(Strings);
    Strings.Clear();
    // Values arrive trimmed and unquoted, and a line without "=" appears as "name=".
    for (const auto& [name, value] : keys)
        Strings.Add(name + "=" + value);
}

void TIniFile::WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
    TIniDocument document = LoadToChange();
    document.SetValue(Section, Ident, Value);
    Save(document);
}

void TIniFile::WriteInteger(const AnsiString& Section, const AnsiString& Ident, int Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

void TIniFile::WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? "1" : "0");
}

void TIniFile::EraseSection(const AnsiString& Section) {
    TIniDocument document = LoadToChange();
    // Without a match the file is not rewritten, though a failed load still raises.
    if (document.EraseSection(Section))
        Save(document);
}

void TIniFile::DeleteKey(const AnsiString& Section, const AnsiString& Ident) {
    TIniDocument document = LoadToChange();
    if (document.DeleteKey(Section, Ident))
        Save(document);
}
