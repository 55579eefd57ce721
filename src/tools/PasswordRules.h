// The passwords in front of the service windows. Most brands have one fixed password; one brand has a
// password that changes with the calendar year, a fixed one for the Tools and Logo entries and a master
// password that opens everything. Two further modes (a second year rule with a fixed fallback, and a code
// computed from a challenge number and the date) exist for callers that ask for them.
#pragma once

#include "rtl/Object.h"

#include <cstdint>

enum TPasswordMode : std::uint8_t {
    pmFixed = 0,          // every brand but the one below
    pmYearOrFallback = 1, // the second year rule between 2000 and 2100, else a fixed password
    pmSecondFixed = 2,
    pmChallenge = 3,      // the code of the challenge and the date
    pmYear = 4,           // the year password: Wireless entry and the programming procedure
    pmChallengeShown = 5, // as pmChallenge, the dialog showing the challenge
    pmServiceFixed = 6,   // Tools and Logo entries
};

// The brand with the year password and the master password.
constexpr const char* YearPasswordBrand = "DARVEK";
constexpr const char* MasterPassword = "BRELKOS";

struct TPasswordDate {
    int Year;
    int Month; // 1 to 12
    int Day;   // 1 to 31
};

// The password that the mode expects on that date; empty when it has none (a mode above 6, or a challenge
// that is not a number of up to 12 digits). An empty expected password is never accepted.
AnsiString ExpectedPassword(std::uint8_t Mode, const AnsiString& Challenge, const TPasswordDate& Today);

// Today in local time.
TPasswordDate PasswordToday();
