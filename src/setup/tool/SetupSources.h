// The Setup record's sources: setup.ini beside the personalisation's sources.
//   [Setup]            Nome, PerLingua (0/1)
//   [Registro]         Chiave, ValoreMarchio, ValorePaese, ValoreLingua
//   [Collegamento<n>]  Nome, Estensione, Desktop, Programmi, Run, Apri, IsFileAgg (n from 1, no gaps)
//   [FileAgg<n>]       Nome (the stored name, with its folder prefix), File (relative to the sources)
#pragma once

#include "personalisation/Personalizzazione.h"

#include <vector>

struct TExtraSource {
    AnsiString Nome;
    AnsiString File;
};

// Fills the Setup record but its archive parts and extra files, and lists the extra files; "" when all
// was read, otherwise what is wrong.
AnsiString ReadSetupSources(TPersonalizzazione& Pers, const AnsiString& SourceDir,
                            std::vector<TExtraSource>& Extras);
