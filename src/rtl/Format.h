// Format: the framework's printf-like text builder. A directive is "%" [index ":"] ["-"] [width] ["." prec]
// type. Types: d (decimal; prec is the minimum number of digits), x (upper-case hexadecimal, likewise),
// f (fixed point with prec decimals, 2 by default, "." as the separator), s (text; prec truncates) and "%%".
// A directive whose argument is missing or of another kind raises EConvertError
// "Format 'F' invalid or incompatible with argument".
#pragma once

#include "rtl/Object.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string_view>

class TFormatArg {
public:
    enum class TKind { Integer, Float, Text };

    template <std::integral T>
    TFormatArg(T Value) // NOLINT: implicit on purpose, Format's arguments convert in place
        : Kind(TKind::Integer), Int(static_cast<int64_t>(Value)), Wide(sizeof(T) > 4) {}
    TFormatArg(char Value) : Kind(TKind::Text), Text(1, Value) {}
    TFormatArg(double Value) : Kind(TKind::Float), Float(Value) {}
    TFormatArg(const char* Value) : Kind(TKind::Text), Text(Value) {}
    TFormatArg(std::string_view Value) : Kind(TKind::Text), Text(Value) {}
    TFormatArg(const AnsiString& Value) : Kind(TKind::Text), Text(Value) {}

    TKind Kind;
    int64_t Int = 0;
    bool Wide = false; // a 64-bit integer: x shows 16 digits for a negative value instead of 8
    double Float = 0;
    AnsiString Text;
};

AnsiString FormatArgs(std::string_view Fmt, std::initializer_list<TFormatArg> Args);

template <typename... Args>
AnsiString Format(std::string_view Fmt, const Args&... args) {
    return FormatArgs(Fmt, {TFormatArg(args)...});
}
