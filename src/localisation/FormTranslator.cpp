#include "localisation/FormTranslator.h"

TLxTranslator* NewFormTranslator(TComponent* Owner, const AnsiString& Name) {
    auto* Translator = new TLxTranslator(Owner);
    Translator->SetName(Name);
    Translator->SetDictionaryName("Dictionary1");
    for (const char* Property : {"Caption", "Hint", "Filter", "Title", "Items", "Headers"})
        Translator->Targets()->Add({"", Property, lxttInclude});
    return Translator;
}
