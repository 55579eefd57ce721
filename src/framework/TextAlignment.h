// A control's text alignment as the DrawText format bit, for the controls and whatever draws their text.
#pragma once

#include "framework/Canvas.h"
#include "framework/Controls.h"

#include <cstdint>

inline uint32_t DrawTextAlignment(TAlignment Alignment) {
    switch (Alignment) {
    case taLeftJustify:
        return DT_LEFT;
    case taRightJustify:
        return DT_RIGHT;
    case taCenter:
        return DT_CENTER;
    }
    return DT_LEFT;
}
