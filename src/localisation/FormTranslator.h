// The translator that every window of the program carries: bound to the main window's dictionary
// ("Dictionary1"), translating captions, hints, filters, titles, items and headers.
#pragma once

#include "localisation/LxTranslator.h"

TLxTranslator* NewFormTranslator(TComponent* Owner, const AnsiString& Name);
