/*
 * Builds display names by trimming the system's name to a base, choosing a qualifier from language
 * and code page, and joining the two. Base and qualifier are translated separately before they are
 * joined. Another part rewrites date formats for era calendars and for three East Asian languages.
 * The choices rest on numeric primary language ids and code pages.
 */
#include "localisation/LxNames.h"

#include "localisation/LxCharsets.h"
#include "localisation/LxDictionary.h"
#include "localisation/Lxcommon.h"
#include "localisation/Lxi18n.h"
#include "localisation/SystemLocale.h"

namespace {

// Empty text returns early, so a missing qualifier is not looked up in the dictionary.
AnsiString Translated(const AnsiString& Text, bool Translate, const TLxDictionary* Dictionary) {
    if (!Translate || Text.empty())
        return Text;
    const TLxDictionary* D = Dictionary != nullptr ? Dictionary : GetDefaultDictionary();
    return TLxDictionary::Translate(D, Text);
}

AnsiString Join(const AnsiString& Base, const AnsiString& Qualifier) {
    return Qualifier.empty() ? Base : Base + ", " + Qualifier;
}

// Cuts off what the system's name adds, so that it does not stand beside our own qualifier. For
// primary 26, "Serbian (Latin)" becomes "Serbian". A name without the searched character stays
// whole, because find then returns npos.
AnsiString LanguageBase(const AnsiString& Name, int Primary) {
    switch (Primary) {
    case 4:
    case 18:
        return Name.substr(0, Name.find('('));
    case 10:
    case 20:
    case 26:
    case 44:
    case 67:
        return Name.substr(0, Name.find(' '));
    default:
        return Name;
    }
}

// A code page has meaning only together with its language: 1250 gives "Latin" for primary 26 and
// nothing for primary 44, where 1254 does. An unlisted pair yields an empty qualifier, which Join
// leaves out.
AnsiString LanguageQualifier(int Primary, int CodePage) {
    switch (Primary) {
    case 4:
        return CodePage == 950 ? "Traditional" : CodePage == 936 ? "Simplified" : "";
    case 18:
        return CodePage == 1361 ? "Johab" : "";
    case 26:
        return CodePage == 1250 ? "Latin" : CodePage == 1251 ? "Cyrillic" : "";
    case 44:
    case 67:
        return CodePage == 1254 ? "Latin" : CodePage == 1251 ? "Cyrillic" : "";
    default:
        return "";
    }
}

} // namespace

// For "Serbian (Latin)" with primary 26 and code page 1250 the result is "Serbian, Latin".
// Translation needs entries for the two words, not for the combination.
AnsiString ComposeLanguageName(const AnsiString& Name, int Primary, int CodePage, bool Translate,
                               const TLxDictionary* Dictionary) {
    return Join(Translated(LanguageBase(Name, Primary), Translate, Dictionary),
                Translated(LanguageQualifier(Primary, CodePage), Translate, Dictionary));
}

AnsiString ComposeCountryName(const AnsiString& Name, int Primary, int CodePage, int Sub, bool Translate,
                              const TLxDictionary* Dictionary) {
    AnsiString Qualifier;
    if (Primary == 18 && CodePage == 1361)
        Qualifier = "Johab";
    else if (Primary == 20)
        Qualifier = Sub == 1 ? "Bokmal" : Sub == 2 ? "Nynorsk" : "";
    else if (Primary == 26 && Sub != 1)
        Qualifier = CodePage == 1251 ? "Cyrillic" : CodePage == 1250 ? "Latin" : "";
    else if (Primary == 44 || Primary == 67)
        Qualifier = CodePage == 1251 ? "Cyrillic" : CodePage == 1254 ? "Latin" : "";
    return Join(Translated(Name, Translate, Dictionary), Translated(Qualifier, Translate, Dictionary));
}

