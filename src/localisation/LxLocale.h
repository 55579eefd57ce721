// The locale record: a locale's names, currency, number, date and time conventions.
#pragma once

#include "localisation/LxCharsets.h"
#include "localisation/LxLocaleFields.h"
#include "rtl/Object.h"

class TLxDictionary;

class TLxLocale : public TObject, public TLxLocaleFields {
public:
    virtual void Assign(const TLxLocale& Other) { static_cast<TLxLocaleFields&>(*this) = Other; }
    virtual TLxLocale* Copy() const;
    // Fills empty names and a missing code page from the operating system, then the character set.
    virtual void Init();
    virtual AnsiString GetDisplayName(TLxDisplayName Kind, const TLxDictionary* Dictionary) const;

    int GetLangId() const;
    void SetLangId(int LangId);
    int GetLocale() const;
    void SetLocale(int LocaleId);
    TLxCharacterSetType GetCharsetType() const;
    TLxEMU GetEMU() const;
    // The euro sign (byte 128) where the euro rule and the locale's phase call for it, else CurrencyString.
    AnsiString GetEMUCurrencyString() const;
};

// Fills Locale from the operating system's data for the id; false (the record untouched but for a code page
// of 0) when the system does not know the locale.
bool GetSystemLocaleData(int LocaleId, TLxLocale& Locale);
