// INI files with the Windows rules (see IniDocument.h). Every call reads the file afresh, so several
// objects and processes on one file see each other's writes; a missing or unreadable file reads as empty.
// A write replaces the file whole (see ReplacedFile.h), or the file a link at its name leads to; it starts
// from what the file holds, so a file that is there but cannot be read is never written: that write fails
// and the file stays as it was, as does a read-only file.
#pragma once

#include "rtl/Exceptions.h"
#include "rtl/Object.h"

class TIniDocument;
class TStrings;

KV_DECLARE_EXCEPTION(EIniFileException, Exception);

class TIniFile : public TObject {
public:
    explicit TIniFile(const AnsiString& FileName) : FFileName(FileName) {}

    const AnsiString& FileName() const { return FFileName; }

    AnsiString ReadString(const AnsiString& Section, const AnsiString& Ident,
                          const AnsiString& Default) const;
    // Decimal or hexadecimal ("0x", "$"); Default when the value is missing or no number.
    int ReadInteger(const AnsiString& Section, const AnsiString& Ident, int Default) const;
    // An integer: 0 is false, anything else true; Default when the value is missing or no number.
    bool ReadBool(const AnsiString& Section, const AnsiString& Ident, bool Default) const;
    // Each of these clears Strings first.
    void ReadSection(const AnsiString& Section, TStrings& Strings) const;
    void ReadSections(TStrings& Strings) const;
    // Lines "key=value".
    void ReadSectionValues(const AnsiString& Section, TStrings& Strings) const;

    // Raise EIniFileException "Unable to write to <file>" and the reason when the file cannot be written, or
    // is there but cannot be read.
    void WriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value);
    void WriteInteger(const AnsiString& Section, const AnsiString& Ident, int Value);
    // Written as "1" or "0".
    void WriteBool(const AnsiString& Section, const AnsiString& Ident, bool Value);
    void EraseSection(const AnsiString& Section);
    void DeleteKey(const AnsiString& Section, const AnsiString& Ident);

private:
    TIniDocument Load() const;
    // Raises EIniFileException when the file is there but cannot be read.
    TIniDocument LoadToChange() const;
    void Save(const TIniDocument& Document);

    AnsiString FFileName;
};
