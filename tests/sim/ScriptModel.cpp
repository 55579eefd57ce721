/*
 * Answers incoming bytes by a list of pattern and reply rules. The constructor reads one rule from
 * each script line through ParseBytes; Receive looks for the patterns in FPending, which keeps
 * unmatched bytes between calls, so a pattern may arrive in pieces. Rules are not used up and can
 * match again.
 */
#include "sim/ScriptModel.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace kvsim {

namespace {

// Bytes kept while no pattern matches; older ones can no longer start a match that anyone waits for.
constexpr std::size_t PendingLimit = 4096;

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Parses one side of a rule; false when it is malformed.
bool ParseBytes(const std::string& text, std::string& out) {
    // Hex pairs and quoted text may be mixed: 02 "OK\r" gives the four bytes 0x02, O, K and 0x0D.
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '"') {
            for (++i;; ++i) {
                // Text that ends before the closing quote is malformed.
                if (i >= text.size())
                    return false;
                if (text[i] == '"')
                    break;
                if (text[i] != '\\') {
                    out += text[i];
                    continue;
                }
                if (++i >= text.size())
                    return false;
                switch (text[i]) {
                case 'r':
                    out += '\r';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '"':
                    out += '"';
                    break;
                case 'x': {
                    // Exactly two digits belong to the escape: \x0D5 is the byte 0x0D followed by
                    // the character 5.
                    if (i + 2 >= text.size() || HexDigit(text[i + 1]) < 0 || HexDigit(text[i + 2]) < 0)
                        return false;
                    out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
                    i += 2;
                    break;
                }
                default:
                    return false;
                }
            }
            ++i;
        } else {
            if (i + 1 >= text.size() || HexDigit(text[i]) < 0 || HexDigit(text[i + 1]) < 0)
                return false;
            // A bare pair must end at a space or the end of the text, so 0D0A is refused and 0D 0A
            // taken.
            if (i + 2 < text.size() && !std::isspace(static_cast<unsigned char>(text[i + 2])))
                return false;
            out += char(HexDigit(text[i]) * 16 + HexDigit(text[i + 1]));
            i += 2;
        }
    }
    return true;
}

} // namespace

ScriptModel::ScriptModel(const std::string& script) {
    std::istringstream lines(script);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Counting \r as blank lets empty lines of a CRLF script pass.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // The first arrow splits the line, even within quotes; a pattern that holds one has to
        // write it with \x escapes.
        const auto arrow = line.find("=>");
        Rule rule;
        // An empty pattern would match at 0 and erase nothing, so Receive would never leave its
        // loop. An empty reply is allowed and takes the bytes silently.
        if (arrow == std::string::npos || !ParseBytes(line.substr(0, arrow), rule.Pattern) ||
            !ParseBytes(line.substr(arrow + 2), rule.Reply) || rule.Pattern.empty())
            throw std::runtime_error("script line " + std::to_string(number) + ": expected pattern => reply");
        FRules.push_back(rule);
    }
}

ScriptModel ScriptModel::FromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << file.rdbuf();
    return ScriptModel(text.str());
}

std::string ScriptModel::Receive(const std::string& bytes) {
    FPending += bytes;
    std::string reply;
    for (;;) {
        std::size_t best = std::string::npos;
        const Rule* match = nullptr;
        for (const auto& rule : FRules) {
            const auto at = FPending.find(rule.Pattern);
            // The earliest match wins, and at the same place the rule listed first: with AB before
            // ABC, the bytes ABC match AB and leave C pending. A pattern not found gives npos,
            // which is never less than best.
            if (at < best) {
                best = at;
                match = &rule;
            }
        }
        if (!match)
            break;
        reply += match->Reply;
        // Bytes ahead of the match go too, so no later pattern can use them.
        FPending.erase(0, best + match->Pattern.size());
    }
    if (FPending.size() > PendingLimit)
        FPending.erase(0, FPending.size() - PendingLimit);
    return reply;
}

} // namespace kvsim
