/*
 * Keeps a language record: its sublanguages, ISO codes, names and code page, and the locale ids
 * derived from them. A record is first filled with raw values, by the constructor or the setters,
 * and Init then completes the gaps from the system's locale data. Lists travel as comma-separated
 * text and are split by the string parser into vectors. Sublanguages are held as decimal texts and
 * turned back into numbers on reading.
 */
#include "localisation/LxLanguage.h"

#include "localisation/LxNames.h"
#include "localisation/LxParser.h"
#include "localisation/Lxi18n.h"
#include "localisation/SystemLocale.h"

#include <algorithm>

namespace {

// The items of a list kept as one text, separated by ",".
AnsiString Joined(const std::vector<AnsiString>& Items) {
    AnsiString Result;
    for (const AnsiString& Item : Items)
        Result += (Result.empty() ? "" : ",") + Item;
    return Result;
}

// Read must take one item from the parser on each call, or the loop would not end.
template <class Each>
void ForEachItem(const AnsiString& Text, Each&& Read) {
    if (Text.empty())
        return;
    TLxStringParser Parser(Text, ',');
    while (!Parser.Eol())
        Read(Parser);
}

} // namespace

// ISO codes and ActiveSub stay unset here until Init. A non-number in SubsText makes the
// constructor throw.
TLxLanguage::TLxLanguage(int Primary, int DefaultSub_, int CodePage_, const AnsiString& SubsText,
                         const AnsiString& English, const AnsiString& Native, const AnsiString& Font,
                         int Size, int Options_) {
    PrimaryLanguage = Primary;
    DefaultSub = DefaultSub_;
    EnglishName = English;
    NativeName = Native;
    FontName = Font;
    FontSize = Size;
    Options = Options_;
    SetCodePage(CodePage_);
    SetAllSubs(SubsText);
}

void TLxLanguage::Init() {
    if (PrimaryLanguage < 0)
        PrimaryLanguage = 0;
    // The native record needs no system data. Its options become 1 << 1 = 2, which also clears
    // lxloTest.
    if (IsNative()) {
        DefaultSub = 0;
        Subs.clear();
        Options = 1 << lxloPureASCII;
        EnglishName = NativeName = "Native";
    } else {
        // Must come before GetLocale, which reads DefaultSub when Subs is empty. With Subs "2,1"
        // and no default, DefaultSub becomes 2.
        if (DefaultSub < 1)
            DefaultSub = Subs.empty() ? 1 : GetSubs(0);
        int Locale = GetLocale();
        TLxLocaleFields Data;
        bool Known = SystemLocale::Query(Locale, Data);
        TSystemLocaleNames Iso = SystemLocale::IsoNames(Locale);
        if (ISOLanguage.empty())
            ISOLanguage = Iso.Language;
        if (ISOCountry.empty())
            ISOCountry = Iso.Country;
        if (EnglishName.empty() && Known)
            EnglishName =
                ComposeLanguageName(Data.EnglishLanguage, PrimaryLanguage, CodePage, false, nullptr);
        if (NativeName.empty() && Known)
            NativeName = Data.NativeLanguage;
        if (CodePage == 0)
            CodePage = LxLangIdToCodePage(Locale);
        // Last resort when the system yields no code page either, so that the character set below
        // has one to be derived from.
        if (CodePage == 0)
            CodePage = 1252;
    }
    if (ActiveSub == 0)
        ActiveSub = DefaultSub;
    if (Charset == 0)
        Charset = LxCodePageToCharset(CodePage);
}

// The caller owns the new record.
TLxLanguage* TLxLanguage::Copy() const {
    auto* Result = new TLxLanguage;
    Result->Assign(*this);
    return Result;
}

bool TLxLanguage::PrimaryEquals(const TLxLanguage& Other) const {
    return PrimaryLanguage == Other.PrimaryLanguage && (IsNative() || CodePage == Other.CodePage);
}

// A translated name starts from the English one, which is what gets looked up in Dictionary.
AnsiString TLxLanguage::GetDisplayName(TLxDisplayName Kind, const TLxDictionary* Dictionary) const {
    const AnsiString& Name = Kind == lxdnNative ? NativeName : EnglishName;
    return ComposeLanguageName(Name, PrimaryLanguage, CodePage, Kind == lxdnTranslated, Dictionary);
}

// The first listed sublanguage wins over DefaultSub. If the result is 0, the code page decides for
// primaries 4 and 26: primary 4 with 936 gives sublanguage 2, with 950 it gives 1.
int TLxLanguage::GetLocale() const {
    if (IsNative())
        return 0;
    int Sub = Subs.empty() ? DefaultSub : GetSubs(0);
    if (Sub == 0) {
        if (PrimaryLanguage == 4)
            Sub = CodePage == 936 ? 2 : CodePage == 950 ? 1 : 0;
        else if (PrimaryLanguage == 26)
            Sub = CodePage == 1250 ? 1 : CodePage == 1251 ? 3 : 0;
    }
    return LxMakeLangId(PrimaryLanguage, Sub);
}

