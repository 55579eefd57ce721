// A check box's state as the framework names it and as Qt does.
#pragma once

#include "framework/StdCtrls.h"

#include <Qt>

inline TCheckBoxState CheckBoxStateOf(Qt::CheckState State) {
    switch (State) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    case Qt::Unchecked:
        break;
    }
    return cbUnchecked;
}

inline Qt::CheckState QtCheckState(TCheckBoxState State) {
    switch (State) {
    case cbChecked:
        return Qt::Checked;
    case cbGrayed:
        return Qt::PartiallyChecked;
    case cbUnchecked:
        break;
    }
    return Qt::Unchecked;
}