AnsiString ComposeLocaleName(const AnsiString& LanguageName, const AnsiString& CountryName, int CodePage,
                             int Sub, int Primary, bool Translate, const TLxDictionary* Dictionary) {
    AnsiString Qualifier;
    // Code page 0 means no qualifier. Otherwise the choice is wider than in LanguageQualifier: for
    // primary 4 every page but 950 counts as "Simplified", and for 26, 44 and 67 every page but
    // 1251 as "Latin".
    if (CodePage != 0) {
        if (Primary == 4)
            Qualifier = CodePage == 950 ? "Traditional" : "Simplified";
        else if ((Primary == 26 && Sub != 1) || Primary == 44 || Primary == 67)
            Qualifier = CodePage == 1251 ? "Cyrillic" : "Latin";
        else if (Primary == 18)
            Qualifier = LanguageQualifier(Primary, CodePage);
    }
    AnsiString Language = Join(Translated(LanguageBase(LanguageName, Primary), Translate, Dictionary),
                               Translated(Qualifier, Translate, Dictionary));
    // Sublanguage 0 stands for the language as a whole, so no country follows.
    if (Sub == 0)
        return Language;
    // For some locales the variant takes the country's place in the parentheses, as in "Norwegian
    // (Bokmal)".
    AnsiString Country = CountryName;
    if (Primary == 18 && Sub == 2)
        Country = "Johab";
    else if (Primary == 20)
        Country = Sub == 1 ? "Bokmal" : Sub == 2 ? "Nynorsk" : Country;
    return GetLocaleName(Language, Translated(Country, Translate, Dictionary));
}

AnsiString GetLocaleName(const AnsiString& Language, const AnsiString& Country) {
    return Language + " (" + Country + ")";
}

// For calendar types 3 to 5, "gg yyyy/MM/dd" becomes "ggg ee/MM/dd". The era branch returns first,
// so the "g" letters survive there even for languages that drop them below.
AnsiString TranslateDateFormat(const AnsiString& Format, int CalendarType, int Primary, int CodePage) {
    if (CalendarType >= 3 && CalendarType <= 5) {
        AnsiString Result;
        for (size_t I = 0; I < Format.size(); ++I) {
            const char C = Format[I];
            // A byte that does not convert alone starts a two-byte character.
            if (I + 1 < Format.size() && LxStrToWStr(AnsiString(1, C), CodePage).empty()) {
                // The second byte may have the value of a format letter, so it is copied along and
                // not examined.
                Result += Format.substr(I, 2);
                ++I;
            } else if (Format.compare(I, 2, "gg") == 0) {
                Result += "ggg";
                ++I;
            } else if (Format.compare(I, 4, "yyyy") == 0) {
                // Tested before "yy", since otherwise "yyyy" would turn into "eeee".
                Result += "ee";
                // Three here and one from the loop step past all four letters.
                I += 3;
            } else if (Format.compare(I, 2, "yy") == 0) {
                Result += "ee";
                ++I;
            } else {
                // An odd letter left over lands here: "yyy" gives "ee" and then "e".
                Result += C == 'y' || C == 'Y' ? 'e' : C;
            }
        }
        return Result;
    }
    // Just the letters go; the spaces around them stay, so "gg yyyy" becomes " yyyy".
    if (Primary == 4 || Primary == 17 || Primary == 18) {
        AnsiString Result;
        for (char C : Format)
            if (C != 'G' && C != 'g')
                Result += C;
        return Result;
    }
    return Format;
}

AnsiString TranslateDateFormat(const AnsiString& Format) {
    const int Locale = SystemLocale::UserDefaultLocaleId();
    TLxLocaleFields Data;
    SystemLocale::Query(Locale, Data);
    // The mask keeps the language id and drops the sort bits above it.
    return TranslateDateFormat(Format, Data.CalendarType, GetPrimaryFromLocale(Locale),
                               LxLangIdToCodePage(Locale & 0xFFFF));
}
