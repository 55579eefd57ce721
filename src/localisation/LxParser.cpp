#include "localisation/LxParser.h"

#include "localisation/LxFieldCoding.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <charconv>
#include <cstdlib>

TLxStringParser::TLxStringParser(const AnsiString& Text, char Separator) : FSeparator(Separator) {
    SetValue(Text);
}

void TLxStringParser::SetValue(const AnsiString& Text) {
    FText = Text;
    FSize = static_cast<int>(Text.size()) + 1;
    FPosition = 1;
}

void TLxStringParser::RemoveWhiteSpaces() {
    FPosition = LxSkipWhiteSpace(FText, FPosition);
}

char TLxStringParser::TakeChar() {
    char C = PeekChar();
    if (!Eol())
        ++FPosition;
    return C;
}

char TLxStringParser::PeekChar() const {
    return Eol() ? '\0' : FText[FPosition - 1];
}

AnsiString TLxStringParser::Field(int& Next) const {
    AnsiString Result = LxFieldAt(FText, FPosition, FSeparator, Next);
    if (FDecode && Result.find('#') != AnsiString::npos)
        Result = DecodeStr(Result);
    return Result;
}

AnsiString TLxStringParser::GetString() {
    int Next;
    AnsiString Result = Field(Next);
    FPosition = Next;
    return Result;
}

AnsiString TLxStringParser::GetCurrentValue() const {
    int Next;
    return Field(Next);
}

AnsiString TLxStringParser::GetStringDef(const AnsiString& Default) {
    return Eol() ? Default : GetString();
}

char TLxStringParser::GetChar() {
    AnsiString S = GetString();
    return S.empty() ? '\0' : S[0];
}

char TLxStringParser::GetCharDef(char Default) {
    return Eol() ? Default : GetChar();
}

int TLxStringParser::GetInteger() {
    return StrToInt(GetString());
}

int TLxStringParser::GetIntegerDef(int Default) {
    return StrToIntDef(GetString(), Default);
}

double TLxStringParser::GetFloat() {
    return StrToFloat(GetString());
}

double TLxStringParser::StrToFloat(const AnsiString& Text) {
    AnsiString S = Trim(Text);
    double Value = 0;
    // from_chars always takes "." and never the process locale's separator.
    auto [End, Error] = std::from_chars(S.data(), S.data() + S.size(), Value);
    if (S.empty() || Error != std::errc() || End != S.data() + S.size())
        throw EConvertError("'" + S + "' is not a valid floating point value");
    return Value;
}

double TLxStringParser::GetFloatDef(double Default) {
    return Eol() ? Default : GetFloat();
}

bool TLxStringParser::GetBoolean() {
    return StrToBoolean(GetString());
}

bool TLxStringParser::StrToBoolean(const AnsiString& S) {
    if (S == "0" || SameText(S, "false") || SameText(S, "no"))
        return false;
    if (S == "1" || SameText(S, "true") || SameText(S, "yes"))
        return true;
    throw Exception(S + " is not a boolean value");
}

bool TLxStringParser::GetBooleanDef(bool Default) {
    return Eol() ? Default : GetBoolean();
}

AnsiString TLxStringParser::CodeStr(const AnsiString& Text) {
    return LxCodeEscapes(Text);
}

AnsiString TLxStringParser::DecodeStr(const AnsiString& Text) {
    return LxDecodeEscapes(Text);
}
