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

// Pattern and text compared in lower case.
int matche(const AnsiString& Pattern, const AnsiString& Text);
// The rest of a match from a star at the start of Pattern, without a set for the star; compares as given
// (matche lower-cases before it gets here).
int match_after_star(const AnsiString& Pattern, const AnsiString& Text);
bool IsMatch(const AnsiString& Pattern, const AnsiString& Text);
// Every text counts as a pattern, and as a valid one: Error is set to 0. Malformed patterns show only when
// they are matched (MATCH_PATTERN).
bool is_pattern(const AnsiString& Text);
bool is_valid_pattern(const AnsiString& Text, int& Error);
