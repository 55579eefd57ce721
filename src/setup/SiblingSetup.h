// The sibling program's own setup (brand WUSK, setup "VUXLEMA-910"), which installs into its proposed folder
// without a question.
#pragma once

#include "personalisation/Personalizzazione.h"

bool IsWuskSiblingSetup(const TPersonalizzazione& Pers);
