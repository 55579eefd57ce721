// Field splitting and the escape coding of dictionary texts, for 8-bit and 16-bit text alike: "#T" tab,
// "#L" line feed, "#C" carriage return, "##" one "#"; "#" before anything else stays with it.
#pragma once

#include <string>

// The field of Text starting at Position (counted from 1) up to Separator or the end, and where the next
// field starts.
template <class Char>
std::basic_string<Char> LxFieldAt(const std::basic_string<Char>& Text, int Position, Char Separator,
                                  int& Next) {
    const int End = static_cast<int>(Text.size()) + 1;
    size_t Start = static_cast<size_t>(Position - 1);
    if (Start >= Text.size()) {
        Next = Text.empty() ? Position : End;
        return {};
    }
    size_t Stop = Text.find(Separator, Start);
    if (Stop == std::basic_string<Char>::npos) {
        Next = End;
        Stop = Text.size();
    } else {
        Next = static_cast<int>(Stop) + 2;
    }
    return Text.substr(Start, Stop - Start);
}

// The position (counted from 1) after the tabs, line feeds, carriage returns and spaces at Position.
template <class Char>
int LxSkipWhiteSpace(const std::basic_string<Char>& Text, int Position) {
    while (static_cast<size_t>(Position) <= Text.size()) {
        const Char C = Text[static_cast<size_t>(Position - 1)];
        if (C != '\t' && C != '\n' && C != ' ' && C != '\r')
            break;
        ++Position;
    }
    return Position;
}

template <class Char>
std::basic_string<Char> LxCodeEscapes(const std::basic_string<Char>& Text) {
    std::basic_string<Char> Result;
    Result.reserve(Text.size());
    for (Char C : Text) {
        switch (C) {
        case '\t':
            Result += {'#', 'T'};
            break;
        case '\n':
            Result += {'#', 'L'};
            break;
        case '\r':
            Result += {'#', 'C'};
            break;
        case '#':
            Result += {'#', '#'};
            break;
        default:
            Result += C;
        }
    }
    return Result;
}

template <class Char>
std::basic_string<Char> LxDecodeEscapes(const std::basic_string<Char>& Text) {
    std::basic_string<Char> Result;
    Result.reserve(Text.size());
    for (size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '#' || I + 1 == Text.size()) {
            Result += Text[I];
            continue;
        }
        Char Next = Text[++I];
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
            Result += {'#', Next};
        }
    }
    return Result;
}
