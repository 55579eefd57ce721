// The field parser over a line of 16-bit text, the counterpart of TLxStringParser for the wide readers:
// fields as wide text, or as 8-bit text in the parser's code page; numbers and booleans through the 8-bit
// form.
#pragma once

#include "rtl/Object.h"

#include <string>

class TLxWideParser : public TObject {
public:
    TLxWideParser() = default;
    TLxWideParser(const std::u16string& Text, char16_t Separator);

    void SetValue(const std::u16string& Text);
    bool Eol() const { return FPosition >= FSize; }
    void RemoveWhiteSpaces();
    char16_t TakeChar();
    char16_t PeekChar() const;

    static std::u16string CodeStr(const std::u16string& Text);
    static std::u16string DecodeStr(const std::u16string& Text);

    std::u16string GetRestValue() const;
    std::u16string GetCurrentValue() const;
    // Decoded when the decode flag is set.
    std::u16string GetString();
    AnsiString GetAnsiString();
    char16_t GetChar();
    char16_t GetCharDef(char16_t Default);
    char GetAnsiChar();
    int GetInteger();
    // Always takes the field.
    int GetIntegerDef(int Default);
    double GetFloat();
    double GetFloatDef(double Default);
    bool GetBoolean();
    bool GetBooleanDef(bool Default);

    bool Decode = false;
    // The code page of the 8-bit results; 0 the system's.
    int CodePage = 0;

private:
    std::u16string Field(int& Next) const;

    int FPosition = 1;
    std::u16string FText;
    char16_t FSeparator = u'\t';
    int FSize = 1;
};
