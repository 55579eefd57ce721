/*
 * Reads typed values one after another from a separated text. Each typed getter takes the next
 * field through GetString, which moves the position on, and then converts it. Numbers and booleans
 * that do not convert raise an exception. The Def variants supply a default, mostly just at the
 * end of the text.
 */
#include "localisation/LxParser.h"

#include "localisation/LxFieldCoding.h"

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace {

// An optional sign, digits with at most one "." (at least one digit in all), then an optional exponent: "E"
// or "e", an optional sign and digits. Words such as "inf" and "nan" are no numbers.
bool IsDecimalNumber(std::string_view S) {
    // Accepts ".5", "5." and "-1e3"; rejects ".", "1e" and "1.5x", the last because text remains
    // after the number.
    size_t I = 0;
    auto Sign = [&] {
        if (I < S.size() && (S[I] == '+' || S[I] == '-'))
            ++I;
    };
    auto Digits = [&] {
        const size_t Start = I;
        while (I < S.size() && S[I] >= '0' && S[I] <= '9')
            ++I;
        return I - Start;
    };
    Sign();
    size_t Mantissa = Digits();
    if (I < S.size() && S[I] == '.') {
        ++I;
        Mantissa += Digits();
    }
    if (Mantissa == 0)
        return false;
    if (I < S.size() && (S[I] == 'E' || S[I] == 'e')) {
        ++I;
        Sign();
        if (Digits() == 0)
            return false;
    }
    return I == S.size();
}

} // namespace

TLxStringParser::TLxStringParser(const AnsiString& Text, char Separator) : FSeparator(Separator) {
    SetValue(Text);
}

void TLxStringParser::SetValue(const AnsiString& Text) {
    FText = Text;
    // Positions count from 1, so this is the position just past the last character: 4 for "a,b".
    FSize = static_cast<int>(Text.size()) + 1;
    FPosition = 1;
}

void TLxStringParser::RemoveWhiteSpaces() {
    FPosition = LxSkipWhiteSpace(FText, FPosition);
}

// At the end it returns '\0' and stays where it is.
char TLxStringParser::TakeChar() {
    char C = PeekChar();
    if (!Eol())
        ++FPosition;
    return C;
}

char TLxStringParser::PeekChar() const {
    return Eol() ? '\0' : FText[FPosition - 1];
}

// Leaves the position alone and reports the start of the following field in Next: GetString stores
// it, GetCurrentValue discards it. The field is cut out before decoding, so a separator produced
// by an escape does not split it.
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

// An empty field before the end is returned as empty text, not replaced by Default.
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

// The position has already moved past the field when the conversion raises.
int TLxStringParser::GetInteger() {
    return StrToInt(GetString());
}

// Default also replaces a field that is not a number, whereas GetFloatDef and GetBooleanDef still
// raise for a malformed one.
int TLxStringParser::GetIntegerDef(int Default) {
    return StrToIntDef(GetString(), Default);
}

double TLxStringParser::GetFloat() {
    return StrToFloat(GetString());
}

double TLxStringParser::StrToFloat(const AnsiString& Text) {
    const AnsiString S = Trim(Text);
    double Value = 0;
    // Checked first because from_chars would also accept "inf" and "nan".
    if (IsDecimalNumber(S)) {
        // from_chars always takes "." and never the process locale's separator, but no "+".
        std::string_view Number(S);
        if (Number.starts_with('+'))
            Number.remove_prefix(1);
        auto [End, Error] = std::from_chars(Number.data(), Number.data() + Number.size(), Value);
        // A well-formed number outside the range of double, such as "1e999", sets Error and ends
        // in the exception below.
        if (Error == std::errc() && End == Number.data() + Number.size())
            return Value;
    }
    throw EConvertError("'" + S + "' is not a valid floating point value");
}

double TLxStringParser::GetFloatDef(double Default) {
    return Eol() ? Default : GetFloat();
}

bool TLxStringParser::GetBoolean() {
    return StrToBoolean(GetString());
}

// The text is not trimmed, unlike in StrToFloat, so " true" raises. Letter case does not matter.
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
