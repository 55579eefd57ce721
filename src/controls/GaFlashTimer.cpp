/*
 * Counts the instances in existence and connects the tick to GaFlash only for one created while no
 * other exists.
 */
#include "controls/GaFlashTimer.h"

#include "controls/GaFlash.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"

namespace {
int Instances = 0;
}

// The count rises while the base's argument is evaluated, so the body already sees this instance
// included.
TGaFlashTimer::TGaFlashTimer(TComponent* AOwner) : TGaFlash((++Instances, AOwner)) {
    if (Instances == 1) {
        FGaInfo = LoadGaugeInfo();
        SetOnTimer([](TObject*) { GaFlash(); });
    } else if (Application) {
        Application->MessageBox("Only one TGaFlashTimer per Application!\rRemove it...", "Error Message",
                                MB_OK);
    }
}

TGaFlashTimer::~TGaFlashTimer() {
    --Instances;
}

int TGaFlashTimer::Count() {
    return Instances;
}

KV_PUBLISHED(TGaFlashTimer) {
    KV_PROPERTY(GaInfo).Stored(false);
}
