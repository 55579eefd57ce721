// A time of hours, minutes and seconds: a counter's limit or preset value.
#pragma once

#include "framework/Persistent.h"

// Seconds above 59 carry into the minutes, then minutes above 59 into the hours; smaller values, negative
// ones included, stay as they are.
void GaNormaliseTime(int& Hour, int& Min, int& Sec);

class TTimeSetting : public TPersistent {
    KV_CLASS(TTimeSetting, TPersistent)
public:
    int Hour() const { return FHour; }
    void SetHour(int Value) { Store(Value, FMin, FSec); }
    int Min() const { return FMin; }
    void SetMin(int Value) { Store(FHour, Value, FSec); }
    int Sec() const { return FSec; }
    void SetSec(int Value) { Store(FHour, FMin, Value); }

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    void Store(int Hour, int Min, int Sec);

    int FHour = 0;
    int FMin = 0;
    int FSec = 0;
};