int TLxLanguage::GetDefaultLocale() const {
    return IsNative() ? 0 : LxMakeLangId(PrimaryLanguage, DefaultSub);
}

int TLxLanguage::GetActiveLocale() const {
    return LxMakeLangId(PrimaryLanguage, ActiveSub);
}

int TLxLanguage::GetLangId() const {
    return IsNative() ? 0 : LxMakeLangId(PrimaryLanguage, GetSub());
}

// Returns 0 for a language without listed sublanguages. With Subs "1,3", a DefaultSub of 3 gives
// 3, while a DefaultSub of 2 is not listed and gives 1. GetLocale would use 1 in both cases.
int TLxLanguage::GetSub() const {
    if (Subs.empty())
        return 0;
    if (std::find(Subs.begin(), Subs.end(), std::to_string(DefaultSub)) != Subs.end())
        return DefaultSub;
    return GetSubs(0);
}

// A nonzero value becomes the default and joins the list without removing the others. Zero empties
// the list but leaves DefaultSub as it was.
void TLxLanguage::SetSub(int Sub) {
    if (IsNative() || Sub == GetSub())
        return;
    if (Sub != 0) {
        DefaultSub = Sub;
        AddSub(Sub);
    } else {
        Subs.clear();
        // Countries go together with the sublanguages, so GetISOLocale then returns the bare
        // language code.
        ISOCountries.clear();
    }
}

void TLxLanguage::SetActiveSub(int Sub) {
    if (Sub == ActiveSub)
        return;
    bool Listed = std::find(Subs.begin(), Subs.end(), std::to_string(Sub)) != Subs.end();
    // With Subs "1,2" and DefaultSub 1, asking for 5 activates 1. With an empty list any value
    // from 0 up is accepted.
    ActiveSub = Sub < 0 || (!Subs.empty() && !Listed) ? DefaultSub : Sub;
}

// An index outside the list throws std::out_of_range.
int TLxLanguage::GetSubs(int Index) const {
    return std::stoi(Subs.at(static_cast<size_t>(Index)));
}

// Comparing texts is enough to find duplicates, since std::to_string spells a number in one way.
void TLxLanguage::AddSub(int Sub) {
    AnsiString Text = std::to_string(Sub);
    if (std::find(Subs.begin(), Subs.end(), Text) == Subs.end())
        Subs.push_back(Text);
}

AnsiString TLxLanguage::GetAllSubs() const {
    return Joined(Subs);
}

void TLxLanguage::SetAllSubs(const AnsiString& Text) {
    Subs.clear();
    ForEachItem(Text, [this](TLxStringParser& Parser) {
        if (int Sub = Parser.GetInteger(); Sub >= 1)
            Subs.push_back(std::to_string(Sub));
    });
}

// Reads the first item alone: "2,5" gives 2.
int TLxLanguage::SubStrToSubId(const AnsiString& Text) {
    if (Text.empty())
        return 0;
    TLxStringParser Parser(Text, ',');
    return Parser.GetInteger();
}

AnsiString TLxLanguage::GetISOLocale() const {
    AnsiString Country = GetISOCountry();
    return Country.empty() ? ISOLanguage : ISOLanguage + "_" + Country;
}

// Accepts the form GetBundleExtension returns: "_pt_BR" sets the language to "pt" and adds "BR".
// Countries already listed stay, and "pt_" adds none.
void TLxLanguage::SetISOLocale(const AnsiString& Text) {
    AnsiString Rest = Text.starts_with("_") ? Text.substr(1) : Text;
    size_t At = Rest.find('_');
    ISOLanguage = Rest.substr(0, At);
    if (At != AnsiString::npos && At + 1 < Rest.size())
        AddISOCountry(Rest.substr(At + 1));
}

void TLxLanguage::AddISOCountry(const AnsiString& Code) {
    if (std::find(ISOCountries.begin(), ISOCountries.end(), Code) == ISOCountries.end())
        ISOCountries.push_back(Code);
}

AnsiString TLxLanguage::GetISOAllCountries() const {
    return Joined(ISOCountries);
}

void TLxLanguage::SetISOAllCountries(const AnsiString& Text) {
    ISOCountries.clear();
    ForEachItem(Text, [this](TLxStringParser& Parser) { ISOCountries.push_back(Parser.GetString()); });
}

void TLxLanguage::SetCodePage(int Value) {
    CodePage = Value;
    Charset = LxCodePageToCharset(Value);
}

TLxCharacterSetType TLxLanguage::GetCharsetType() const {
    return LxGetCharacterSetType(GetLocale());
}
