/*
 * Cuts a line of UTF-16 text into fields and converts them on request. FPosition counts from 1 and
 * FSize is the length plus one, so an empty text is at its end from the start. Typed getters go
 * through GetString, which moves past the field, and then through GetAnsiString where an 8-bit
 * form is needed.
 */
#include "localisation/Lxwparser.h"

#include "localisation/LxFieldCoding.h"
#include "localisation/LxParser.h"
#include "localisation/Lxcommon.h"
#include "rtl/SysUtils.h"

TLxWideParser::TLxWideParser(const std::u16string& Text, char16_t Separator) : FSeparator(Separator) {
    SetValue(Text);
}

// Restarts at the first field; the separator, Decode and CodePage stay as they were.
void TLxWideParser::SetValue(const std::u16string& Text) {
    FText = Text;
    FSize = static_cast<int>(Text.size()) + 1;
    FPosition = 1;
}

void TLxWideParser::RemoveWhiteSpaces() {
    FPosition = LxSkipWhiteSpace(FText, FPosition);
}

// Steps over one 16-bit unit, separators included. At the end it returns zero and stays put, so
// Eol is what tells the end from a zero in the text.
char16_t TLxWideParser::TakeChar() {
    char16_t C = PeekChar();
    if (!Eol())
        ++FPosition;
    return C;
}

char16_t TLxWideParser::PeekChar() const {
    return Eol() ? u'\0' : FText[static_cast<size_t>(FPosition - 1)];
}

std::u16string TLxWideParser::CodeStr(const std::u16string& Text) {
    return LxCodeEscapes(Text);
}

std::u16string TLxWideParser::DecodeStr(const std::u16string& Text) {
    return LxDecodeEscapes(Text);
}

std::u16string TLxWideParser::Field(int& Next) const {
    std::u16string Result = LxFieldAt(FText, FPosition, FSeparator, Next);
    // Decoding follows the cut, so a separator produced by decoding cannot split the field.
    if (Decode && Result.find(u'#') != std::u16string::npos)
        Result = DecodeStr(Result);
    return Result;
}

// Returns the remainder undecoded, separators included, without moving.
std::u16string TLxWideParser::GetRestValue() const {
    return Eol() ? std::u16string() : FText.substr(static_cast<size_t>(FPosition - 1));
}

std::u16string TLxWideParser::GetCurrentValue() const {
    int Next;
    return Field(Next);
}

std::u16string TLxWideParser::GetString() {
    int Next;
    std::u16string Result = Field(Next);
    FPosition = Next;
    return Result;
}

AnsiString TLxWideParser::GetAnsiString() {
    return LxWStrToStr(GetString(), CodePage);
}

// Consumes the whole field though it returns just its first unit.
char16_t TLxWideParser::GetChar() {
    std::u16string S = GetString();
    return S.empty() ? u'\0' : S[0];
}

// The default stands in at the end of the line only; an empty field before that gives zero.
char16_t TLxWideParser::GetCharDef(char16_t Default) {
    return Eol() ? Default : GetChar();
}

char TLxWideParser::GetAnsiChar() {
    AnsiString S = GetAnsiString();
    return S.empty() ? '\0' : S[0];
}

int TLxWideParser::GetInteger() {
    return StrToInt(GetAnsiString());
}

// Unlike the other defaults, this one also covers a field that is not a number.
int TLxWideParser::GetIntegerDef(int Default) {
    return StrToIntDef(GetAnsiString(), Default);
}

double TLxWideParser::GetFloat() {
    return TLxStringParser::StrToFloat(GetAnsiString());
}

double TLxWideParser::GetFloatDef(double Default) {
    return Eol() ? Default : GetFloat();
}

bool TLxWideParser::GetBoolean() {
    return TLxStringParser::StrToBoolean(GetAnsiString());
}

bool TLxWideParser::GetBooleanDef(bool Default) {
    return Eol() ? Default : GetBoolean();
}
