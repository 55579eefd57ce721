/*
 * Holds the fixed table of devices and finds one by name. A row's position is its TToolDevice
 * value, so the rows must stay in the order of that enumeration.
 */
#include "tools/ToolDevices.h"

namespace {

const char* const Expiry = "Expiry Date ( DD / MM / YY ) ";
const char* const Calibration = "Calibration Date ( DD / MM / YY ) ";

} // namespace

// Sized by its rows: a device without its row is an error here, not a row of zeros.
const std::array<TToolDeviceInfo, tdNone> ToolDeviceNames = std::to_array<TToolDeviceInfo>({
    {"KXW-160", true, tlKxwDriver, nullptr, true, true, false, 0, false, Expiry},
    {"ZAQ-270", true, tlZaqDriver, nullptr, true, true, false, 0, false, Expiry},
    {"WKZ-380", false, tlNone, nullptr, true, true, true, 4, true, Expiry},
    {"WKZ-390", false, tlNone, nullptr, true, true, true, 4, true, Expiry},
    {"vuxlEMA-540", true, tlZaqDriver, nullptr, false, false, false, 2, false, Expiry},
    {"vuxlEMA-560", true, tlVuxlemaDriver, "85", false, false, false, 3, false, Expiry},
    {"ZQG-5740", true, tlVuxlemaDriver, "70", false, true, true, 1, false, Calibration},
    {"KH-9400", true, tlMainPort, nullptr, false, true, true, 0, false, Expiry},
    {"PF-9700", true, tlMainPort, nullptr, false, true, true, 3, false, Expiry},
});

// The position of the first row with this name becomes the result. An unknown name yields tdNone,
// which equals the number of rows, so it must not be used as an index into the table.
TToolDevice FindToolDevice(const AnsiString& Name) {
    for (std::size_t i = 0; i < ToolDeviceNames.size(); ++i)
        if (Name == ToolDeviceNames[i].Name)
            return TToolDevice(i);
    return tdNone;
}
