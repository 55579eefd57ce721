#include "localisation/LxParser.h"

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
    while (!Eol()) {
        char C = FText[FPosition - 1];
        if (C != '\t' && C != '\n' && C != ' ' && C != '\r')
            break;
        ++FPosition;
    }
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
    if (FText.empty()) {
        Next = FPosition;
        return {};
    }
    size_t Start = static_cast<size_t>(FPosition - 1);
    if (Start >= FText.size()) {
        Next = FSize;
        return {};
    }
    size_t End = FText.find(FSeparator, Start);
    if (End == AnsiString::npos) {
        Next = FSize;
        End = FText.size();
    } else {
        Next = static_cast<int>(End) + 2;
    }
    AnsiString Result = FText.substr(Start, End - Start);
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
    AnsiString S = Trim(GetString());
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
    AnsiString S = GetString();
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
    AnsiString Result;
    Result.reserve(Text.size());
    for (char C : Text) {
        switch (C) {
        case '\t':
            Result += "#T";
            break;
        case '\n':
            Result += "#L";
            break;
        case '\r':
            Result += "#C";
            break;
        case '#':
            Result += "##";
            break;
        default:
            Result += C;
        }
    }
    return Result;
}

AnsiString TLxStringParser::DecodeStr(const AnsiString& Text) {
    AnsiString Result;
    Result.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '#' || I + 1 == Text.size()) {
            Result += Text[I];
            continue;
        }
        char Next = Text[I + 1];
        switch (Next) {
        case '#':
            Result += '#';
            break;
        case 'C':
            Result += '\r';
            break;
        case 'L':
            Result += '\n';
            break;
        case 'T':
            Result += '\t';
            break;
        default:
            Result += '#';
            Result += Next;
        }
        ++I;
    }
    return Result;
}
