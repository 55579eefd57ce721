/*
 * Stamps each newly set minimum or maximum with the current time.
 */
#include "controls/GaMinMax.h"

// Now is read once so both stamps start equal; this needs FMaxDateTime declared before
// FMinDateTime, as members initialise in declaration order.
TMinMax::TMinMax() : FMaxDateTime(Now()), FMinDateTime(FMaxDateTime) {}

void TMinMax::SetMax(float Value) {
    FMax = Value;
    FMaxDateTime = Now();
}

void TMinMax::SetMin(float Value) {
    FMin = Value;
    FMinDateTime = Now();
}

KV_PUBLISHED(TMinMax) {
    KV_PROPERTY(Max).Stored(false);
    KV_PROPERTY(MaxDateTime).Stored(false);
    KV_PROPERTY(Min).Stored(false);
    KV_PROPERTY(MinDateTime).Stored(false);
    KV_PROPERTY(MaxColor).Default(clAqua);
    KV_PROPERTY(MinColor).Default(clAqua);
    KV_PROPERTY(UseSectorCol).Default(true);
    KV_PROPERTY(MinVisible).Default(true);
    KV_PROPERTY(MaxVisible).Default(true);
}
