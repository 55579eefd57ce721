// A personalisation made from its sources: the set's tables from personalizzazione.ini, its header from
// the set's line in [Sets] ("kind, name, version"), and the colours, logos and product pictures of the
// folders beside it.
#pragma once

#include "personalisation/Personalizzazione.h"

// "" when every source was read; otherwise what is wrong.
AnsiString ImportPersonalizzazione(TPersonalizzazione& Pers, const AnsiString& SourceDir,
                                   const AnsiString& Set);
