#include "framework/QtText.h"

#include <array>

namespace {

// 0x80..0x9F; the five bytes without a character map to the C1 controls of the same value, so all 256 bytes
// stay distinct.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString AnsiToQString(const AnsiString& Text) {
    QString Result;
    Result.reserve(qsizetype(Text.size()));
    for (unsigned char Byte : Text)
        Result.append(QChar(Byte >= 0x80 && Byte < 0xA0 ? HighControls[Byte - 0x80] : char16_t(Byte)));
    return Result;
}
