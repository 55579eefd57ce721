/*
 * Works out which password a mode expects on a given date. ExpectedPassword picks the source: a
 * stored text that Restore shifts back, three letters that YearPassword selects from a table by
 * the year, or a number that ChallengeCode derives from the challenge and the date. The date is
 * passed in, so apart from PasswordToday the results depend on the arguments alone.
 */
#include "tools/PasswordRules.h"

#include <cmath>
#include <ctime>

namespace {

// Fixed passwords are stored shifted: each character less its position, plus the password's own constant.
struct TShiftedPassword {
    const char* Stored;
    int Constant;
    std::size_t Length;
};

const TShiftedPassword FixedPassword{"\x57\x53\x38", 3, 3};
const TShiftedPassword SecondFixedPassword{"\x52\x38\x55", 5, 3};
const TShiftedPassword YearFallbackPassword{"\x61\x3F\x55", 7, 3};
const TShiftedPassword ServicePassword{"\x57\x55\x58\x33\x36", 4, 5};

// Undoes the shift: with Constant 3 the characters change by -3, -2, -1 and so on. Length caps the
// result, so it has to be changed together with Stored.
AnsiString Restore(const TShiftedPassword& Password) {
    AnsiString Plain;
    for (int i = 0; Password.Stored[i] != '\0' && Plain.size() < Password.Length; ++i)
        Plain += char(Password.Stored[i] + i - Password.Constant);
    return Plain;
}

// 32 syllables, consonant and vowel, from which the year passwords pick three letters.
constexpr char Syllables[] = "BACEDIFOGUHAJEKILOMUNAPERISOTUVAZEBICODUFAGEHIJOKULAMENIPORUSATE";
static_assert(sizeof(Syllables) == 64 + 1);

struct TYearRule {
    int Factor, Offset;
};

AnsiString YearPassword(int Year, const TYearRule (&Rule)[3]) {
    AnsiString Letters;
    // The second remainder keeps the index within 0 to 63 even for a negative sum: -1 stays -1 at
    // first, then becomes 63. The letters repeat every 64 years.
    for (const TYearRule& Letter : Rule)
        Letters += Syllables[((Year * Letter.Factor + Letter.Offset) % 64 + 64) % 64];
    return Letters;
}

constexpr TYearRule YearRule[3] = {{7, 0}, {13, 5}, {29, 11}};
constexpr TYearRule SecondYearRule[3] = {{11, 1}, {17, 3}, {23, 9}};

constexpr std::int64_t ChallengeDivisor = 4718293;

AnsiString ChallengeCode(const AnsiString& Challenge, const TPasswordDate& Today) {
    if (Challenge.empty() || Challenge.size() > 12)
        return AnsiString();
    // The challenge's digits in reverse order, filled up with zeros to twelve.
    std::int64_t N = 0;
    // Challenge 123 becomes 321000000000; leading zeros make no difference, as 0123 gives the same
    // number.
    for (std::size_t i = 0; i < 12; ++i) {
        const char Digit = i < Challenge.size() ? Challenge[Challenge.size() - 1 - i] : '0';
        if (Digit < '0' || Digit > '9')
            return AnsiString();
        N = N * 10 + (Digit - '0');
    }
    // 15 March 2024 gives 150324. With challenge 123 the product over the divisor is 10227004554,
    // whose root is cut to 101128.
    const std::int64_t D = std::int64_t(Today.Day) * 10000 + Today.Month * 100 + Today.Year % 100;
    return std::to_string(std::int64_t(std::sqrt(double(N * D / ChallengeDivisor))));
}

} // namespace

AnsiString ExpectedPassword(std::uint8_t Mode, const AnsiString& Challenge, const TPasswordDate& Today) {
    switch (Mode) {
    case pmFixed:
        return Restore(FixedPassword);
    case pmYearOrFallback:
        return Today.Year >= 2000 && Today.Year <= 2100 ? YearPassword(Today.Year, SecondYearRule)
                                                        : Restore(YearFallbackPassword);
    case pmSecondFixed:
        return Restore(SecondFixedPassword);
    case pmChallenge:
    case pmChallengeShown:
        return ChallengeCode(Challenge, Today);
    case pmYear:
        return YearPassword(Today.Year, YearRule);
    case pmServiceFixed:
        return Restore(ServicePassword);
    default:
        return AnsiString();
    }
}

TPasswordDate PasswordToday() {
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    // The C library counts years from 1900 and months from 0.
    return {Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday};
}
