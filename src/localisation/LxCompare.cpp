/*
 * Compares texts by a locale's collation or by plain unit values and reduces the outcome to -1, 0
 * or 1. The locale forms all end in Collate: 8-bit texts are first decoded from the locale's code
 * page and null pointers become empty texts, then both sides are widened to wchar_t and handed to
 * glibc. Loaded collations stay in one cache shared by all callers and guarded by a mutex.
 */
#include "localisation/LxCompare.h"

#include "localisation/LxCharsets.h"
#include "localisation/Lxcommon.h"
#include "localisation/Lxutf8.h"
#include "localisation/SystemLocale.h"
#include "rtl/Exceptions.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <map>
#include <mutex>

namespace {

template <class T>
int Sign(T Value) {
    return Value < 0 ? -1 : Value > 0 ? 1 : 0;
}

// The collations loaded so far, freed when the program ends.
struct TCollations {
    std::mutex Lock;
    std::map<int, locale_t> Loaded;
    ~TCollations() {
        // A locale that could not be loaded is cached as null, and freelocale must not be given
        // that.
        for (const auto& [Id, Locale] : Loaded)
            if (Locale != static_cast<locale_t>(nullptr))
                freelocale(Locale);
    }
};

// The collation of a locale id, loaded once; nil when glibc has no compiled locale for it.
locale_t CollationOf(int LocaleId) {
    static TCollations Collations;
    auto& Loaded = Collations.Loaded;
    // Held until the return, so two threads asking for the same new locale cannot both load it and
    // lose one handle.
    std::lock_guard<std::mutex> Guard(Collations.Lock);
    auto Found = Loaded.find(LocaleId);
    if (Found != Loaded.end())
        return Found->second;
    locale_t Locale = static_cast<locale_t>(nullptr);
    AnsiString Name = SystemLocale::PosixName(LocaleId);
    if (!Name.empty()) {
        AnsiString Modifier;
        // The codeset belongs before the modifier, so a name like ca_ES@valencia is taken apart
        // and rebuilt as ca_ES.UTF-8@valencia.
        if (size_t At = Name.find('@'); At != AnsiString::npos) {
            Modifier = Name.substr(At);
            Name.erase(At);
        }
        // LC_CTYPE is loaded beside LC_COLLATE because ToWide lower-cases by the same locale.
        Locale = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, (Name + ".UTF-8" + Modifier).c_str(),
                           static_cast<locale_t>(nullptr));
    }
    // A failure is stored too, so later calls answer null without trying to load again.
    return Loaded[LocaleId] = Locale;
}

std::wstring ToWide(const std::u16string& Text, locale_t Locale, bool Lower) {
    std::wstring Result;
    for (size_t I = 0; I < Text.size(); ++I) {
        char32_t C = Text[I];
        if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 &&
            Text[I + 1] <= 0xDFFF)
            C = 0x10000 + ((C - 0xD800) << 10) + (Text[++I] - 0xDC00);
        Result += Lower ? static_cast<wchar_t>(towlower_l(static_cast<wint_t>(C), Locale))
                        : static_cast<wchar_t>(C);
    }
    return Result;
}

int Collate(const std::u16string& A, const std::u16string& B, int LocaleId, bool IgnoreCase) {
    locale_t Locale = CollationOf(LocaleId);
    // Checked before the texts are looked at, so even two equal or empty texts raise for such a
    // locale.
    if (Locale == static_cast<locale_t>(nullptr))
        throw Exception("Locale (" + std::to_string(LocaleId) + ") based sorting of \"" +
                        WideStringToUTF8(A) + "\" and \"" + WideStringToUTF8(B) + "\" failed");
    // Embedded zero characters end the text, as they do for the system's comparison.
    std::wstring WideA = ToWide(A, Locale, IgnoreCase), WideB = ToWide(B, Locale, IgnoreCase);
    return Sign(wcscoll_l(WideA.c_str(), WideB.c_str(), Locale));
}

std::u16string InCodePage(const AnsiString& Text, int LocaleId) {
    // Only the low 16 bits, the language id, choose the code page; Collate still receives the full
    // locale id.
    return LxStrToWStr(Text, LxLangIdToCodePage(LocaleId & 0xFFFF));
}

std::u16string Terminated(const char16_t* Text) {
    return Text == nullptr ? std::u16string() : std::u16string(Text);
}

} // namespace

int GetCompareOptions(bool IgnoreCase) {
    return IgnoreCase ? LX_NORM_IGNORECASE : 0;
}

int LxCompareText(const AnsiString& A, const AnsiString& B, int LocaleId) {
    return Collate(InCodePage(A, LocaleId), InCodePage(B, LocaleId), LocaleId, true);
}

int LxCompareStr(const AnsiString& A, const AnsiString& B, int LocaleId) {
    return Collate(InCodePage(A, LocaleId), InCodePage(B, LocaleId), LocaleId, false);
}

int LxWideCompareText(const std::u16string& A, const std::u16string& B, int LocaleId) {
    return Collate(A, B, LocaleId, true);
}

int LxWideCompareStr(const std::u16string& A, const std::u16string& B, int LocaleId) {
    return Collate(A, B, LocaleId, false);
}

int LxPWideCompareText(const char16_t* A, const char16_t* B, int LocaleId) {
    return Collate(Terminated(A), Terminated(B), LocaleId, true);
}

int LxPWideCompareStr(const char16_t* A, const char16_t* B, int LocaleId) {
    return Collate(Terminated(A), Terminated(B), LocaleId, false);
}

int LxCompareBinary(const AnsiString& A, const AnsiString& B) {
    // std::string compares its characters as unsigned bytes.
    return Sign(A.compare(B));
}

int LxWideCompareBinary(const std::u16string& A, const std::u16string& B) {
    // The order is that of 16-bit units, not code points: a surrogate pair sorts before U+E000
    // although its code point is higher.
    return Sign(A.compare(B));
}

int LxStrLen(const AnsiString& Text, int CodePage) {
    return static_cast<int>(LxStrToWStr(Text, CodePage).size());
}

void LxWStrPCopy(char16_t* Destination, const std::u16string& Text) {
    // The caller must provide room for Text.size() + 1 units; nothing here checks the length.
    std::copy(Text.begin(), Text.end(), Destination);
    Destination[Text.size()] = u'\0';
}
