// The smallest and largest size a control may take; 0 sets no limit.
#pragma once

#include "framework/Persistent.h"

class TSizeConstraints : public TPersistent {
    KV_CLASS(TSizeConstraints, TPersistent)
public:
    TSizeConstraints() = default;

    int MaxHeight() const { return FMaxHeight; }
    int MaxWidth() const { return FMaxWidth; }
    int MinHeight() const { return FMinHeight; }
    int MinWidth() const { return FMinWidth; }
    // A maximum below the minimum lowers the minimum to it, a minimum above the maximum raises the maximum;
    // negative values count as 0.
    void SetMaxHeight(int Value);
    void SetMaxWidth(int Value);
    void SetMinHeight(int Value);
    void SetMinWidth(int Value);

    void Assign(TPersistent* Source) override;
    // Brings Width and Height within the limits.
    void Constrain(int& Width, int& Height) const;

    TNotifyEvent OnChange;

private:
    void SetLimit(int& Limit, int Value, int& Other, bool IsMax);

    int FMaxHeight = 0;
    int FMaxWidth = 0;
    int FMinHeight = 0;
    int FMinWidth = 0;
};
