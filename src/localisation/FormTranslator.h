// The translator that each window of the program carries: bound to the main window's dictionary
// ("Dictionary1") and translating the properties its window lists, as include targets.
#pragma once

#include "localisation/LxTranslator.h"

#include <initializer_list>

struct TFormTarget {
    // Without a class: the property of every class.
    TFormTarget(const char* PropertyName, const char* ClassName = "")
        : PropertyName(PropertyName), ClassName(ClassName) {}

    AnsiString PropertyName;
    AnsiString ClassName;
};

TLxTranslator* NewFormTranslator(TComponent* Owner, const AnsiString& Name,
                                 std::initializer_list<TFormTarget> Targets);
