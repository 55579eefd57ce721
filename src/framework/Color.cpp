#include "framework/Color.h"

#include <array>

namespace {

// The classic desktop scheme, by system colour index.
constexpr std::array<TColor, 25> SchemeColors = {
    clSilver,           // scroll bar
    clTeal,             // desktop background
    clNavy,             // active caption
    clGray,             // inactive caption
    clSilver,           // menu
    clWhite,            // window
    clBlack,            // window frame
    clBlack,            // menu text
    clBlack,            // window text
    clWhite,            // caption text
    clSilver,           // active border
    clSilver,           // inactive border
    clGray,             // application workspace
    clNavy,             // highlight
    clWhite,            // highlight text
    clSilver,           // button face
    clGray,             // button shadow
    clGray,             // grey text
    clBlack,            // button text
    clSilver,           // inactive caption text
    clWhite,            // button highlight
    clBlack,            // 3D dark shadow
    clSilver,           // 3D light
    clBlack,            // tooltip text
    RGB(255, 255, 225), // tooltip background
};

} // namespace

TColor ColorToRGB(TColor Color) {
    if (Color >= 0)
        return Color;
    const uint32_t Index = uint32_t(Color) & 0xFF;
    if ((uint32_t(Color) & 0x7FFFFF00u) != 0 || Index >= SchemeColors.size())
        return clBlack;
    return SchemeColors[Index];
}
