// Framework-internal: a control's text alignment as the DrawText format bit.
#pragma once

#include "framework/Canvas.h"
#include "framework/Controls.h"

#include <cstdint>

inline uint32_t DrawTextAlignment(TAlignment Alignment) {
    static constexpr uint32_t Formats[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    return Formats[Alignment];
}
