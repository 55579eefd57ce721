/*
 * Answers questions about a device from constant tables keyed by its code. FindDevice yields the
 * row that BaudPresetFor and ProductKeyFor then work on, while KernelFor searches a table of its
 * own by the same code. Codes are compared whole and punctuation counts: "ZAQ-270" and "ZAQ_270"
 * are separate devices with different presets and kernels. The pointers handed out lead into the
 * tables, so callers must not free them.
 */
#include "programming/DeviceTable.h"

#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"

namespace {

// clang-format off
const TDeviceRow Devices[] = {
    // code            product key      alternative  restr. preset    locked changeable fixed-baud locks
    {"9400",           "KH-9400",       nullptr,     false, bi115200, true,  false, false},
    {"9500",           "KH-9500",       nullptr,     false, bi115200, true,  false, false},
    {"9700",           "PF-9700",       nullptr,     false, bi115200, true,  false, false},
    {"vuxlEMA-560",    "vuxlEMA-560",   nullptr,     false, bi115200, true,  false, false},
    {"JX3500",         "JX-3500",       nullptr,     true,  bi115200, true,  true,  false},
    {"ZAQ-5300",       "ZAQ5300",       nullptr,     true,  bi115200, true,  true,  false},
    {"3860",           "OZ0008",        nullptr,     false, bi57600,  false, true,  true},
    {"JX-4600",        "JX-4600",       nullptr,     true,  bi57600,  false, true,  true},
    {"JX4600",         "JX-4600",       nullptr,     true,  bi115200, true,  false, false},
    {"JX--4600",       "JX-4600",       nullptr,     true,  bi57600,  false, true,  true},
    {"3185",           "VAMKZey",       "V-ZEY",     false, bi57600,  false, true,  true},
    {"WKZ-380",        "WKZ-380",       nullptr,     false, bi38400,  true,  false, false},
    {"ZAQ-270",        "ZAQ-270",       "ZAQ-3520",  false, bi38400,  true,  false, false},
    {"KXW-160",        "KXW-160",       "KXW-3530",  false, bi38400,  true,  false, false},
    {"WKZ-390",        "WKZ-390",       nullptr,     false, bi38400,  true,  false, false},
    {"ZQG-5740",       "ZQG-5740",      nullptr,     false, bi38400,  true,  false, false},
    {"ZQG-5740/Rx",    "ZQG-5740/Rx",   nullptr,     false, bi38400,  true,  false, false},
    {"vuxlEMA-540",    "vuxlEMA-540",   nullptr,     false, bi38400,  true,  false, false},
    {"ZAQ_270",        "ZAQ-270",       "ZAQ-3520",  false, bi9600,   true,  false, false},
    {"vuxlEMA-640",    "vuxlEMA-640",   nullptr,     false, bi57600,  true,  false, false},
    {"vuxlEMA-640/S",  "vuxlEMA-640/S", nullptr,     false, bi57600,  true,  false, false},
    {"vuxlEMA-590",    "vuxlEMA-590",   nullptr,     false, bi57600,  true,  false, false},
    {"ZWJ-650",        "ZWJ-650",       nullptr,     false, bi57600,  true,  false, false},
    {"Compact-Flash",  "Compact-Flash", nullptr,     false, bi115200, true,  false, false},
    // "" : the product follows the file name (FileNameProducts).
    {"vuxlEMA",        "",              nullptr,     false, bi115200, true,  false, false},
    {"vuxlEMA--590",   "vuxlEMA-590",   nullptr,     false, bi57600,  false, true,  false},
    {"YQ-2189-02",     "YQ-2189-02",    nullptr,     false, bi38400,  true,  false, false},
    {"KOJV",           nullptr,         nullptr,     false, bi9600,   true,  false, false},
    {"WUNT-380",       nullptr,         nullptr,     false, bi38400,  true,  false, false},
    {"ZAVNE",          nullptr,         nullptr,     false, bi38400,  true,  false, false},
    {"ZAVNE-9400",     nullptr,         nullptr,     true,  bi57600,  false, true,  false},
    {"ZAVNE9400",      nullptr,         nullptr,     true,  bi115200, true,  false, false},
    {"ZAVNE-6200",     nullptr,         nullptr,     false, bi38400,  true,  false, false},
    {"KXW_160",        "KXW-160",       "KXW-3530",  false, bi9600,   true,  false, false},
    {"ZAQ--270",       "ZAQ-270",       "ZAQ-3520",  false, bi38400,  true,  false, false},
    {"ZAQ__270",       "ZAQ-270",       "ZAQ-3520",  false, bi9600,   true,  false, false},
};

struct TKernelRow {
    const char* Code;
    TKernelChoice Kernel;
};

// The rate here is independent of the device's preset: "ZQG-5740" is preset to bi38400 but its
// kernel row says bi9600. Two rows hold -1 instead of a bi constant, so the value needs a check
// before it is used as one.
const TKernelRow Kernels[] = {
    {"9400", {"ZELB9400.dll", bi115200}},        {"9500", {"ZELB9400.dll", bi115200}},
    {"9700", {"ZELB9400.dll", bi115200}},        {"vuxlEMA-560", {"ZELB9400.dll", bi115200}},
    {"WKZ-380", {"ZELBK380.dll", bi38400}},      {"ZAQ-270", {"ZELBK380.dll", bi38400}},
    {"KXW-160", {"ZELBK380.dll", bi38400}},      {"vuxlEMA", {"ZELBK380.dll", bi38400}},
    {"vuxlEMA-540", {"ZELBK380.dll", bi38400}},  {"ZAQ_270", {"WOTNK380.dll", bi9600}},
    {"WKZ-390", {"ZELB5183.dll", bi38400}},      {"ZQG-5740", {"ZELB4926.dll", bi9600}},
    {"ZQG-5740/Rx", {"ZELB4926.dll", bi9600}},   {"YQ-2189-02", {"ZELB5183.dll", bi38400}},
    {"KOJV", {"ZLB5183B.dll", bi9600}},          {"KXW_160", {"ZLB58_46.dll", bi9600}},
    {"ZAQ__270", {"ZLB58_46.dll", bi9600}},      {"WUNT-380", {"ZLB71538.DLL", bi38400}},
    {"ZAVNE", {"ZLB71538.DLL", bi38400}},        {"ZAVNE-6200", {"ZLB71538.DLL", bi38400}},
    {"ZAVNE-9400", {"ZLB71538.DLL", -1}},        {"ZAVNE9400", {"ZLB71538.DLL", -1}},
    {"ZAQ--270", {"ZLB4926B.dll", bi9600}},
};
// clang-format on

// "vuxlEMA" files are told apart by their names.
const struct {
    // Compared with exactly six upper-cased characters, so an entry of another length or with
    // small letters would never match.
    const char* NamePrefix;
    const char* ProductKey;
} FileNameProducts[] = {{"QV0730", "Pektrun-730"}, {"QV0640", "vuxlEMA-640"}};

} // namespace

