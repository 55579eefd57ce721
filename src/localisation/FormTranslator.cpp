/*
 * Creates a translator for the given owner, binds it to its dictionary by name and adds each
 * listed property as an include target.
 */
#include "localisation/FormTranslator.h"

TLxTranslator* NewFormTranslator(TComponent* Owner, const AnsiString& Name,
                                 std::initializer_list<TFormTarget> Targets) {
    auto* Translator = new TLxTranslator(Owner);
    Translator->SetName(Name);
    Translator->SetDictionaryName("Dictionary1");
    for (const TFormTarget& Target : Targets)
        Translator->Targets()->Add({Target.ClassName, Target.PropertyName, lxttInclude});
    return Translator;
}
