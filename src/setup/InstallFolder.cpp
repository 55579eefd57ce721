/*
 * Builds the path from the install root, the brand and the selected product's label, and returns
 * it with a trailing delimiter.
 */
#include "setup/InstallFolder.h"

#include "rtl/SysUtils.h"
#include "setup/SiblingSetup.h"
#include "utilfunctions/FolderUtils.h"

AnsiString ProposedInstallFolder(const TPersonalizzazione& Pers) {
    const AnsiString Drive = GetInstallRoot() + PathDelim;
    const AnsiString Brand = Pers.MarchioSel ? Pers.MarchioSel->Id : AnsiString();
    const AnsiString Label = Pers.ProdottoMarchioSel ? Pers.ProdottoMarchioSel->Etichetta : AnsiString();
    const AnsiString BrandFolder = RemoveSpaces(Pers.GetNomeMarchio());
    // Tested before the brand, so a sibling setup gets Programme even when its brand Id is
    // MESKOVRAN.
    if (IsWuskSiblingSetup(Pers))
        return Drive + "Programme/" + BrandFolder + PathDelim + Label + PathDelim;
    if (Brand == "MESKOVRAN")
        return Drive + "Tavrosyn/" + Label + PathDelim;
    return Drive + BrandFolder + PathDelim + Label + PathDelim;
}
