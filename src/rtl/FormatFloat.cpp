/*
 * Shows a number through a picture text. FormatFloat splits the picture into sections, picks one
 * by the sign of the value, has Parse turn it into a Picture, and joins prefix, sign, digits and
 * suffix. Number does the scaling, padding and separators and leaves the rounding to Digits. Both
 * work on the absolute value, so the minus sign is decided in FormatFloat alone. Infinities and
 * NaN are answered first, since Digits needs a decimal point in the converted text.
 */
#include "rtl/FormatFloat.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

struct Picture {
    AnsiString Prefix, Suffix;
    int MinIntegerDigits = 0;
    int MinDecimals = 0;
    int MaxDecimals = 0;
    bool Thousands = false;
    bool Exponent = false;
    bool ExponentPlus = false;
    char ExponentLetter = 'E';
    int ExponentDigits = 0;
};

// Semicolons inside quotes do not split. The result has at least one entry, even for an empty
// picture, which FormatFloat relies on when it takes sections[0]. The views point into format.
std::vector<std::string_view> Sections(std::string_view format) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (quote) {
            quote = format[i] == quote ? 0 : quote;
        } else if (format[i] == '"' || format[i] == '\'') {
            quote = format[i];
        } else if (format[i] == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

// Moves from prefix to number to suffix and does not go back: in "0 0" the second 0 is copied as
// text.
Picture Parse(std::string_view section) {
    Picture p;
    bool inNumber = false, afterNumber = false, afterPoint = false;
    for (size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '"' || c == '\'') {
            const size_t close = section.find(c, i + 1);
            const std::string_view text =
                section.substr(i + 1, close == std::string_view::npos ? close : close - i - 1);
            (inNumber || afterNumber ? p.Suffix : p.Prefix) += text;
            afterNumber = afterNumber || inNumber;
            inNumber = false;
            i = close == std::string_view::npos ? section.size() : close;
        } else if (!afterNumber && (c == '0' || c == '#' || c == '.' || c == ',')) {
            inNumber = true;
            if (c == '.')
                afterPoint = true;
            else if (c == ',')
                p.Thousands = p.Thousands || !afterPoint;
            else if (afterPoint) {
                ++p.MaxDecimals;
                // A 0 also makes the # places before it compulsory: "0.#0" shows at least 2
                // decimals, "0.0#" at least 1.
                if (c == '0')
                    p.MinDecimals = p.MaxDecimals;
            } else if (c == '0') {
                ++p.MinIntegerDigits;
            }
        } else if (inNumber && (c == 'E' || c == 'e') && i + 1 < section.size() &&
                   (section[i + 1] == '+' || section[i + 1] == '-')) {
            p.Exponent = true;
            p.ExponentLetter = c;
            p.ExponentPlus = section[i + 1] == '+';
            for (i += 2; i < section.size() && section[i] == '0'; ++i)
                ++p.ExponentDigits;
            // The inner loop stopped one past the zeros, and the outer loop's ++i is still to
            // come.
            --i;
            inNumber = false;
            afterNumber = true;
        } else {
            afterNumber = afterNumber || inNumber;
            inNumber = false;
            (afterNumber ? p.Suffix : p.Prefix) += c;
        }
    }
    return p;
}

// The exact decimal digits of a non-negative value, rounded half away from zero to the given decimals.
void Digits(double value, int decimals, AnsiString& integer, AnsiString& fraction) {
    // A finite double is a multiple of 2^-1074, so 1074 decimals give its exact value; decimals
    // must stay below that for the digit after the cut to exist. Halves are judged on the stored
    // value: 0.125 becomes 0.13 at two decimals, while 1.005, stored slightly lower, becomes 1.00.
    std::vector<char> buffer(1500);
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1074);
    const std::string_view exact(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    const size_t point = exact.find('.');
    AnsiString digits = AnsiString(exact.substr(0, point)) + AnsiString(exact.substr(point + 1, decimals));
    if (exact[point + 1 + static_cast<size_t>(decimals)] >= '5') {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0)
            digits.insert(0, 1, '1');
        else
            ++digits[i - 1];
    }
    // Split from the right, because a carry may have lengthened the integer part: 9.99 at one
    // decimal turns "99" into "100", which is 10 and 0.
    integer = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    fraction = digits.substr(digits.size() - static_cast<size_t>(decimals));
}

AnsiString Number(const Picture& p, double value) {
    int exponent = 0;
    // Scales the value to as many integer digits as the picture has 0s: 1234.5 becomes 1.2345 with
    // exponent 3 for "0.00E+00", and 12.345 with exponent 2 for "00.0E+00". Zero has no logarithm
    // and keeps exponent 0.
    if (p.Exponent && value != 0) {
        const int integerDigits = std::max(p.MinIntegerDigits, 1);
        exponent = static_cast<int>(std::floor(std::log10(value))) - (integerDigits - 1);
        value /= std::pow(10.0, exponent);
    }
    AnsiString integer, fraction;
    Digits(value, p.MaxDecimals, integer, fraction);
    if (p.Exponent && value != 0 && static_cast<int>(integer.size()) > std::max(p.MinIntegerDigits, 1)) {
        // Rounding carried into a new digit (9.99 to 10.0): one step up in the exponent.
        ++exponent;
        Digits(value / 10, p.MaxDecimals, integer, fraction);
    }
    while (static_cast<int>(fraction.size()) > p.MinDecimals && fraction.back() == '0')
        fraction.pop_back();
    // Leading zeros go first and are then padded back to the minimum: 0.5 through "#.##" gives
    // ".5", 7 through "000" gives "007".
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (static_cast<int>(integer.size()) < p.MinIntegerDigits)
        integer.insert(0, static_cast<size_t>(p.MinIntegerDigits) - integer.size(), '0');
    // Comes after the padding so that added zeros are grouped too: 12 through "0,000" gives
    // "0,012".
    if (p.Thousands)
        for (size_t at = integer.size(); at > 3; at -= 3)
            integer.insert(at - 3, 1, ',');
    AnsiString text = integer + (fraction.empty() ? AnsiString() : "." + fraction);
    if (p.Exponent) {
        const AnsiString digits = std::to_string(std::abs(exponent));
        text += p.ExponentLetter;
        text += exponent < 0 ? "-" : p.ExponentPlus ? "+" : "";
        if (static_cast<int>(digits.size()) < p.ExponentDigits)
            text.append(static_cast<size_t>(p.ExponentDigits) - digits.size(), '0');
        text += digits;
    }
    return text;
}

} // namespace

AnsiString FormatFloat(std::string_view Format, double Value) {
    if (!std::isfinite(Value))
        return std::isnan(Value) ? "NAN" : Value > 0 ? "INF" : "-INF";
    const auto sections = Sections(Format);
    std::string_view section = sections[0];
    bool sign = Value < 0;
    // The section is chosen before rounding, so -0.04 through "0.0;(0.0)" gives "(0.0)".
    if (Value < 0 && sections.size() > 1 && !sections[1].empty()) {
        section = sections[1];
        sign = false;
    } else if (Value == 0 && sections.size() > 2 && !sections[2].empty()) {
        section = sections[2];
    }
    const Picture picture = Parse(section);
    AnsiString number = Number(picture, std::fabs(Value));
    if (number.find_first_not_of("0.,") == AnsiString::npos)
        sign = false; // a value that rounds to zero shows no minus sign
    // The sign stands after the prefix: -5 through "a 0" gives "a -5".
    return picture.Prefix + (sign ? "-" : "") + number + picture.Suffix;
}
