/*
 * Holds the program-wide profile in an atomic, emptying the tick dispatcher before each switch.
 */
#include "controls/GaProfile.h"

#include "controls/GaFlash.h"

#include <atomic>

namespace {
std::atomic<TGaProfile> Selected{TGaProfile::Full};
}

void GaSelectProfile(TGaProfile Profile) {
    GaFlashReset();
    Selected = Profile;
}

TGaProfile GaProfile() {
    return Selected;
}
