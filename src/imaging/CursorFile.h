// Icon and cursor files (resource types 1 and 2) as framework icons, with the hot spot and colour depth that
// their directory tells.
#pragma once

#include "framework/Icon.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct TCursorFile {
    std::unique_ptr<TIcon> Icon;
    // A cursor's hot spot from its directory; an icon's is its centre.
    TPoint HotSpot;
    bool IsIcon = false;
    // The largest colour count of its images: 2, 16 or 256 for 1, 4 or 8 bits per pixel, else 0.
    uint16_t ColorCount = 0;
};

// Nothing (a null icon) for data that is neither an icon nor a cursor file the icon class accepts.
TCursorFile ReadCursorFile(const uint8_t* Data, size_t Size);
