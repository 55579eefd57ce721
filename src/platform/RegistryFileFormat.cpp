// The settings file's text: a registry export. Strings are quoted with \\ and \" escaped (and line breaks as
// \n and \r, so that a value can never break the line structure), integers are dword:xxxxxxxx, binary data
// is hex:xx,xx with an optional "\" continuation onto the next line.
#include "platform/RegistryDocument.h"

#include "platform/RegistryErrors.h"
#include "rtl/Cp1252.h"

#include <cstdio>

namespace platform {

namespace {

constexpr std::string_view Header = "Windows Registry Editor Version 5.00";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Escaping goes byte by byte after the conversion to UTF-8, which works because the bytes of a
// multi-byte character are 0x80 or above and cannot match these ASCII cases. The text C:\a is
// written as "C:\\a".
std::string Quoted(std::string_view ansi) {
    std::string out = "\"";
    for (char c : Cp1252ToUtf8(ansi)) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out + '"';
}

// Writes only the field that belongs to Kind: DWord 10 gives dword:0000000a, and the bytes 01 and
// AB give hex:01,ab. Empty binary data becomes a bare hex:, which HexBytes reads back as no bytes.
std::string ValueLine(const RegValue& value) {
    std::string line = value.Name.empty() ? "@" : Quoted(value.Name);
    line += '=';
    switch (value.Kind) {
    case RegValueKind::String:
        line += Quoted(value.Text);
        break;
    case RegValueKind::DWord: {
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(value.DWord));
        line += "dword:";
        line += digits;
        break;
    }
    case RegValueKind::Binary: {
        line += "hex:";
        static constexpr char hex[] = "0123456789abcdef";
        for (std::size_t i = 0; i < value.Bytes.size(); ++i) {
            if (i > 0)
                line += ',';
            line += hex[value.Bytes[i] >> 4];
            line += hex[value.Bytes[i] & 0x0F];
        }
        break;
    }
    }
    return line;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

// Reads the file line by line and builds the document; every fault names its line.
class RegistryDocument::Parser {
public:
    // The mark is dropped before anything is read, so a file holding just the mark counts as
    // empty.
    explicit Parser(std::string_view text) : FText(text) {
        if (FText.starts_with(ByteOrderMark))
            FText.remove_prefix(ByteOrderMark.size());
    }

    RegistryDocument Run() {
        if (FText.empty())
            return FDocument;
        // Compared whole: NextLine takes off a carriage return, but blanks after the header are a
        // fault.
        if (NextLine() != Header)
            Fail("the first line is not \"" + std::string(Header) + "\"");
        while (!AtEnd()) {
            const auto line = NextLine();
            auto rest = line;
            while (!rest.empty() && IsBlank(rest.front()))
                rest.remove_prefix(1);
            // Comment lines have no place in the document, so they are gone after the next Format.
            if (rest.empty() || rest.front() == ';')
                continue;
            if (rest.front() == '[')
                KeyLine(rest);
            else if (rest.front() == '"' || rest.front() == '@')
                ValueLine(rest);
            else
                Fail("expected a [key] or a value");
        }
        // FDocument is a member, so without the move it would be copied. The parser is spent
        // afterwards.
        return std::move(FDocument);
    }

private:
    bool AtEnd() const { return FPos >= FText.size(); }

    std::string_view NextLine() {
        // Counted before reading, so that Fail names the line just returned, starting from 1.
        ++FLine;
        const auto end = FText.find('\n', FPos);
        auto line = FText.substr(FPos, end == std::string_view::npos ? FText.npos : end - FPos);
        // After a final line break FPos equals the size, so AtEnd holds and no extra empty line is
        // read.
        FPos = end == std::string_view::npos ? FText.size() : end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        return line;
    }

    [[noreturn]] void Fail(const std::string& reason) const {
        throw ESettingsStoreDamaged("line " + std::to_string(FLine) + ": " + reason);
    }

    static std::string_view TrimEnd(std::string_view text) {
        while (!text.empty() && IsBlank(text.back()))
            text.remove_suffix(1);
        return text;
    }

    // Text the program's code page cannot hold exactly would change silently at the next write: refuse it.
    std::string Ansi(std::string_view utf8) const {
        auto ansi = Utf8ToCp1252(utf8);
        if (Cp1252ToUtf8(ansi) != utf8)
            Fail("the text is not UTF-8 of Windows-1252 characters");
        return ansi;
    }

    void KeyLine(std::string_view line) {
        line = TrimEnd(line);
        // The length test also keeps size() - 2 below from wrapping around for a lone "[".
        if (line.size() < 2 || line.back() != ']')
            Fail("a key line must end with ']'");
        const auto path = Ansi(line.substr(1, line.size() - 2));
        // The pointer stays valid while later sections add keys, because map entries do not move.
        // A section that occurs twice leads to the same key, and its values are merged.
        FKey = FDocument.CreateKeyEntry(path);
        if (!FKey)
            Fail(KeyPathFault(path));
    }

