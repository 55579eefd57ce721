/*
 * True only with a brand selected; its Id must match exactly, the setup's name in any letter case.
 */
#include "setup/SiblingSetup.h"

#include "rtl/SysUtils.h"

bool IsWuskSiblingSetup(const TPersonalizzazione& Pers) {
    return Pers.MarchioSel && Pers.MarchioSel->Id == "WUSK" && UpperCase(Pers.Setup.Nome) == "VUXLEMA-910";
}
