// One step of the connection instructions: the number of a picture of the instruction window and the
// English sentence, which the window translates before it shows it.
#pragma once

#include "rtl/Object.h"

struct TInstructionStep {
    int Picture = 0;
    AnsiString Text;
};
