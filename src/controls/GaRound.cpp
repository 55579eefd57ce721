/*
 * Brings 64-bit integers and doubles into the 32-bit range, saturating at its ends.
 */
#include "controls/GaRound.h"

#include <cmath>
#include <limits>

int32_t GaClampToInt(int64_t Value) {
    if (Value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (Value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(Value);
}

int32_t GaRound(double Value) {
    // NaN has no nearest integer and gives 0; 2.5 gives 2 and 3.5 gives 4.
    if (std::isnan(Value))
        return 0;
    const double Rounded = std::nearbyint(Value); // the default rounding mode: halves to even
    // Checked before the cast, since converting a double beyond the int range is undefined.
    if (Rounded >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (Rounded <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(Rounded);
}
