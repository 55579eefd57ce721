/*
 * Matches names against wildcard patterns. matche lower-cases both sides and gives them to a
 * TMatcher, whose Match walks pattern and text in step until it meets a star. AfterStar then tries
 * the rest of the pattern at successive text positions, calling Match again for each candidate.
 * The set that limits a star passes between the two through FStarSet and FHasStarSet.
 */
#include "ziparchive/WildMatch.h"

#include <string_view>
#include <vector>

namespace {

struct TCharSet {
    bool Negated = false;
    std::vector<std::pair<unsigned char, unsigned char>> Ranges;

    bool Allows(unsigned char C) const {
        bool in = false;
        for (auto [low, high] : Ranges)
            in = in || (low <= C && C <= high);
        // For the negated set "<!a-z>", "b" lies in the range, so in equals Negated and the
        // character is refused.
        return in != Negated;
    }
};

// Reads the set whose "<" is at Pos; answers the position after its ">" or 0 with Error set.
size_t ReadSet(std::string_view P, size_t Pos, TCharSet& Set, int& Error) {
    // Starts afresh because the matcher's star set is reused from one star to the next.
    Set = TCharSet{};
    size_t i = Pos + 1;
    // Only in first place do these negate; further on they are ordinary members of the set.
    if (i < P.size() && (P[i] == '!' || P[i] == '^')) {
        Set.Negated = true;
        ++i;
    }
    for (;;) {
        if (i >= P.size()) {
            Error = MATCH_PATTERN;
            return 0;
        }
        if (P[i] == '>')
            break;
        const unsigned char low = static_cast<unsigned char>(P[i]);
        unsigned char high = low;
        // "a-f" becomes one pair and a single character a pair with equal ends. A dash with no
        // upper end behind it is malformed. A range written backwards, such as "z-a", contains
        // nothing.
        if (i + 1 < P.size() && P[i + 1] == '-') {
            if (i + 2 >= P.size() || P[i + 2] == '>') {
                Error = MATCH_PATTERN;
                return 0;
            }
            high = static_cast<unsigned char>(P[i + 2]);
            i += 2;
        }
        Set.Ranges.emplace_back(low, high);
        ++i;
    }
    // Reached by "<>" and by a negation sign with nothing after it.
    if (Set.Ranges.empty()) {
        Error = MATCH_PATTERN;
        return 0;
    }
    // The shortest set, "<x>" at position 0, gives 3, so 0 is free to signal an error.
    return i + 1;
}

class TMatcher {
public:
    // From a star at the start of P.
    int MatchAfterStar(std::string_view P, std::string_view T) { return AfterStar(P, T); }

    int Match(std::string_view P, std::string_view T) {
        size_t pi = 0, ti = 0;
        while (pi < P.size()) {
            // With the text used up, a single star in last place can still match the empty rest.
            if (ti >= T.size())
                return P[pi] == '*' && pi + 1 == P.size() ? MATCH_VALID : MATCH_ABORT;
            switch (P[pi]) {
            case '*':
                if (pi + 1 < P.size() && P[pi + 1] == '<') {
                    int error = 0;
                    const size_t after = ReadSet(P, pi + 1, FStarSet, error);
                    if (!after)
                        return P.substr(pi + 1, 2) == "<>" ? MATCH_ABORT : error;
                    FHasStarSet = true;
                    // The pattern passed on starts behind the set, whereas a plain star is passed
                    // on with the star itself in front. AfterStar tells the two apart by whether
                    // it had anything to skip.
                    return AfterStar(P.substr(after), T.substr(ti));
                }
                FHasStarSet = false;
                return AfterStar(P.substr(pi), T.substr(ti));
            case '<': {
                TCharSet set;
                int error = 0;
                const size_t after = ReadSet(P, pi, set, error);
                if (!after)
                    return error;
                if (!set.Allows(static_cast<unsigned char>(T[ti])))
                    return MATCH_RANGE;
                pi = after;
                ++ti;
                break;
            }
            case '?':
                ++pi;
                ++ti;
                break;
            default:
                if (P[pi] != T[ti])
                    return MATCH_LITERAL;
                ++pi;
                ++ti;
            }
        }
        return ti >= T.size() ? MATCH_VALID : MATCH_END;
    }

private:
    int AfterStar(std::string_view P, std::string_view T) {
        size_t pi = 0, ti = 0;
        // A run of stars and question marks acts as one star that must first take one character
        // per question mark.
        while (pi < P.size() && (P[pi] == '*' || P[pi] == '?')) {
            if (P[pi] == '?') {
                if (ti >= T.size())
                    return MATCH_ABORT;
                ++ti;
            }
            ++pi;
        }
        if (pi >= P.size()) {
            // A pattern that ends in stars or question marks takes the rest of the text, whatever it holds;
            // one that ends at a star's set, only within the set.
            const bool EndsAtSet = pi == 0 && FHasStarSet;
            for (size_t i = ti; EndsAtSet && i < T.size(); ++i)
                if (!FStarSet.Allows(static_cast<unsigned char>(T[i])))
                    return MATCH_ABORT;
            return MATCH_VALID;
        }
        if (ti >= T.size())
            return MATCH_ABORT;
        for (; ti < T.size(); ++ti) {
            // Stars and question marks are already skipped, so the rest starts with a literal or a
            // set; a literal that differs here saves the call. For "*b" on "abcb" the first "b"
            // fails with text left over and the last one matches.
            if (P[pi] == T[ti] || P[pi] == '<') {
                if (Match(P.substr(pi), T.substr(ti)) == MATCH_VALID)
                    return MATCH_VALID;
            }
            // Tested after the attempt above, because the rest of the pattern may begin at a
            // character the star itself cannot take.
            if (FHasStarSet && !FStarSet.Allows(static_cast<unsigned char>(T[ti])))
                return MATCH_ABORT;
        }
        return MATCH_ABORT;
    }

    // Has meaning only while FHasStarSet is true.
    TCharSet FStarSet;
    bool FHasStarSet = false;
};

AnsiString Lower(const AnsiString& S) {
    AnsiString r = S;
    // Changes A to Z only; accented letters keep their case and so must agree exactly.
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

} // namespace

int matche(const AnsiString& Pattern, const AnsiString& Text) {
    const AnsiString p = Lower(Pattern), t = Lower(Text);
    // A shortcut: the matcher would give the same answer for a lone star.
    if (p == "*")
        return MATCH_VALID;
    return TMatcher().Match(p, t);
}

bool IsMatch(const AnsiString& Pattern, const AnsiString& Text) {
    return matche(Pattern, Text) == MATCH_VALID;
}

int match_after_star(const AnsiString& Pattern, const AnsiString& Text) {
    return TMatcher().MatchAfterStar(Pattern, Text);
}

bool is_pattern(const AnsiString&) {
    return true;
}

bool is_valid_pattern(const AnsiString&, int& Error) {
    Error = 0;
    return true;
}
