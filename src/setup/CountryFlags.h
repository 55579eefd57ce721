// The countries that the choice window has a flag button for: where each button sits on its continent's map,
// and the animated flag pictures, maps and icons that the program carries.
#pragma once

#include "rtl/Strings.h"
#include "setup/PaesiLingueProdotti.h"

#include <span>

class TImGIFAnimator;
class TPicture;

struct TCountryPlace {
    const char* Code;
    const char* Button;
    TContinente Continent;
    int Left;
    int Top;
};

// In the order the window's country table lists them.
std::span<const TCountryPlace> CountryPlaces();
// Colombia's buttons: the one flag and the two regional ones.
extern const TCountryPlace ColombiaPlace;
extern const TCountryPlace ColombiaLimvarPlace;
extern const TCountryPlace ColombiaQEZROPlace;

// The flag of a place ("FLAG_IT", "FLAG_CO_L") into the animator; nothing when the program lacks it.
void LoadFlag(TImGIFAnimator* Animator, const AnsiString& ResourceName);
AnsiString FlagResourceName(const TCountryPlace& Place);
// A carried picture ("MAP_EU", "ICON_GEAR") into the picture, as a bitmap when AsBitmap is set (so that its
// pixels can be read or it can be a button's glyph); a missing one leaves the picture empty.
void LoadCarriedPicture(TPicture* Picture, const AnsiString& ResourceName, bool AsBitmap);
