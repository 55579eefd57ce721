// The brand colours by their index.
#include "personalisation/Personalizzazione.h"

namespace {

constexpr TColor clSystemWindow = static_cast<TColor>(0x80000005);

// Index 8 names no colour: the slots jump from index 7 to index 9.
int Slot(Colore Indice) {
    if (Indice >= 1 && Indice <= 7)
        return Indice - 1;
    if (Indice >= 9 && Indice <= 19)
        return Indice - 2;
    return -1;
}

} // namespace

// Used while no brand is selected. The entries stand in slot order, as do NomiColori and a brand's
// Colori, so the three must change together.
const std::array<TColor, NumColoriMarchio> ColoriPredefiniti = {
    static_cast<TColor>(0x8000000F),
    0x000000,
    static_cast<TColor>(0x80000010),
    0xFFFFFF,
    static_cast<TColor>(0x8000000F),
    static_cast<TColor>(0x80000010),
    0x000000,
    0x000000,
    0x000000,
    0xFFFF00,
    0xFFFFFF,
    0x000000,
    0x800000,
    0xFF0000,
    0x0000FF,
    0xFFFFFF,
    0x00FFFF,
    0x0000FF,
};

const std::array<const char*, NumColoriMarchio> NomiColori = {
    "BKGND",     "BKGNDTXT", "TITLEBAR",  "TITLEBARTXT", "BTNON",       "BTNOFF",
    "BTNTXT",    "FTXT",     "WINDBKGND", "WINDNUMBER",  "WINDVERSION", "WINDTITLE",
    "RADIOMENU", "AUTODATA", "COMWIND",   "COMTXT",      "ALLARMWIND",  "ALLARMTXT",
};

// The slot is checked before the brand, so an index without a slot gives the window colour whether
// or not a brand is selected.
TColor TPersonalizzazione::GetColoreMarchio(Colore Indice) const {
    const int S = Slot(Indice);
    if (S < 0)
        return clSystemWindow;
    return MarchioSel ? MarchioSel->Colori[S] : ColoriPredefiniti[S];
}
