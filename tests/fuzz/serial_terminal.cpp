// Feeds arbitrary received bytes to the terminal screen under both emulations and a size taken from the
// input, and checks that the caret and every answer stay within what the screen can be.
#include "ComFunWin/SerialTermScreen.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    TSerialTermScreen screen;
    screen.SetSize(data[0], data[1] & 0x7F);
    if (data[2] & 1)
        screen.SetEscapeCodes(std::make_unique<TEscapeCodesVT52>());
    else
        screen.SetEscapeCodes(std::make_unique<TEscapeCodesVT100>());
    screen.WrapLines = data[2] & 2;
    std::size_t answered = 0;
    screen.OnAnswer = [&](const AnsiString& a) {
        answered += a.size();
    };
    screen.Write(reinterpret_cast<const char*>(data + 3), int(size - 3));
    const bool inside = screen.CaretX() >= 1 && screen.CaretX() <= screen.Columns() && screen.CaretY() >= 1 &&
                        screen.CaretY() <= screen.Rows();
    const bool sized = screen.Columns() >= TSerialTermScreen::MinColumns &&
                       screen.Columns() <= TSerialTermScreen::MaxColumns &&
                       screen.Rows() >= TSerialTermScreen::MinRows &&
                       screen.Rows() <= TSerialTermScreen::MaxRows;
    // Every answer is a short sequence for a query of at least three bytes.
    if (!inside || !sized || answered > 8 * size)
        std::abort();
    return 0;
}
