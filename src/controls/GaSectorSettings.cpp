/*
 * Finds the colour for a display position and publishes the sector properties. The lookup reads
 * the same array the setters write, so a changed bound counts from the next call.
 */
#include "controls/GaSectorSettings.h"

bool TSectorSettings::CheckSectorColor(int PPT, TColor& Color) const {
    // Array order settles overlaps: with bounds 0..400 and 334..666, a PPT of 350 gets the colour
    // of sector 1.
    for (const TSector& S : FSectors)
        if (S.Contains(PPT)) {
            Color = S.Color;
            return true;
        }
    return false;
}

void TSectorSettings::AssignTo(TPersistent* Dest) {
    auto* Target = dynamic_cast<TSectorSettings*>(Dest);
    if (!Target)
        return TGaPersistent::AssignTo(Dest);
    Target->SetSector1Color(Sector1Color());
    Target->SetSector2Color(Sector2Color());
    Target->SetSector3Color(Sector3Color());
    Target->SetSector1From(Sector1From());
    Target->SetSector2From(Sector2From());
    Target->SetSector3From(Sector3From());
    Target->SetSector1To(Sector1To());
    Target->SetSector2To(Sector2To());
    Target->SetSector3To(Sector3To());
}

// These defaults repeat the initial values of FSectors in the header, so change both together.
KV_PUBLISHED(TSectorSettings) {
    KV_PROPERTY(Sector1Color).Default(clYellow);
    KV_PROPERTY(Sector2Color).Default(clGreen);
    KV_PROPERTY(Sector3Color).Default(clRed);
    KV_PROPERTY(Sector1From).Default(0);
    KV_PROPERTY(Sector2From).Default(334);
    KV_PROPERTY(Sector3From).Default(667);
    KV_PROPERTY(Sector1To).Default(333);
    KV_PROPERTY(Sector2To).Default(666);
    KV_PROPERTY(Sector3To).Default(1000);
    KV_PROPERTY(Offset);
    KV_PROPERTY(WidthOffset);
}
