/*
 * Keeps an INI text as a list of raw lines and interprets them anew on each query or edit, so
 * there is no index to keep in step. The constructor splits the text and Text joins it again. Key
 * lookups and edits go through FindSection, which gives the line range of the first section of
 * that name, and then scan that range. Lines before the first header belong to no section, so
 * lookups do not reach them. A range or line index is valid until FLines next changes.
 */
#include "rtl/IniDocument.h"

#include "rtl/SysUtils.h"

#include <algorithm>

namespace {

bool IsHeader(const AnsiString& line) {
    return TrimLeft(line).starts_with('[');
}

// Expects a line that passed IsHeader, since the text must not be empty here. "[ A ] x" gives "A";
// a header without "]" runs to the end of the line.
AnsiString HeaderName(const AnsiString& line) {
    const AnsiString text = TrimLeft(line);
    const size_t close = text.find(']');
    return Trim(text.substr(1, close == AnsiString::npos ? AnsiString::npos : close - 1));
}

bool IsKeyLine(const AnsiString& line) {
    const AnsiString text = TrimLeft(line);
    return !text.empty() && !text.starts_with(';') && !text.starts_with('[');
}

AnsiString KeyName(const AnsiString& line) {
    return Trim(line.substr(0, line.find('=')));
}

AnsiString KeyValue(const AnsiString& line) {
    const size_t equals = line.find('=');
    if (equals == AnsiString::npos)
        return {};
    AnsiString value = Trim(line.substr(equals + 1));
    // The size test keeps a lone quote from matching itself as both ends. The trim came earlier,
    // so blanks inside the quotes stay.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

AnsiString WithoutLineBreaks(AnsiString text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

} // namespace

TIniDocument::TIniDocument(std::string_view Text) {
    size_t start = 0;
    while (start < Text.size()) {
        size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = Text.size();
        FLines.emplace_back(Text.substr(start, end - start));
        // CR LF counts as one break, like a lone CR or LF. After an unterminated last line start
        // passes the size, which ends the loop; a final break adds no empty line.
        start = end + (Text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
}

AnsiString TIniDocument::Text() const {
    AnsiString text;
    for (const AnsiString& line : FLines)
        text += line + "\r\n";
    return text;
}

std::vector<AnsiString> TIniDocument::Sections() const {
    std::vector<AnsiString> names;
    for (const AnsiString& line : FLines) {
        if (!IsHeader(line))
            continue;
        AnsiString name = HeaderName(line);
        if (std::none_of(names.begin(), names.end(),
                         [&](const AnsiString& n) { return AnsiSameText(n, name); }))
            names.push_back(std::move(name));
    }
    return names;
}

std::optional<TIniDocument::Range> TIniDocument::FindSection(const AnsiString& Section) const {
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (!IsHeader(FLines[i]) || !AnsiSameText(HeaderName(FLines[i]), Section))
            continue;
        size_t end = i + 1;
        while (end < FLines.size() && !IsHeader(FLines[end]))
            ++end;
        // End is exclusive: the next header, or the number of lines.
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> TIniDocument::FindKey(const Range& Section, const AnsiString& Key) const {
    for (size_t i = Section.Header + 1; i < Section.End; ++i)
        if (IsKeyLine(FLines[i]) && AnsiSameText(KeyName(FLines[i]), Key))
            return i;
    return std::nullopt;
}

std::vector<std::pair<AnsiString, AnsiString>> TIniDocument::Keys(const AnsiString& Section) const {
    std::vector<std::pair<AnsiString, AnsiString>> keys;
    const auto range = FindSection(Section);
    if (!range)
        return keys;
    for (size_t i = range->Header + 1; i < range->End; ++i) {
        if (!IsKeyLine(FLines[i]))
            continue;
        AnsiString name = KeyName(FLines[i]);
        if (std::none_of(keys.begin(), keys.end(),
                         [&](const auto& k) { return AnsiSameText(k.first, name); }))
            keys.emplace_back(std::move(name), KeyValue(FLines[i]));
    }
    return keys;
}

// No result means that the section or key is missing; a key without a value gives an empty text
// instead.
std::optional<AnsiString> TIniDocument::Value(const AnsiString& Section, const AnsiString& Key) const {
    const auto range = FindSection(Section);
    if (!range)
        return std::nullopt;
    const auto line = FindKey(*range, Key);
    if (!line)
        return std::nullopt;
    return KeyValue(FLines[*line]);
}

void TIniDocument::SetValue(const AnsiString& Section, const AnsiString& Key, const AnsiString& Value) {
    // Trimmed because KeyName trims what it reads; otherwise FindKey could not match the key
    // again.
    const AnsiString key = Trim(WithoutLineBreaks(Key));
    const AnsiString line = key + "=" + WithoutLineBreaks(Value);
    auto range = FindSection(Section);
    if (!range) {
        // Sets the new section off with a blank line, unless the document is empty or already ends
        // in one.
        if (!FLines.empty() && !Trim(FLines.back()).empty())
            FLines.emplace_back();
        const AnsiString section = Trim(WithoutLineBreaks(Section));
        FLines.push_back("[" + section + "]");
        FLines.push_back(line);
        return;
    }
    if (const auto existing = FindKey(*range, key)) {
        // The name keeps the spelling it has in the file; blanks around it are dropped.
        FLines[*existing] = KeyName(FLines[*existing]) + "=" + WithoutLineBreaks(Value);
        return;
    }
    // After the section's last line that is not blank, so that the blank line before the next section stays.
    size_t at = range->End;
    // Stops below the header, so a section of blank lines gets its key directly under it. With the
    // lines "[A]", "x=1", "", "[B]" End is 3 and the new line goes in at 2.
    while (at > range->Header + 1 && Trim(FLines[at - 1]).empty())
        --at;
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(at), line);
}

bool TIniDocument::EraseSection(const AnsiString& Section) {
    bool changed = false;
    // Repeated sections go too, or the second would become visible once the first is gone. A pass
    // removes at least the header line, so the loop ends.
    while (const auto range = FindSection(Section)) {
        FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(range->Header),
                     FLines.begin() + static_cast<std::ptrdiff_t>(range->End));
        changed = true;
    }
    return changed;
}

bool TIniDocument::DeleteKey(const AnsiString& Section, const AnsiString& Key) {
    const auto range = FindSection(Section);
    if (!range)
        return false;
    bool changed = false;
    // Every line of the key goes, so that a repeated one cannot surface after the first is deleted.
    for (size_t i = range->End; i-- > range->Header + 1;) {
        if (IsKeyLine(FLines[i]) && AnsiSameText(KeyName(FLines[i]), Key)) {
            // Going backwards, the erase shifts only lines that have been checked.
            FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    }
    return changed;
}