    // A quoted string starting at `text[pos]`; leaves `pos` after the closing quote.
    std::string QuotedString(std::string_view text, std::size_t& pos) const {
        // Bytes are gathered first and converted at the closing quote, since one character may
        // span several bytes. The input "a\\b" gives a\b.
        std::string utf8;
        for (++pos; pos < text.size(); ++pos) {
            const char c = text[pos];
            if (c == '"') {
                ++pos;
                return Ansi(utf8);
            }
            if (c != '\\') {
                utf8 += c;
                continue;
            }
            if (++pos == text.size())
                break;
            switch (text[pos]) {
            case '\\':
                utf8 += '\\';
                break;
            case '"':
                utf8 += '"';
                break;
            case 'n':
                utf8 += '\n';
                break;
            case 'r':
                utf8 += '\r';
                break;
            default:
                Fail(std::string("unknown escape \\") + text[pos]);
            }
        }
        Fail("a quoted text is not closed");
    }

    void ValueLine(std::string_view line) {
        if (!FKey)
            Fail("a value before the first [key]");
        RegValue value;
        std::size_t pos = 0;
        if (line.front() == '@')
            pos = 1;
        else
            value.Name = QuotedString(line, pos);
        if (pos >= line.size() || line[pos] != '=')
            Fail("expected '=' after the value name");
        auto data = line.substr(pos + 1);
        if (data.starts_with('"')) {
            std::size_t end = 0;
            value.Text = QuotedString(data, end);
            if (!TrimEnd(data.substr(end)).empty())
                Fail("text after the closing quote");
        } else if (data.starts_with("dword:")) {
            value.Kind = RegValueKind::DWord;
            value.DWord = DWord(TrimEnd(data.substr(6)));
        } else if (data.starts_with("hex:")) {
            value.Kind = RegValueKind::Binary;
            value.Bytes = HexBytes(data.substr(4));
        } else {
            // Other export types such as hex(2): end here too, so a file holding them is refused
            // as a whole instead of losing values.
            Fail("the value type is not a text, dword: or hex:");
        }
        // A name repeated in a section replaces the earlier value.
        SetValueIn(*FKey, std::move(value));
    }

    std::uint32_t DWord(std::string_view digits) const {
        // With the length fixed at 8, the shifts below fill the 32 bits exactly. The digits
        // 0000001f end as 1 * 16 + 15 = 31.
        if (digits.size() != 8)
            Fail("a dword needs exactly 8 hex digits");
        std::uint32_t number = 0;
        for (char c : digits) {
            const int digit = HexDigit(c);
            if (digit < 0)
                Fail("a dword needs exactly 8 hex digits");
            number = number << 4 | static_cast<std::uint32_t>(digit);
        }
        return number;
    }

    // Byte pairs separated by commas; a line ending in "\" goes on with the next line.
    std::vector<std::uint8_t> HexBytes(std::string_view text) {
        std::vector<std::uint8_t> bytes;
        while (true) {
            // Blanks go first, so a "\" followed by spaces still continues the line.
            text = TrimEnd(text);
            const bool continued = text.ends_with('\\');
            if (continued)
                text.remove_suffix(1);
            for (std::size_t pos = 0; pos < text.size();) {
                while (pos < text.size() && IsBlank(text[pos]))
                    ++pos;
                if (pos == text.size())
                    break;
                // The length is tested first so that the second digit is not read past the end. A
                // byte split across two lines fails here.
                if (pos + 1 >= text.size() || HexDigit(text[pos]) < 0 || HexDigit(text[pos + 1]) < 0)
                    Fail("binary data needs two hex digits per byte");
                bytes.push_back(
                    static_cast<std::uint8_t>(HexDigit(text[pos]) << 4 | HexDigit(text[pos + 1])));
                pos += 2;
                // A comma or a blank may follow a byte, so "01,ab", "01 ab" and a trailing comma
                // before the continuation are accepted.
                if (pos < text.size() && text[pos] == ',')
                    ++pos;
                else if (pos < text.size() && !IsBlank(text[pos]))
                    Fail("binary data bytes are separated by commas");
            }
            if (!continued)
                return bytes;
            if (AtEnd())
                Fail("binary data continues past the end of the file");
            // Taken here rather than by Run, which would reject a line of bare bytes; the line
            // count goes on, so faults name the continuation line.
            text = NextLine();
        }
    }

    std::string_view FText;
    std::size_t FPos = 0;
    int FLine = 0;
    RegistryDocument FDocument;
    Key* FKey = nullptr; // the section being read, inside FDocument
};

// The parser keeps just a view of the text, which has to outlive it; here the parser is gone when
// the expression ends.
RegistryDocument RegistryDocument::Parse(std::string_view text) {
    return Parser(text).Run();
}

std::string RegistryDocument::Format() const {
    std::string text(Header);
    text += '\n';
    for (const auto& [upper, key] : FKeys) {
        // A root without values is left out because the constructor adds the roots anyway. Other
        // keys are written even when empty, or an empty one without sub-keys would be lost on
        // reading.
        const bool isRoot = key.Path.find('\\') == std::string::npos;
        if (isRoot && key.Values.empty())
            continue;
        // The path goes out unescaped; it can hold no line break, since SplitPath rejects control
        // bytes.
        text += "\n[" + Cp1252ToUtf8(key.Path) + "]\n";
        for (const auto& value : key.Values)
            text += ValueLine(value) + '\n';
    }
    return text;
}

} // namespace platform
