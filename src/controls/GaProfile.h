// The two builds of the instrument library in one code base. A program selects its profile once at start,
// before it creates any library control: the programming utility runs the full profile (the default), the
// installer the installer profile, which drives its ticks from a thread timer and differs in a few settings
// and control bases.
#pragma once

enum class TGaProfile { Full, Installer };

// Selecting a profile drops whatever the tick dispatcher holds, so it is meant for start-up (and for tests
// that run both profiles).
void GaSelectProfile(TGaProfile Profile);
TGaProfile GaProfile();
inline bool GaInstallerBuild() {
    return GaProfile() == TGaProfile::Installer;
}
