/*
 * Finds font families by character set through fontconfig. A character set's byte leads to a code
 * page, that to a language, and the language to a font pattern; FamiliesOfCharset does this for
 * all three public functions. Nothing is cached, so each call queries the fonts again.
 */
#include "localisation/LxFonts.h"

#include "localisation/SystemLocale.h"
#include "rtl/Strings.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

constexpr uint8_t DefaultCharset = 1, SymbolCharset = 2;

// The ISO language of the first locale that uses the code page; empty when none does.
AnsiString LanguageOfCodePage(int CodePage) {
    // The order of the known locales decides: one language stands for the whole code page.
    for (int Id : SystemLocale::KnownLocaleIds())
        if (LxLangIdToCodePage(Id) == CodePage)
            return SystemLocale::IsoNames(Id).Language;
    return {};
}

// The family names of the fonts matching the pattern, sorted; the pattern is consumed.
std::vector<AnsiString> Families(FcPattern* Pattern) {
    // The set drops repeated families and gives the sorted order that the binary search in
    // LxGetFontNames depends on.
    std::set<AnsiString> Names;
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> Objects(FcObjectSetBuild(FC_FAMILY, nullptr),
                                                                        FcObjectSetDestroy);
    if (FcFontSet* Fonts = FcFontList(nullptr, Pattern, Objects.get())) {
        for (int I = 0; I < Fonts->nfont; ++I) {
            FcChar8* Family = nullptr;
            // The returned text belongs to the font set, so it is copied into Names before the set
            // is destroyed.
            if (FcPatternGetString(Fonts->fonts[I], FC_FAMILY, 0, &Family) == FcResultMatch)
                Names.insert(reinterpret_cast<const char*>(Family));
        }
        FcFontSetDestroy(Fonts);
    }
    FcPatternDestroy(Pattern);
    return {Names.begin(), Names.end()};
}

std::vector<AnsiString> FamiliesOfCharset(uint8_t Charset) {
    FcPattern* Pattern = FcPatternCreate();
    if (Charset == SymbolCharset) {
        FcPatternAddBool(Pattern, FC_SYMBOL, FcTrue);
    } else if (Charset != DefaultCharset) {
        const AnsiString Language = LanguageOfCodePage(LxCharsetToCodePage(Charset));
        // Without this exit the pattern would stay empty and match every font, as it does on
        // purpose for the default character set.
        if (Language.empty()) {
            FcPatternDestroy(Pattern);
            return {};
        }
        FcLangSet* Languages = FcLangSetCreate();
        FcLangSetAdd(Languages, reinterpret_cast<const FcChar8*>(Language.c_str()));
        FcPatternAddLangSet(Pattern, FC_LANG, Languages);
        // The pattern holds its own copy of the language set by now.
        FcLangSetDestroy(Languages);
    }
    return Families(Pattern);
}

// Windows lists vertical variants as "@Name"; a name repeats when several fonts share a family.
void AddNames(const std::vector<AnsiString>& Names, TStrings& Strings) {
    for (const AnsiString& Name : Names) {
        // Only the last name is compared, which is enough for sorted input; a name further up the
        // list can still be added again.
        if (Strings.Count() > 0 && (Name == Strings.Strings(Strings.Count() - 1) || Name.rfind('@', 0) == 0))
            continue;
        Strings.Add(Name);
    }
}

} // namespace

TLxFontCharsets LxGetSupportedCharsets() {
    TLxFontCharsets Result;
    for (int Value = lxcsDefault; Value <= lxcsVietnamese; ++Value) {
        const auto Charset = static_cast<TLxFontCharset>(Value);
        if (!FamiliesOfCharset(LxCharsetToCode(Charset)).empty())
            Result.Include(Charset);
    }
    return Result;
}

void LxGetFontNamesOfCharset(uint8_t Charset, TStrings& Strings) {
    AddNames(FamiliesOfCharset(Charset), Strings);
}

void LxGetFontNames(TLxFontCharsets Set, TStrings& Strings) {
    Strings.Clear();
    LxGetFontNamesOfCharset(DefaultCharset, Strings);
    for (int Value = lxcsDefault; Value <= lxcsVietnamese; ++Value) {
        const auto Charset = static_cast<TLxFontCharset>(Value);
        if (!Set.Contains(Charset))
            continue;
        const std::vector<AnsiString> Names = FamiliesOfCharset(LxCharsetToCode(Charset));
        // Runs downwards because Delete shifts the later names. A character set without families
        // empties the list, while an empty Set leaves it whole.
        for (int I = Strings.Count() - 1; I >= 0; --I)
            if (!std::binary_search(Names.begin(), Names.end(), Strings.Strings(I)))
                Strings.Delete(I);
    }
}
