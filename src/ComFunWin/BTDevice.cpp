/*
 * Holds two tables indexed by module type number and the conversions around them. BTTypeIndexOf
 * turns a key into the number, and BTModuleTypeSetup turns the number into a filled device record.
 * The address functions stand apart from the tables: they convert between six bytes and
 * hexadecimal digits, and share HexDigit for reading.
 */
#include "ComFunWin/BTDevice.h"

#include "rtl/SysUtils.h"

#include <algorithm>

// The position is the type number, so "MODEM" is type 10 and "UNKNOWN" must stay last. A new type
// needs a key here, a row at the same position in TypeRows and higher constants in the header. A
// missing entry would still compile and leave a null key.
const std::array<const char*, BTModuleTypeCount + 1> BTModuleTypeKeys = {
    "PCMASTER",  "PCWKZ380EVO", "PCSLAVE",     "JVK3540",     "R-TOSVA",     "V-ZEY",       "GULVERAT",
    "ZAVNE3500", "QEDO3500",    "ZQB37",       "MODEM",       "JXK",         "QUDA_Folnek", "NK270_S",
    "NK270_M",   "FONOMETRO_S", "FONOMETRO_M", "CONTAGIRI_S", "CONTAGIRI_M", "SLAVE",       "MASTER",
    "WKZ380_S",  "WKZ380_M",    "YQ2394",      "NK160",       "UNKNOWN"};

namespace {

struct TTypeRow {
    std::uint8_t BaudIndex;
    std::uint8_t Role;
    const char* Description;
};

const std::array<TTypeRow, BTModuleTypeCount> TypeRows = {{
    {7, 1, "Modulo PC tipo master"},
    {7, 1, "Modulo PC tipo master"},
    {7, 2, "Modulo PC tipo slave"},
    {7, 2, "Modulo JVK-3540 tipo slave"},
    {BTCustomBaudIndex, 2, "Modulo R-TOSVA tipo slave"},
    {12, 2, "Modulo V-ZEY tipo slave"},
    {12, 2, "Modulo GULVERAT tipo slave"},
    {9, 2, "Modulo ZAVNE-3500 tipo slave"},
    {13, 2, "Modulo QEDO-3500 tipo slave"},
    {7, 2, "Modulo ZQB tipo slave"},
    {10, 2, "Modulo MODEM tipo slave"},
    {7, 2, "Modulo JXK tipo slave"},
    {12, 2, "Modulo JXK tipo slave"},
    {7, 2, "Modulo NK-270 tipo slave"},
    {7, 1, "Modulo NK-270 tipo master"},
    {7, 2, "Modulo BATTERIA FONOMETRO tipo slave"},
    {7, 1, "Modulo BATTERIA FONOMETRO tipo master"},
    {7, 2, "Modulo RPM COUNTER tipo slave"},
    {7, 1, "Modulo RPM COUNTER tipo master"},
    {7, 2, "Modulo WIRELESS per sistema di comunicazione generico tipo slave"},
    {7, 1, "Modulo WIRELESS per sistema di comunicazione generico tipo master"},
    {7, 2, "Modulo WKZ-380 tipo slave"},
    {7, 1, "Modulo WKZ-380 tipo master"},
    {7, 2, "Modulo YQ2394 tipo slave"},
    {7, 2, "Modulo NK-160 tipo slave"},
}};

// Returns -1 for anything else, since 0 is a valid digit value; callers test for a negative
// result.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

int BTTypeIndexOf(const AnsiString& Key) {
    // Both sides are upper-cased because the list itself holds a mixed-case key, "QUDA_Folnek".
    // "modem" therefore gives 10.
    const AnsiString Wanted = UpperCase(Key);
    for (int i = 0; i < BTModuleTypeCount; ++i)
        if (UpperCase(BTModuleTypeKeys[std::size_t(i)]) == Wanted)
            return i;
    return BTUnknownType;
}

TBTDevice BTModuleTypeSetup(int Type, const AnsiString& ServiceName) {
    TBTDevice Device;
    // Tested before the cast to size_t, which would turn a negative type into a huge index. Role
    // keeps its default 0, and the service name passed in is not used.
    if (Type < 0 || Type >= BTModuleTypeCount) {
        Device.LocalName = BTModuleTypeKeys[BTUnknownType];
        Device.BaudIndex = 7;
        Device.Description = "Modulo sconosciuto";
        return Device;
    }
    const TTypeRow& Row = TypeRows[std::size_t(Type)];
    Device.LocalName = BTModuleTypeKeys[std::size_t(Type)];
    Device.ServiceName = ServiceName;
    Device.BaudIndex = Row.BaudIndex;
    Device.Role = Row.Role;
    Device.Description = Row.Description;
    return Device;
}

AnsiString AddressToText(const TBTAddress& Address, bool Colons) {
    static const char Digits[] = "0123456789ABCDEF";
    AnsiString Text;
    for (std::size_t i = 0; i < Address.size(); ++i) {
        // The bytes 00 1A become "00:1A" or "001A". Only the form without colons passes
        // IsAddressText, and TextToAddress would stop at the first colon.
        if (Colons && i > 0)
            Text += ':';
        Text += Digits[Address[i] >> 4];
        Text += Digits[Address[i] & 0x0F];
    }
    return Text;
}

void TextToAddress(const AnsiString& Text, TBTAddress& Address) {
    // The bound requires a complete pair, so "1A2" sets byte 0 to 0x1A and ignores the lone "2".
    for (std::size_t i = 0; i < Address.size() && 2 * i + 1 < Text.size(); ++i) {
        const int High = HexDigit(Text[2 * i]);
        const int Low = HexDigit(Text[2 * i + 1]);
        // Both digits are checked before the byte is stored, so no byte is half written. The
        // caller is not told of an early stop and must check the text with IsAddressText if that
        // matters.
        if (High < 0 || Low < 0)
            return;
        Address[i] = std::uint8_t(High * 16 + Low);
    }
}

bool IsAddressText(const AnsiString& Text) {
    return Text.size() == 12 &&
           std::all_of(Text.begin(), Text.end(), [](char c) { return HexDigit(c) >= 0; });
}
