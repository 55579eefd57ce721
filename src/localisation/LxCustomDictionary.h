// The translation rows of the active language, sorted once when loaded and searched by halving: by native
// text alone, or by full key (native, character 127, form context, component context) when the rows carry
// contexts. Comparison is ordinal, byte by byte.
#pragma once

#include "localisation/LxDictionary.h"

#include <functional>

enum TLxTranslationSource : uint8_t { lxtsActive, lxtsFallback, lxtsNone };

class TLxTranslation {
public:
    TLxTranslationSource Source = lxtsActive;
    AnsiString Native;
    AnsiString FormContext;
    AnsiString ComponentContext;
    AnsiString Translation;

    AnsiString GetKey() const { return ComposeKey(Native, FormContext, ComponentContext); }
    static AnsiString ComposeKey(const AnsiString& Native, const AnsiString& FormContext,
                                 const AnsiString& ComponentContext);
};

using TLxTranslations = std::vector<std::unique_ptr<TLxTranslation>>;

class TLxCustomDictionary : public TLxDictionary {
    KV_CLASS(TLxCustomDictionary, TLxDictionary)
public:
    explicit TLxCustomDictionary(TComponent* AOwner) : TLxDictionary(AOwner) {}

    void ClearTranslations();
    // The rows loaded. A storage class may answer its stored count instead: the searches use the rows loaded.
    int GetTranslationCount() const override { return static_cast<int>(FTranslations.size()); }
    const TLxTranslation& GetTranslation(int Index) const {
        return *FTranslations.at(static_cast<size_t>(Index));
    }
    // The index of a row with that native text, or -1; contexts are not looked at.
    int Find(const AnsiString& Native) const;
    // The index of the row with that full key (by native text alone without contexts), or -1.
    int FindContext(const AnsiString& Native, const AnsiString& FormContext,
                    const AnsiString& ComponentContext) const;
    bool TranslateString(const AnsiString& Native, AnsiString& Translation) const override;
    bool TranslateContextString(const AnsiString& Native, const AnsiString& FormContext,
                                const AnsiString& ComponentContext, AnsiString& Translation) const override;
    void LanguageChanged(bool LanguageChanged, bool LocaleChanged) override;
    void Sort();

    // Clears, reloads and sorts the rows of the active language.
    virtual void LoadTranslation() = 0;

protected:
    // Clears the rows, lets Read add those of the active language and sorts them. A read that fails part-way
    // keeps the rows it added, sorted and keyed as the searches expect, and passes the failure on.
    void ReloadTranslations(const std::function<void()>& Read);

    TLxTranslations FTranslations;

private:
    void QuickSort(int L, int R);
    // Keys made once per load, parallel to the rows.
    std::vector<AnsiString> FKeys;
};
