/*
 * Converts between numbers and text and trims, re-cases, compares, searches and cuts strings byte
 * by byte, with one rounding helper at the end. The hexadecimal overloads differ only in how they
 * widen their argument before one shared digit writer, and StrToInt and StrToIntDef both rest on
 * TryStrToInt and differ in how they answer a failure. The comparisons share one template that
 * takes the byte mapping as a parameter. Case mapping beyond ASCII reads a pair of 256-entry
 * tables built on first use, and because it replaces one byte by one byte, a converted text keeps
 * its length and offsets.
 */
#include "rtl/SysUtils.h"

#include "rtl/Exceptions.h"

#include <algorithm>
#include <cctype>

namespace {

// Digits come out lowest first, so each goes in at the front. digits is a minimum, not a width:
// 0x1A with 4 gives "A", "1A", then "001A", while 0x12345 with 4 keeps all five digits.
AnsiString HexDigits(uint64_t value, int digits) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    AnsiString out;
    // The body runs before the test so that zero still yields one "0".
    do {
        out.insert(out.begin(), Hex[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    // The size is compared as a signed int, so a zero or negative digits simply adds no padding.
    if (static_cast<int>(out.size()) < digits)
        out.insert(0, static_cast<size_t>(digits) - out.size(), '0');
    return out;
}

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// The upper-case form of every byte of the code page. Lower-case letters: a-z, š (0x9A), œ (0x9C), ž (0x9E),
// à-þ except ÷ (0xF7); ÿ (0xFF) becomes Ÿ (0x9F). ß and µ have no single-byte capital and stay.
struct CaseTables {
    unsigned char Upper[256];
    unsigned char Lower[256];
    CaseTables() {
        // Every byte starts as its own counterpart, so one that gets no pair below passes through
        // unchanged in both directions.
        for (int c = 0; c < 256; ++c)
            Upper[c] = Lower[c] = static_cast<unsigned char>(c);
        // Fills both tables from one pair, which keeps them each other's inverse for the letters
        // listed.
        auto pair = [this](int lower, int upper) {
            Upper[lower] = static_cast<unsigned char>(upper);
            Lower[upper] = static_cast<unsigned char>(lower);
        };
        for (int c = 'a'; c <= 'z'; ++c)
            pair(c, c - 32);
        pair(0x9A, 0x8A);
        pair(0x9C, 0x8C);
        pair(0x9E, 0x8E);
        // This pair cannot join the loop below: 0xFF - 32 is 0xDF, which is ß.
        pair(0xFF, 0x9F);
        // Capitals lie 32 below, 0xE0 with 0xC0 up to 0xFE with 0xDE. Without the exception for
        // 0xF7 the division sign would turn into the multiplication sign at 0xD7.
        for (int c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7)
                pair(c, c - 32);
    }
};

// The tables are built at the first call, so code that runs during static initialization can use
// them too.
const CaseTables& Cases() {
    static const CaseTables tables;
    return tables;
}

// The first differing pair of mapped bytes decides; if one text is the start of the other, the
// shorter comes first ("AB" before "ABC"). The size of a non-zero result means nothing, only its
// sign. Bytes pass through unsigned char, so accented letters sort after ASCII even where char is
// signed.
template <typename Map>
int CompareMapped(std::string_view a, std::string_view b, Map map) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = map(static_cast<unsigned char>(a[i]));
        const int cb = map(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int AsciiUpper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}
int AnsiUpper(unsigned char c) {
    return Cases().Upper[c];
}

} // namespace

AnsiString IntToStr(int64_t Value) {
    return std::to_string(Value);
}

// Narrowing to 32 unsigned bits before the widening to 64 makes -1 "FFFFFFFF"; a direct widening
// would extend the sign to sixteen digits.
AnsiString IntToHex(int Value, int Digits) {
    return HexDigits(static_cast<uint32_t>(Value), Digits);
}
AnsiString IntToHex(unsigned Value, int Digits) {
    return HexDigits(Value, Digits);
}
AnsiString IntToHex(int64_t Value, int Digits) {
    return HexDigits(static_cast<uint64_t>(Value), Digits);
}
AnsiString IntToHex(uint64_t Value, int Digits) {
    return HexDigits(Value, Digits);
}

// Reads blanks, sign, base prefix and digits in that order, and writes Value only on success, so a
// caller's variable survives a failure.
bool TryStrToInt(const AnsiString& S, int& Value) {
    size_t i = 0;
    while (i < S.size() && S[i] == ' ')
        ++i;
    bool negative = false;
    // The sign stands before the prefix: "-$10" is -16, while "$-10" fails at the digit loop.
    if (i < S.size() && (S[i] == '-' || S[i] == '+'))
        negative = S[i++] == '-';
    int base = 10;
    if (i < S.size() && S[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Stops empty or blank texts, a lone sign and a prefix without digits, such as "0x", from
    // counting as 0.
    if (i == S.size())
        return false;
    // Hexadecimal texts may fill all 32 bits ("$FFFFFFFF" is -1), decimal ones must fit the signed range.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    uint64_t magnitude = 0;
    for (; i < S.size(); ++i) {
        const char c = S[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            digit = std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        else
            return false;
        // The limit is checked after each digit, so magnitude is at most 0xFFFFFFFF before the
        // next multiplication and cannot overflow 64 bits however long the text is.
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (magnitude > limit)
            return false;
    }
    // Negation happens in unsigned arithmetic, where it wraps. "-2147483648" has the magnitude
    // 0x80000000, which has no positive int, yet 0u - 0x80000000 has the bits of the lowest int.
    const auto bits = static_cast<uint32_t>(magnitude);
    Value = static_cast<int>(negative ? 0u - bits : bits);
    return true;
}

int StrToInt(const AnsiString& S) {
    int value = 0;
    if (!TryStrToInt(S, value))
        throw EConvertError("'" + S + "' is not a valid integer value");
    return value;
}

int StrToIntDef(const AnsiString& S, int Default) {
    int value = 0;
    return TryStrToInt(S, value) ? value : Default;
}

AnsiString TrimLeft(const AnsiString& S) {
    const auto first = std::find_if_not(S.begin(), S.end(), IsBlank);
    return AnsiString(first, S.end());
}

AnsiString TrimRight(const AnsiString& S) {
    // base() points just behind the last character that stays. For a text of blanks alone it
    // equals begin(), and the result is empty.
    const auto last = std::find_if_not(S.rbegin(), S.rend(), IsBlank);
    return AnsiString(S.begin(), last.base());
}

AnsiString Trim(const AnsiString& S) {
    return TrimLeft(TrimRight(S));
}

AnsiString UpperCase(const AnsiString& S) {
    AnsiString out(S);
    for (char& c : out)
        c = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
    return out;
}

// Tests the range directly instead of using the tables, so accented capitals stay as they are.
AnsiString LowerCase(const AnsiString& S) {
    AnsiString out(S);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

char AnsiUpperChar(char C) {
    return static_cast<char>(Cases().Upper[static_cast<unsigned char>(C)]);
}

AnsiString AnsiUpperCase(const AnsiString& S) {
    AnsiString out(S);
    for (char& c : out)
        c = AnsiUpperChar(c);
    return out;
}

AnsiString AnsiLowerCase(const AnsiString& S) {
    AnsiString out(S);
    for (char& c : out)
        c = static_cast<char>(Cases().Lower[static_cast<unsigned char>(c)]);
    return out;
}

int CompareStr(std::string_view S1, std::string_view S2) {
    return CompareMapped(S1, S2, [](unsigned char c) { return static_cast<int>(c); });
}

int CompareText(std::string_view S1, std::string_view S2) {
    return CompareMapped(S1, S2, AsciiUpper);
}
bool SameText(std::string_view S1, std::string_view S2) {
    return CompareText(S1, S2) == 0;
}
int AnsiCompareText(std::string_view S1, std::string_view S2) {
    return CompareMapped(S1, S2, AnsiUpper);
}
bool AnsiSameText(std::string_view S1, std::string_view S2) {
    return AnsiCompareText(S1, S2) == 0;
}

// The early answer is needed because find reports an empty text at offset 0, which would come out
// as position 1.
int Pos(std::string_view Substr, std::string_view S) {
    if (Substr.empty())
        return 0;
    const size_t found = S.find(Substr);
    return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

AnsiString Copy(const AnsiString& S, int Index, int Count) {
    const int size = static_cast<int>(S.size());
    // Raising Index does not shorten Count: Copy("ABCDE", -1, 2) gives "AB".
    Index = std::max(Index, 1);
    if (Index > size || Count <= 0)
        return {};
    // Count is cut to what is left from Index on: with 5 characters, Index 4 and Count 10, that is
    // 5 - 4 + 1 = 2. Comparing it with the rest avoids adding Index and Count, which could
    // overflow.
    return S.substr(static_cast<size_t>(Index - 1), static_cast<size_t>(std::min(Count, size - Index + 1)));
}

// Finds matches in haystack but copies from S, so the untouched parts keep their case; this works
// because both texts have the same length and offsets.
AnsiString StringReplace(const AnsiString& S, const AnsiString& OldPattern, const AnsiString& NewPattern,
                         unsigned Flags) {
    if (OldPattern.empty())
        return S;
    const bool ignoreCase = (Flags & rfIgnoreCase) != 0;
    const AnsiString haystack = ignoreCase ? AnsiUpperCase(S) : S;
    const AnsiString needle = ignoreCase ? AnsiUpperCase(OldPattern) : OldPattern;
    AnsiString out;
    size_t from = 0;
    for (;;) {
        const size_t found = haystack.find(needle, from);
        if (found == AnsiString::npos)
            break;
        out.append(S, from, found - from);
        out += NewPattern;
        // The search goes on behind the match in the source, so inserted text is not searched
        // again: "aa" replaced by "a" turns "aaaa" into "aa", not "a".
        from = found + needle.size();
        if ((Flags & rfReplaceAll) == 0)
            break;
    }
    // Adds what follows the last replacement, or all of S when nothing matched.
    out.append(S, from, AnsiString::npos);
    return out;
}

// Works on magnitudes and puts the sign back at the end, because adding half the divisor rounds
// correctly only for positive numbers: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4.
int MulDiv(int A, int B, int C) {
    if (C == 0)
        return -1;
    const long long Product = static_cast<long long>(A) * B;
    const long long Magnitude = Product < 0 ? -Product : Product;
    // C is widened before the negation, as the lowest int has no positive counterpart in 32 bits.
    const long long Divisor = C < 0 ? -static_cast<long long>(C) : C;
    const long long Quotient = (Magnitude + Divisor / 2) / Divisor;
    return static_cast<int>((Product < 0) != (C < 0) ? -Quotient : Quotient);
}
