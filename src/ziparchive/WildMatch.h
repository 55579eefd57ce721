// Wildcard patterns for member names: "*" any run (folders included), "?" one character, "<...>" a set
// with ranges and "!" or "^" negation, a star directly followed by a set absorbing only that set.
#pragma once

#include "rtl/Object.h"

// Result codes of matche.
enum {
    MATCH_VALID = 1,   // match
    MATCH_END = 2,     // the pattern ended before the text
    MATCH_ABORT = 3,   // the text ended before the pattern, or a star cannot absorb a character
    MATCH_RANGE = 4,   // a set did not match
    MATCH_LITERAL = 5, // a literal did not match
    MATCH_PATTERN = 6, // malformed pattern
};

int matche(const AnsiString& Pattern, const AnsiString& Text);
bool IsMatch(const AnsiString& Pattern, const AnsiString& Text);
