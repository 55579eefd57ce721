// The devices that the program programs, found by the device code of a firmware file's first section, with
// the product entries that show them and the baud rate they start with; and the boot kernel each one needs.
#pragma once

#include "rtl/Object.h"

// Items of the baud rate choice.
enum TBaudItem : int { bi9600 = 0, bi19200 = 1, bi38400 = 2, bi57600 = 3, bi115200 = 4 };

struct TDeviceRow {
    const char* Code;
    const char* ProductKey;     // nullptr: the device has no product entry
    const char* AlternativeKey; // tried when the product key has no entry; nullptr: none
    bool Restricted;            // programmed only where restricted devices are enabled
    TBaudItem Preset;
    bool Locked;         // the baud choice is disabled after loading
    bool Changeable;     // the baud choice may be enabled again after a run
    bool FixedBaudLocks; // with the fixed-baud option the choice is locked and not changeable
};

struct TBaudPreset {
    TBaudItem Item;
    bool Locked;
    bool Changeable;
};

// The row of a device code, compared exactly (case counts); nullptr for an unknown device.
const TDeviceRow* FindDevice(const AnsiString& code);

TBaudPreset BaudPresetFor(const TDeviceRow& row, bool fixedBaud57600);

// The product key of a row. The "vuxlEMA" row takes it from the first six letters of the firmware file's
// name, compared without case; an empty text means no product entry.
AnsiString ProductKeyFor(const TDeviceRow& row, const AnsiString& proPath);

struct TKernelChoice {
    const char* File;
    int Item; // the baud item of the run; -1 keeps the selection
};

// The boot kernel of a device code; nullptr when the device needs none.
const TKernelChoice* KernelFor(const AnsiString& code);
