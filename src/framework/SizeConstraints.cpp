/*
 * Stores size limits in pairs, one pair for each direction, and fits a given size into them. The
 * four setters go through SetLimit, which keeps the opposite limit consistent and raises OnChange
 * when the value differs.
 */
#include "framework/SizeConstraints.h"

#include <algorithm>

KV_PUBLISHED(TSizeConstraints) {
    KV_PROPERTY(MaxHeight).Default(0);
    KV_PROPERTY(MaxWidth).Default(0);
    KV_PROPERTY(MinHeight).Default(0);
    KV_PROPERTY(MinWidth).Default(0);
}

void TSizeConstraints::SetLimit(int& Limit, int Value, int& Other, bool IsMax) {
    Value = std::max(Value, 0);
    if (Value == Limit)
        return;
    Limit = Value;
    // A limit of 0 on either side means there is nothing to conflict with. With a minimum of 100,
    // a new maximum of 80 sets both to 80.
    if (Value > 0 && Other > 0 && (IsMax ? Value < Other : Value > Other))
        Other = Value;
    if (OnChange)
        OnChange(this);
}

void TSizeConstraints::SetMaxHeight(int Value) {
    SetLimit(FMaxHeight, Value, FMinHeight, true);
}

void TSizeConstraints::SetMaxWidth(int Value) {
    SetLimit(FMaxWidth, Value, FMinWidth, true);
}

void TSizeConstraints::SetMinHeight(int Value) {
    SetLimit(FMinHeight, Value, FMaxHeight, false);
}

void TSizeConstraints::SetMinWidth(int Value) {
    SetLimit(FMinWidth, Value, FMaxWidth, false);
}

void TSizeConstraints::Assign(TPersistent* Source) {
    auto* Other = dynamic_cast<TSizeConstraints*>(Source);
    if (Other == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    FMaxHeight = Other->FMaxHeight;
    FMaxWidth = Other->FMaxWidth;
    FMinHeight = Other->FMinHeight;
    FMinWidth = Other->FMinWidth;
    if (OnChange)
        OnChange(this);
}

void TSizeConstraints::Constrain(int& Width, int& Height) const {
    if (FMaxWidth > 0)
        Width = std::min(Width, FMaxWidth);
    if (FMaxHeight > 0)
        Height = std::min(Height, FMaxHeight);
    // The minimum is applied last, so it has the final word; 0 merely lifts negative sizes to 0.
    Width = std::max(Width, FMinWidth);
    Height = std::max(Height, FMinHeight);
}