const TDeviceRow* FindDevice(const AnsiString& code) {
    // The first match wins, so a second row with the same code would never be reached.
    for (const TDeviceRow& row : Devices)
        if (code == row.Code)
            return &row;
    return nullptr;
}

// The flag changes the lock, not the rate. "3860" normally gives bi57600, unlocked and changeable;
// with the flag it gives bi57600, locked and not changeable. "9400" keeps bi115200 either way. A
// row that sets FixedBaudLocks must therefore have bi57600 as its preset already.
TBaudPreset BaudPresetFor(const TDeviceRow& row, bool fixedBaud57600) {
    if (fixedBaud57600 && row.FixedBaudLocks)
        return {row.Preset, true, false};
    return {row.Preset, row.Locked, row.Changeable};
}

AnsiString ProductKeyFor(const TDeviceRow& row, const AnsiString& proPath) {
    // Has to come before the next test, which reads the key's first character.
    if (!row.ProductKey)
        return AnsiString();
    if (*row.ProductKey)
        return row.ProductKey;
    // Only the file name counts, not its folder, and case does not matter: "qv0730a.pro" is cut to
    // "qv0730", becomes "QV0730" and gives "Pektrun-730". A name shorter than six characters is
    // taken whole and matches nothing.
    const AnsiString prefix = UpperCase(ExtractFileName(proPath).substr(0, 6));
    for (const auto& entry : FileNameProducts)
        if (prefix == entry.NamePrefix)
            return entry.ProductKey;
    // An unrecognised file name gives the same empty result as a row without a key, so the caller
    // cannot tell the two apart.
    return AnsiString();
}

const TKernelChoice* KernelFor(const AnsiString& code) {
    for (const TKernelRow& row : Kernels)
        if (code == row.Code)
            return &row.Kernel;
    // Null does not mean an unknown device: "3860" and "Compact-Flash", among others, have a row
    // in Devices but none in Kernels.
    return nullptr;
}
