// What the Bluetooth module drivers know of one module, the module types the workshop programs, and the
// conversions between a module address's six bytes and its text.
#pragma once

#include "rtl/Object.h"

#include <array>
#include <cstdint>

using TBTAddress = std::array<std::uint8_t, 6>;

struct TBTDevice {
    AnsiString LocalName;
    AnsiString ServiceName;
    AnsiString Version;
    std::uint8_t BaudIndex = 13; // TBaudRate index; 14 stands for the modules' custom 125000 baud
    std::uint8_t Role = 0;       // 0 unknown, 1 master, 2 slave
    AnsiString LocalAddress = "000000000000";
    AnsiString AuxAddress = "000000000000";
    AnsiString RemoteAddress = "000000000000";
    TBTAddress LocalAddressBytes{};
    TBTAddress AuxAddressBytes{};
    TBTAddress RemoteAddressBytes{};
    AnsiString Description;
};

// The baud index of the modules' 125000 baud, set on the port as brCustom.
constexpr std::uint8_t BTCustomBaudIndex = 14;
constexpr std::int32_t BTCustomBaudRate = 125000;
// The configuration baud index that means "not set".
constexpr std::uint8_t BTConfigBaudUnset = 15;

// Module types 0 to 24 index the keys; 25 is "UNKNOWN".
constexpr int BTModuleTypeCount = 25;
constexpr int BTUnknownType = 25;
extern const std::array<const char*, BTModuleTypeCount + 1> BTModuleTypeKeys;
// The index of the key, compared without regard to case; 25 for a key not in the list.
int BTTypeIndexOf(const AnsiString& Key);
// The setup of a module type: LocalName (the key), ServiceName, BaudIndex, Role and Description; a type
// outside 0..24 gives the unknown module without a service name.
TBTDevice BTModuleTypeSetup(int Type, const AnsiString& ServiceName);

// Each byte as two upper-case hexadecimal digits, with ":" between the pairs when asked.
AnsiString AddressToText(const TBTAddress& Address, bool Colons);
// Reads hexadecimal digit pairs (either case) into Address, first pair first; stops at the first pair that
// is not two digits, leaving the remaining bytes as they were.
void TextToAddress(const AnsiString& Text, TBTAddress& Address);
// Exactly twelve hexadecimal digits: the only address text the drivers put into a command.
bool IsAddressText(const AnsiString& Text);
