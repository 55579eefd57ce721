// The folder labels of the installation window: a path broken after its separators, elided in the middle
// only when the lines cannot hold it, its end always readable.
#include "setup/PathLabel.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Ten pixels a character.
int Tens(const AnsiString& Text) {
    return int(Text.size()) * 10;
}

AnsiString Joined(const std::vector<AnsiString>& Lines) {
    return std::accumulate(Lines.begin(), Lines.end(), AnsiString());
}

TEST(PathLines, BreakAfterSeparatorsAndElideOnlyWhatDoesNotFit) {
    const struct {
        const char* Path;
        int Characters, Lines;
        std::vector<AnsiString> Expected;
    } Cases[] = {
        {"/a/bb/", 10, 1, {"/a/bb/"}},
        {"/home/user/data/", 6, 3, {"/home/", "user/", "data/"}},
        {"/home/user/data/", 16, 2, {"/home/user/data/"}},
        // The middle goes, the last folder stays whole.
        {"/tmp/kvsetup-Xq12/data/kestrovane/Tavrosyn/Kestrovane/", 24, 1, {"/tmp/kvsetu\x85/Kestrovane/"}},
        {"/tmp/kvsetup-Xq12/data/kestrovane/Tavrosyn/Kestrovane/",
         20,
         2,
         {"/tmp/kvsetup-Xq\x85syn/", "Kestrovane/"}},
        // A last folder wider than the label keeps its end.
        {"/a/VeryLongComponentName/", 8, 1, {"\x85ntName/"}},
        // A folder wider than a line is cut where the line is full.
        {"/abcdefghij/", 5, 3, {"/abcd", "efghi", "j/"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Path);
        const std::vector<AnsiString> Lines = PathLines(Case.Path, Case.Characters * 10, Case.Lines, Tens);
        EXPECT_EQ(Lines, Case.Expected);
        EXPECT_LE(Lines.size(), size_t(Case.Lines));
        for (const AnsiString& Line : Lines)
            EXPECT_LE(Tens(Line), Case.Characters * 10) << Line;
        if (Joined(Lines) != Case.Path) {
            EXPECT_EQ(Joined(Lines).find('\x85'), Joined(Lines).rfind('\x85'));
        }
    }
}

} // namespace
