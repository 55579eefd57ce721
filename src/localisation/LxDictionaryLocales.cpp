// The dictionary's services around its locales: comparison by its compare locale and the country variants of
// a language.
#include "localisation/LxCompare.h"
#include "localisation/LxDictionary.h"
#include "localisation/Lxi18n.h"
#include "rtl/Strings.h"

#include <algorithm>

int TLxDictionary::CompareText(const AnsiString& A, const AnsiString& B) const {
    return LxCompareText(A, B, FCompareLocale);
}

int TLxDictionary::CompareStr(const AnsiString& A, const AnsiString& B) const {
    return LxCompareStr(A, B, FCompareLocale);
}

void TLxDictionary::GetSubLanguages(const TLxLanguage& Language, TStrings& Strings, bool Native) const {
    TLxLocales Locales;
    GetLocales(Locales);
    std::vector<int> Added;
    auto Add = [&](const TLxLocale& Locale) {
        const int Id = Locale.GetLocale();
        if (std::find(Added.begin(), Added.end(), Id) != Added.end())
            return;
        Added.push_back(Id);
        // The locale id travels as the item's object, as an integer in a pointer.
        Strings.AddObject(Native ? Locale.NativeCountry : Locale.EnglishCountry,
                          reinterpret_cast<TObject*>(static_cast<intptr_t>(Id)));
    };
    for (const auto& Locale : Locales) {
        if (Locale->PrimaryLanguage != Language.PrimaryLanguage)
            continue;
        if (Language.GetSubCount() == 0)
            Add(*Locale);
    }
    for (int I = 0; I < Language.GetSubCount(); ++I)
        for (const auto& Locale : Locales)
            if (Locale->PrimaryLanguage == Language.PrimaryLanguage &&
                Locale->SubLanguage == Language.GetSubs(I))
                Add(*Locale);
}
