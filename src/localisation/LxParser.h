// A field parser over one line of text, with the escape coding of dictionary texts: "#T" tab, "#L" line
// feed, "#C" carriage return, "##" one "#".
#pragma once

#include "rtl/Object.h"

class TLxStringParser : public TObject {
public:
    TLxStringParser() = default;
    TLxStringParser(const AnsiString& Text, char Separator);

    void SetValue(const AnsiString& Text);
    bool Eol() const { return FPosition >= FSize; }
    void RemoveWhiteSpaces();
    // The character at the position, moving on; character 0 at the end.
    char TakeChar();
    char PeekChar() const;

    // The field up to the next separator or the end; two adjacent separators give an empty field.
    AnsiString GetString();
    AnsiString GetCurrentValue() const;
    AnsiString GetStringDef(const AnsiString& Default);
    char GetChar();
    char GetCharDef(char Default);
    // Raises EConvertError for a field that is not a number, an empty one included.
    int GetInteger();
    // Reads the next field even at the end; its default when the field is not a number.
    int GetIntegerDef(int Default);
    // "." is the decimal separator whatever the locale.
    double GetFloat();
    double GetFloatDef(double Default);
    // "0", "false", "no" and "1", "true", "yes" (the words in any case); anything else raises Exception.
    bool GetBoolean();
    bool GetBooleanDef(bool Default);

    bool DecodeFields() const { return FDecode; }
    void SetDecodeFields(bool Value) { FDecode = Value; }
    char Separator() const { return FSeparator; }

    // The conversions of GetFloat and GetBoolean, for a text already taken.
    static double StrToFloat(const AnsiString& Text);
    static bool StrToBoolean(const AnsiString& Text);
    static AnsiString CodeStr(const AnsiString& Text);
    static AnsiString DecodeStr(const AnsiString& Text);

private:
    // The field starting at the position and where the next one starts.
    AnsiString Field(int& Next) const;

    int FPosition = 1;
    AnsiString FText;
    char FSeparator = '\t';
    int FSize = 1;
    bool FDecode = false;
};

// The same parser under the name some callers create.
class TLxAnsiParser : public TLxStringParser {
public:
    using TLxStringParser::TLxStringParser;
};
