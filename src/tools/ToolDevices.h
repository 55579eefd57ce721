// The instruments the device data tool reaches, in the order of its device table, and what each offers:
// which groups of the window it uses, how it is reached, and the caption of its date group.
#pragma once

#include "rtl/Object.h"

#include <array>

enum TToolDevice : int {
    tdKxw160,
    tdZaq270,
    tdWkz380,
    tdWkz390,
    tdVuxlema540,
    tdVuxlema560,
    tdZqg5740,
    tdKh9400,
    tdPf9700,
    tdNone,
};

enum TToolLink {
    tlNone,
    tlKxwDriver,
    tlZaqDriver,
    tlVuxlemaDriver,
    tlMainPort,
};

// Customer group: 0 off, 1 examiner only, 2 and 3 examiner and the five rows, 4 off with the others edit
// only.
struct TToolDeviceInfo {
    const char* Name;
    bool Listed; // the testers are added only by the firmware stamping
    TToolLink Link;
    const char* VuxlemaAddress;
    bool Address;
    bool Serial;
    bool Date;
    int CustomerMode;
    bool EditOnly;
    const char* DateCaption;
};

extern const std::array<TToolDeviceInfo, tdNone> ToolDeviceNames;

// The device of that name (exact comparison), tdNone for any other.
TToolDevice FindToolDevice(const AnsiString& Name);
