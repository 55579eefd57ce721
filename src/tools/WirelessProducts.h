// The products whose Bluetooth modules the module window programs: the item of the product list selects
// the family of the sequence, the module types, which ports they use and how the Program tab looks.
#pragma once

#include "rtl/Object.h"

#include <array>
#include <cstdint>

enum class TWirelessFamily { Single, BatteryKit, PairedKit, Master };

struct TWirelessProduct {
    const char* Item;
    TWirelessFamily Family;
    int Module1Type; // -1: no module 1
    int Module2Type; // -1: no module 2
    const char* Description;
};

constexpr int WirelessProductCount = 18;
constexpr int WirelessSimulatorItem = 8;
constexpr int WirelessBatteryKitItem = 11;
constexpr int WirelessGenericPairItem = 14;
constexpr int WirelessTesterKitItem = 15;
constexpr int WirelessVersionCheckItem = 17;

extern const std::array<TWirelessProduct, WirelessProductCount> WirelessProducts;

// The two-line note of an item: its description and the equipment it needs.
AnsiString WirelessProductNote(int Item);

// The baud index of an item of the Baud Rate list (0 to 6); false outside it.
bool WirelessBaudOfItem(int Item, std::uint8_t& Index);
