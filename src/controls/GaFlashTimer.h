// The installer profile's tick timer: the one thread timer of the program, whose ticks run the dispatcher.
// A second instance is reported and stays inert.
#pragma once

#include "controls/GaLibrary.h"
#include "controls/GaThreadTimer.h"

class TGaFlashTimer : public TGaFlash {
    KV_CLASS(TGaFlashTimer, TGaFlash)
public:
    explicit TGaFlashTimer(TComponent* AOwner);
    ~TGaFlashTimer() override;

    TGaInfo* GaInfo() const { return FGaInfo; }
    void SetGaInfo(TGaInfo*) {}

    // The number of instances in existence.
    static int Count();

private:
    TGaInfo* FGaInfo = nullptr;
};
