// Runs a test under one profile of the display controls and goes back to the full profile afterwards.
#pragma once

#include "controls/GaProfile.h"

#include <ostream>

namespace kvtest {

class ProfileScope {
public:
    explicit ProfileScope(TGaProfile Profile) { GaSelectProfile(Profile); }
    ~ProfileScope() { GaSelectProfile(TGaProfile::Full); }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
};

inline const char* ProfileName(TGaProfile Profile) {
    return Profile == TGaProfile::Installer ? "installer" : "full";
}

} // namespace kvtest

inline std::ostream& operator<<(std::ostream& Out, TGaProfile Profile) {
    return Out << kvtest::ProfileName(Profile);
}
