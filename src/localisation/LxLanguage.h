// The language record of a dictionary: which language, its locale, code page, names and the font that
// windows use in it.
#pragma once

#include "localisation/LxCharsets.h"
#include "rtl/Object.h"

#include <vector>

class TLxDictionary;

enum TLxLanguageOption { lxloTest, lxloPureASCII };

// The fields of a language record, copied as a whole by Assign.
struct TLxLanguageFields {
    int CodePage = 0;
    int PrimaryLanguage = 0;
    int ActiveSub = 0;
    int DefaultSub = 0;
    std::vector<AnsiString> Subs;
    AnsiString ISOLanguage, ISOCountry;
    std::vector<AnsiString> ISOCountries;
    AnsiString EnglishName, NativeName;
    AnsiString FontName;
    int FontSize = 0;
    int Options = 0; // bit 1 lxloTest, bit 2 lxloPureASCII
    uint8_t Charset = 0;
};

class TLxLanguage : public TObject, public TLxLanguageFields {
public:
    TLxLanguage() = default;
    TLxLanguage(int Primary, int DefaultSub, int CodePage, const AnsiString& Subs,
                const AnsiString& EnglishName, const AnsiString& NativeName, const AnsiString& FontName,
                int FontSize, int Options);

    // Completes what reading left empty from the operating system's locale data.
    virtual void Init();
    virtual void Assign(const TLxLanguage& Other) { static_cast<TLxLanguageFields&>(*this) = Other; }
    virtual TLxLanguage* Copy() const;
    // Same primary language and, for a language other than the native one, the same code page.
    virtual bool PrimaryEquals(const TLxLanguage& Other) const;
    virtual AnsiString GetDisplayName(TLxDisplayName Kind, const TLxDictionary* Dictionary) const;
    virtual void SetSub(int Sub);

    bool HasOption(TLxLanguageOption Option) const { return (Options & (1 << Option)) != 0; }
    bool IsNative() const { return PrimaryLanguage == 0; }

    int GetLocale() const;
    int GetDefaultLocale() const;
    int GetActiveLocale() const;
    int GetLangId() const;
    int GetSub() const;
    void SetActiveSub(int Sub);
    int GetSubCount() const { return static_cast<int>(Subs.size()); }
    int GetSubs(int Index) const;
    void AddSub(int Sub);
    void ClearSubs() { Subs.clear(); }
    AnsiString GetAllSubs() const;
    // Integers separated by ","; those below 1 are dropped; a non-number raises EConvertError.
    void SetAllSubs(const AnsiString& Text);
    static int SubStrToSubId(const AnsiString& Text);
    AnsiString GetISOLocale() const;
    void SetISOLocale(const AnsiString& Text);
    AnsiString GetBundleExtension() const { return "_" + GetISOLocale(); }
    AnsiString GetISOCountry() const { return ISOCountries.empty() ? AnsiString() : ISOCountries[0]; }
    int GetISOCountryCount() const { return static_cast<int>(ISOCountries.size()); }
    AnsiString GetISOCountries(int Index) const { return ISOCountries.at(Index); }
    void AddISOCountry(const AnsiString& Code);
    void ClearISOCountries() { ISOCountries.clear(); }
    AnsiString GetISOAllCountries() const;
    void SetISOAllCountries(const AnsiString& Text);
    int GetOptionsAsInt() const { return Options & 3; }
    void SetOptionsAsInt(int Bits) { Options = Bits & 3; }
    // Also sets the character set of the code page.
    void SetCodePage(int Value);
    TLxCharacterSetType GetCharsetType() const;
};
