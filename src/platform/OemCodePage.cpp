/*
 * Converts text between an OEM code page and Windows-1252 with two 256-entry tables per page. The
 * tables are built through iconv when a page is first asked for, then kept in a cache shared by
 * all threads under a lock; the conversion itself only reads them.
 */
#include "platform/OemCodePage.h"

#include "rtl/Cp1252.h"

#include <array>
#include <cstdlib>
#include <iconv.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

namespace {

constexpr int kMissing = -1;

// For each byte of one code page the byte of the other, or kMissing.
struct TOemTables {
    std::array<int, 256> ToAnsi{};
    std::array<int, 256> ToOem{};
};

// iconv knows the OEM pages; the Windows-1252 side is the programs' own table. Empty when iconv lacks the
// page.
std::optional<TOemTables> BuildTables(int CodePage) {
    iconv_t cd = iconv_open("UTF-32LE", ("CP" + std::to_string(CodePage)).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    TOemTables tables;
    tables.ToOem.fill(kMissing);
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[4] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = sizeof out;
        // Resets the converter, so that a byte that failed leaves no state behind for the next
        // one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        int ansi = kMissing;
        // Only a byte that fills all four output bytes, one whole UTF-32 code point, counts as
        // converted.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) && outLeft == 0) {
            const char32_t codePoint =
                char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
            ansi = UnicodeToCp1252(codePoint);
        }
        tables.ToAnsi[static_cast<size_t>(b)] = ansi;
        // When several OEM bytes map to the same Windows-1252 byte, the lowest one is kept for the
        // way back.
        if (ansi != kMissing && tables.ToOem[static_cast<size_t>(ansi)] == kMissing)
            tables.ToOem[static_cast<size_t>(ansi)] = b;
    }
    iconv_close(cd);
    return tables;
}

const TOemTables* TablesOf(int CodePage) {
    static std::mutex guard;
    static std::map<int, std::optional<TOemTables>> cache;
    const std::lock_guard lock(guard);
    auto it = cache.find(CodePage);
    // A page iconv lacks is cached too, as an empty entry, and not tried again. Entries are never
    // erased and map nodes do not move, so the returned pointer stays valid after the lock is
    // released.
    if (it == cache.end())
        it = cache.emplace(CodePage, BuildTables(CodePage)).first;
    return it->second ? &*it->second : nullptr;
}

bool Translate(AnsiString& Text, const std::array<int, 256>& Table) {
    bool exact = true;
    for (char& c : Text) {
        // Without the cast a signed char of 0x80 or above would give an index outside the table.
        const int to = Table[static_cast<unsigned char>(c)];
        exact = exact && to != kMissing;
        c = to == kMissing ? '?' : static_cast<char>(to);
    }
    return exact;
}

} // namespace

int OemCodePage() {
    const char* lang = std::getenv("LANG");
    const std::string name = lang ? lang : "";
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos)
        return 437;
    // "en_US.UTF-8" gives 437 and "it_IT.UTF-8" gives 850.
    return name.compare(underscore + 1, 2, "US") == 0 ? 437 : 850;
}

bool OemToAnsi(AnsiString& Text, int CodePage) {
    const TOemTables* tables = TablesOf(CodePage);
    return tables ? Translate(Text, tables->ToAnsi) : true;
}

bool AnsiToOem(AnsiString& Text, int CodePage) {
    const TOemTables* tables = TablesOf(CodePage);
    return tables ? Translate(Text, tables->ToOem) : true;
}

} // namespace platform
