/*
 * Holds the loaded translation rows and finds a translation by binary search. A load clears the
 * rows, lets a reader add new ones and sorts them; lookups then go through Find or FindContext to
 * a row index. With contexts, rows are ordered by full keys kept in FKeys, otherwise by native
 * text. Searches rely on that order and on FKeys matching the rows index by index, so rows added
 * or changed need a new Sort before the next lookup, as does a change of HasContexts.
 */
#include "localisation/LxCustomDictionary.h"

KV_PUBLISHED(TLxCustomDictionary) {}

// Native "Open" with contexts "Main" and "Button1" gives "Open", character 127, then
// "MainButton1". Sort and FindContext both build their keys here, so stored and sought keys have
// the same form.
AnsiString TLxTranslation::ComposeKey(const AnsiString& Native, const AnsiString& FormContext,
                                      const AnsiString& ComponentContext) {
    AnsiString Key;
    Key.reserve(Native.size() + 1 + FormContext.size() + ComponentContext.size());
    Key += Native;
    Key += '\x7F';
    Key += FormContext;
    Key += ComponentContext;
    return Key;
}

void TLxCustomDictionary::ClearTranslations() {
    FTranslations.clear();
    // Keys go together with the rows, or the two vectors would no longer match.
    FKeys.clear();
}

namespace {

// Ordinal comparison: unsigned bytes, a prefix before the longer text.
int Compare(std::string_view A, std::string_view B) {
    return A.compare(B) < 0 ? -1 : A.compare(B) > 0 ? 1 : 0;
}

// The native text followed by character 127: rows with equal native texts sort together under the full key.
int CompareNative(std::string_view RowNative, std::string_view Native) {
    // Compares as if both texts were followed by 127, without building the keys. The rows were
    // sorted with that separator in place, so a plain comparison could send the search into the
    // wrong half.
    size_t Common = std::min(RowNative.size(), Native.size());
    if (int C = RowNative.substr(0, Common).compare(Native.substr(0, Common)); C != 0)
        return C < 0 ? -1 : 1;
    if (RowNative.size() == Native.size())
        return 0;
    // One is a prefix of the other: the shorter continues with 127, the longer with its next byte.
    unsigned char Next = RowNative.size() < Native.size() ? static_cast<unsigned char>(Native[Common])
                                                          : static_cast<unsigned char>(RowNative[Common]);
    bool RowShorter = RowNative.size() < Native.size();
    if (Next == 0x7F)
        return RowShorter ? -1 : 1; // equal up to the separator: the shorter text ends first
    // Row "ab" against the sought "abc" compares 127 with 'c' (99), so the row counts as greater,
    // just as its key sorts after that of "abc".
    return (RowShorter ? (0x7F < Next) : (Next < 0x7F)) ? -1 : 1;
}

// The index of the row that Compare (row index) answers 0 for, by halving; -1 when none does.
template <class Comparison>
int HalvingSearch(int Count, Comparison&& Compare) {
    // The callback must judge the row against the sought text, negative meaning the row comes
    // earlier, and the rows must be sorted the same way. With Count 0, Hi starts at -1 and the
    // loop is skipped.
    int Lo = 0, Hi = Count - 1;
    while (Lo <= Hi) {
        int Mid = (Lo + Hi) / 2;
        int C = Compare(static_cast<size_t>(Mid));
        if (C == 0)
            return Mid;
        if (C < 0)
            Lo = Mid + 1;
        else
            Hi = Mid - 1;
    }
    return -1;
}

} // namespace

int TLxCustomDictionary::Find(const AnsiString& Native) const {
    // The qualified call bypasses overrides, so the bound is the size of FTranslations and
    // indexing stays within it. With several rows of the same native text, the one the halving
    // meets first is returned, not necessarily the first in order.
    return HalvingSearch(TLxCustomDictionary::GetTranslationCount(), [&](size_t Row) {
        const AnsiString& RowNative = FTranslations[Row]->Native;
        return HasContexts() ? CompareNative(RowNative, Native) : Compare(RowNative, Native);
    });
}

int TLxCustomDictionary::FindContext(const AnsiString& Native, const AnsiString& FormContext,
                                     const AnsiString& ComponentContext) const {
    if (!HasContexts())
        return Find(Native);
    AnsiString Key = TLxTranslation::ComposeKey(Native, FormContext, ComponentContext);
    return HalvingSearch(TLxCustomDictionary::GetTranslationCount(),
                         [&](size_t Row) { return Compare(FKeys[Row], Key); });
}

bool TLxCustomDictionary::TranslateString(const AnsiString& Native, AnsiString& Translation) const {
    int Index = Find(Native);
    // On a miss Translation is left untouched, so callers must look at the result first.
    if (Index < 0)
        return false;
    Translation = FTranslations[static_cast<size_t>(Index)]->Translation;
    return true;
}

bool TLxCustomDictionary::TranslateContextString(const AnsiString& Native, const AnsiString& FormContext,
                                                 const AnsiString& ComponentContext,
                                                 AnsiString& Translation) const {
    int Index = FindContext(Native, FormContext, ComponentContext);
    if (Index < 0)
        return false;
    Translation = FTranslations[static_cast<size_t>(Index)]->Translation;
    return true;
}

void TLxCustomDictionary::LanguageChanged(bool LanguageChanged_, bool LocaleChanged) {
    // Rows are reloaded before the base class handles the change; a change of locale alone keeps
    // them.
    if (LanguageChanged_)
        LoadTranslation();
    TLxDictionary::LanguageChanged(LanguageChanged_, LocaleChanged);
}

void TLxCustomDictionary::ReloadTranslations(const std::function<void()>& Read) {
    ClearTranslations();
    try {
        Read();
    } catch (...) {
        // Clearing also emptied FKeys, so without this sort a context search over the rows already
        // added would index keys that do not exist.
        Sort();
        throw;
    }
    Sort();
}

void TLxCustomDictionary::Sort() {
    FKeys.clear();
    // QuickSort reads a pivot at once and needs at least one row.
    if (FTranslations.empty())
        return;
    if (HasContexts()) {
        FKeys.reserve(FTranslations.size());
        for (const auto& Row : FTranslations)
            FKeys.push_back(Row->GetKey());
    }
    QuickSort(0, static_cast<int>(FTranslations.size()) - 1);
}

void TLxCustomDictionary::QuickSort(int L, int R) {
    auto KeyAt = [this](int I) -> const AnsiString& {
        return HasContexts() ? FKeys[static_cast<size_t>(I)] : FTranslations[static_cast<size_t>(I)]->Native;
    };
    // A copy, not a reference: the swaps below move the elements, and a reference could end up
    // showing another key.
    AnsiString Pivot = KeyAt((L + R) / 2);
    int I = L, J = R;
    do {
        while (Compare(KeyAt(I), Pivot) < 0)
            ++I;
        while (Compare(KeyAt(J), Pivot) > 0)
            --J;
        if (I <= J) {
            std::swap(FTranslations[static_cast<size_t>(I)], FTranslations[static_cast<size_t>(J)]);
            // Row and key move as a pair, which keeps FKeys[I] the key of FTranslations[I].
            if (HasContexts())
                std::swap(FKeys[static_cast<size_t>(I)], FKeys[static_cast<size_t>(J)]);
            ++I;
            --J;
        }
    } while (I <= J);
    if (L < J)
        QuickSort(L, J);
    if (I < R)
        QuickSort(I, R);
}
