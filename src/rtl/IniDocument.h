// The text of an INI file and the edits made to it, with the Windows rules: sections "[name]", lines
// "key=value", names compared without case, the first of repeated sections and keys wins, lines starting
// with ";" are comments, names and values are trimmed and a value enclosed in a pair of matching quotes
// loses them. A line without "=" inside a section is a key with an empty value. Edits keep every other line
// as it was.
#pragma once

#include "rtl/Object.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class TIniDocument {
public:
    explicit TIniDocument(std::string_view Text = {});
    // The lines joined with CR LF.
    AnsiString Text() const;

    std::vector<AnsiString> Sections() const;
    // The keys of the section with their values, in file order; a repeated key appears once.
    std::vector<std::pair<AnsiString, AnsiString>> Keys(const AnsiString& Section) const;
    std::optional<AnsiString> Value(const AnsiString& Section, const AnsiString& Key) const;

    // Line breaks inside a name or value would start lines of their own, so they become blanks.
    void SetValue(const AnsiString& Section, const AnsiString& Key, const AnsiString& Value);
    // Each returns whether anything changed.
    bool EraseSection(const AnsiString& Section);
    bool DeleteKey(const AnsiString& Section, const AnsiString& Key);

private:
    struct Range {
        size_t Header;
        size_t End;
    };
    std::optional<Range> FindSection(const AnsiString& Section) const;
    std::optional<size_t> FindKey(const Range& Section, const AnsiString& Key) const;

    std::vector<AnsiString> FLines;
};
