/*
 * Carries excess seconds and minutes upward whenever a time is set or copied.
 */
#include "controls/GaTimeSetting.h"

#include "controls/GaRound.h"

// 1:59:125 becomes 1:61:5 and then 2:1:5. The sums are made in 64 bits and clamped, so a carry
// cannot overflow.
void GaNormaliseTime(int& Hour, int& Min, int& Sec) {
    if (Sec > 59) {
        Min = GaClampToInt(int64_t(Min) + Sec / 60);
        Sec %= 60;
    }
    if (Min > 59) {
        Hour = GaClampToInt(int64_t(Hour) + Min / 60);
        Min %= 60;
    }
}

void TTimeSetting::Store(int Hour, int Min, int Sec) {
    GaNormaliseTime(Hour, Min, Sec);
    FHour = Hour;
    FMin = Min;
    FSec = Sec;
}

void TTimeSetting::AssignTo(TPersistent* Dest) {
    auto* Target = dynamic_cast<TTimeSetting*>(Dest);
    if (!Target)
        return TPersistent::AssignTo(Dest);
    Target->Store(FHour, FMin, FSec);
}

KV_PUBLISHED(TTimeSetting) {
    KV_PROPERTY(Hour);
    KV_PROPERTY(Min);
    KV_PROPERTY(Sec);
}
