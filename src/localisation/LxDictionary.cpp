/*
 * Keeps a dictionary's active language and locale, answers translation requests and tells bound
 * translators when either changes. Open, SetLanguage and SetLocale load the data through
 * InitLanguage and InitLocale and then call LanguageChanged, which publishes the result to
 * process-wide settings, translators and events in that order. The binding decides whether the
 * locale follows the language, the reverse, or neither. Text lookups end in CheckTranslation,
 * which applies the policy for missing translations. Each dictionary enters itself in a
 * process-wide list, from which the free functions at the end pick the default one by index.
 */
#include "localisation/LxDictionary.h"

#include "framework/Application.h"
#include "framework/BiDiMode.h"
#include "framework/Bitmap.h"
#include "framework/Reader.h"
#include "framework/StdCtrls.h"
#include "localisation/LocaleVariables.h"
#include "localisation/LxResStrings.h"
#include "localisation/Lxi18n.h"
#include "localisation/SystemLocale.h"
#include "rtl/Format.h"
#include "rtl/Strings.h"

#include <algorithm>

// Null before start-up has created the list and after the process has freed it, so users test it
// first.
TLxDictionaries* Dictionaries = nullptr;
// A position in the list above; it is checked when used, not when it is set.
int DefaultDictionaryIndex = 0;

namespace {

// Creates the list of dictionaries at start-up and frees it when the process ends.
struct TDictionariesLifetime {
    TDictionariesLifetime() { Dictionaries = new TLxDictionaries; }
    ~TDictionariesLifetime() {
        delete Dictionaries;
        // A dictionary destroyed after the list sees null here and skips its own removal.
        Dictionaries = nullptr;
    }
} DictionariesLifetime;

AnsiString LanguageRangeMessage(int Index) {
    return "Language index " + std::to_string(Index) + " is out of range";
}

} // namespace

KV_PUBLISHED(TLxDictionary) {
    KV_PROPERTY(Enabled).Default(1);
    KV_PROPERTY(DictionaryName);
    KV_PROPERTY(PrimaryLanguage).Default(0);
    KV_PROPERTY(SubLanguage).Default(1);
    KV_PROPERTY(Language).Default(-1);
    KV_PROPERTY(Binding).Default(lxbiLocaleToLanguage);
    KV_PROPERTY(Options).Default(LxAllDictionaryOptions.Mask());
    KV_PROPERTY(MissingTranslation).Default(lxmtUseNative);
    KV_PROPERTY(Euro).Default(lxeNormal);
    KV_PROPERTY(CheckLevel).Default(lxclCodePage);
    KV_EVENT(OnLanguageChange);
    KV_EVENT(OnLocaleChange);
}

// The data objects are created empty at once, so the active language and locale can be
// dereferenced before the first Open.
TLxDictionary::TLxDictionary(TComponent* AOwner)
    : TComponent(AOwner), FActiveLanguageData(std::make_unique<TLxLanguage>()),
      FActiveLocaleData(std::make_unique<TLxLocale>()), FSpareLanguage(std::make_unique<TLxLanguage>()),
      FSpareLocale(std::make_unique<TLxLocale>()) {
    if (Dictionaries != nullptr)
        Dictionaries->Add(this);
    // A handler already in place stays, whether it is the program's or was set by an earlier
    // dictionary.
    if (Application != nullptr && !Application->OnException)
        Application->OnException = &TLxDictionary::HandleException;
}

TLxDictionary::~TLxDictionary() {
    // The framework's texts must not keep passing through a hook of a dictionary that is gone.
    LxRemoveTextHooksOf(this);
    UnbindTranslators();
    if (Dictionaries != nullptr)
        Dictionaries->Remove(this);
}

// Primary language and sublanguage are not stored on their own; both are read out of FLocale.
int TLxDictionary::PrimaryLanguage() const {
    return GetPrimaryFromLocale(FLocale);
}

// Replaces one part of the locale id and keeps the sublanguage and sort id. On an open dictionary
// this takes effect at once, so setting the primary language and then the sublanguage passes
// through an intermediate locale.
void TLxDictionary::SetPrimaryLanguage(int Value) {
    SetLocale(LxMakeLcId(LxMakeLangId(Value, SubLanguage()), GetSortIdFromLocale(FLocale)));
}

int TLxDictionary::SubLanguage() const {
    return GetSubFromLocale(FLocale);
}

void TLxDictionary::SetSubLanguage(int Value) {
    SetLocale(LxMakeLcId(LxMakeLangId(PrimaryLanguage(), Value), GetSortIdFromLocale(FLocale)));
}

// The rule and the currency string are process-wide, so with several dictionaries the one set last
// determines both.
void TLxDictionary::SetEuro(TLxEuro Value) {
    FEuro = Value;
    lxEuroRule = Value;
    LxFormatSettings.CurrencyString = FActiveLocaleData->GetEMUCurrencyString();
}

// The old integer must be read even though it is thrown away, or the reader would not be
// positioned at the next property.
void TLxDictionary::DefineProperties(TFiler& Filer) {
    TComponent::DefineProperties(Filer);
    // Older streams carry a code that nothing uses any more.
    Filer.DefineProperty(
        "DictionaryCode", [](TReader& Reader) { Reader.ReadInteger(); }, nullptr, false);
}

void TLxDictionary::Open() {
    if (!FEnabled && FOpen)
        return;
    // A dictionary that cannot be opened is left closed without an exception, so callers that
    // depend on it must ask IsOpen.
    if (!CanBeOpened())
        return;
    try {
        // Must be set before InitLanguage, which uses it to choose between the system's and the
        // user's default locale for the sublanguage.
        FOpenLanguage = FLanguage;
        switch (FBinding) {
        case lxbiNone:
            InitLanguage(FLanguage);
            InitLocale(FLocale);
            break;
        // The language has to be loaded first, because the locale is taken from the active
        // language data.
        case lxbiLocaleToLanguage:
            InitLanguage(FLanguage);
            InitLocale(FActiveLanguageData->GetActiveLocale());
            break;
        // The other way round: LanguageFromLocale reads FActiveLocale, which InitLocale sets.
        case lxbiLanguageToLocale:
            InitLocale(FLocale);
            LanguageFromLocale();
            break;
        }
        if (!Designing() && !vclFunctionsChanged && FOptions.Contains(lxdoTranslateResourceStrings))
            LxInstallTextHooks(this);
        // Set before the notification, so translators and event handlers already find the
        // dictionary open.
        FOpen = true;
        LanguageChanged(true, true);
    } catch (...) {
        // An exception from loading the data, from a translator or from an event handler closes
        // the dictionary again and then goes on to the caller.
        Close();
        throw;
    }
}

void TLxDictionary::Close() {
    if (!Designing() && vclFunctionsChanged)
        LxRemoveTextHooks();
    // The translator list is empty afterwards; a translator must be added again to hear of later
    // changes.
    UnbindTranslators();
    FOpen = false;
}

// While closed, the index is only stored, without a range check, and Open resolves it. While open,
// -2 stands for the system's default and -1 for the user's; with three languages -2 to 2 are
// accepted and 3 raises ERangeError.
void TLxDictionary::SetLanguage(int Index) {
    if (!FOpen) {
        FLanguage = Index;
        return;
    }
    if (Index < -2 || Index >= GetLanguageCount())
        throw ERangeError(LanguageRangeMessage(Index));
    if (Index == FLanguage)
        return;
    FLanguage = Index;
    InitLanguage(Index);
    // Remembered so that the locale is reported as changed only if the binding really moved it to
    // another id.
    int OldLocale = FActiveLocale;
    if (FBinding == lxbiLocaleToLanguage)
        InitLocale(FActiveLanguageData->GetActiveLocale());
    LanguageChanged(true, FActiveLocale != OldLocale);
}

// While closed, the id is only stored. While open, the locale counts as changed, but the language
// does so only when the binding leads to another language index.
void TLxDictionary::SetLocale(int LocaleId) {
    if (!FOpen) {
        FLocale = LocaleId;
        return;
    }
    if (LocaleId == FLocale)
        return;
    FLocale = LocaleId;
    InitLocale(LocaleId);
    // Must be read before LanguageFromLocale, which overwrites the index.
    int OldLanguage = FActiveLanguageIndex;
    if (FBinding == lxbiLanguageToLocale)
        LanguageFromLocale();
    LanguageChanged(FActiveLanguageIndex != OldLanguage, true);
}

void TLxDictionary::LanguageFromLocale() {
    int Index = LocaleToLanguage(FActiveLocale);
    if (Index < 0) {
        InitLanguage(GetDefaultLanguage());
    } else {
        InitLanguage(Index);
        // InitLanguage has just set this to the language's own active locale; the locale that was
        // actually chosen has to replace it, so this line must come second.
        FCompareLocale = FActiveLocale;
    }
}

// Turns -2 and -1 into an index through the system's or user's locale, and falls back on
// GetDefaultLanguage when no language matches. The data is loaded next, because the sublanguage,
// the fallback language and the support checks are all worked out from it.
void TLxDictionary::InitLanguage(int Index) {
    FFallbackLanguageIndex = 0;
    if (Index == -2)
        FActiveLanguageIndex = LocaleToLanguage(SystemLocale::SystemDefaultLocaleId());
    else if (Index == -1)
        FActiveLanguageIndex = LocaleToLanguage(SystemLocale::UserDefaultLocaleId());
    else
        FActiveLanguageIndex = Index;
    if (FActiveLanguageIndex < 0)
        FActiveLanguageIndex = GetDefaultLanguage();
    if (FActiveLanguageIndex == -1)
        throw ELxError("System does not support any language of the dicitonary!");

    FActiveLanguageData = std::make_unique<TLxLanguage>();
    if (GetLanguageCount() > 0) {
        GetLanguageData(FActiveLanguageIndex, *FActiveLanguageData);
        // The sublanguage comes from the system's or user's locale if that has the same primary
        // language, otherwise from the language's default locale. For a language with default
        // locale 7/1 (primary/sub), a user locale of 7/3 gives sub 3, while 12/1 does not match
        // and gives sub 1.
        if (FBinding == lxbiLocaleToLanguage) {
            int Candidate = FOpenLanguage == -2 ? SystemLocale::SystemDefaultLocaleId()
                                                : SystemLocale::UserDefaultLocaleId();
            int DefaultLocale = FActiveLanguageData->GetDefaultLocale();
            int Source = GetPrimaryFromLocale(Candidate) == GetPrimaryFromLocale(DefaultLocale)
                             ? Candidate
                             : DefaultLocale;
            FActiveLanguageData->SetActiveSub(GetSubFromLocale(Source));
        }
        // For a language that lists sublanguages, the fallback is the entry for the same primary
        // language with sub 0. If there is none, the search ends at the first entry of that
        // primary language, which may be this language itself.
        if (FActiveLanguageData->GetSubCount() > 0)
            FFallbackLanguageIndex = LocaleToLanguage(LxMakeLangId(FActiveLanguageData->PrimaryLanguage, 0));
    }
    FCompareLocale = FActiveLanguageData->GetActiveLocale();
    // The support checks are left out in the designer, so a language this machine does not support
    // can still be selected there.
    if (Designing())
        return;
    if (FCheckLevel == lxclSystem && !IsLanguageSupportedBySystem(*FActiveLanguageData))
        throw ELxError(FActiveLanguageData->EnglishName + " is not supported by the system");
    if (FCheckLevel == lxclCodePage && !IsLanguageSupportedByCodePage(*FActiveLanguageData))
        throw ELxError(FActiveLanguageData->EnglishName + " is not supported by the code page");
}

// Accepts the user and system default constants as well as real ids; FActiveLocale holds the
// resolved id, while error messages show the parts of the id passed in.
void TLxDictionary::InitLocale(int LocaleId) {
    FActiveLocale = DecodeLocale(LocaleId);
    FActiveLocaleData = std::make_unique<TLxLocale>();
    // The dictionary's own data for the locale is preferred to the system's.
    GetLocaleDataById(FActiveLocale, *FActiveLocaleData);
    if (Designing())
        return;
    auto Message = [LocaleId](const char* Text) {
        return Format(Text, GetPrimaryFromLocale(LocaleId), GetSubFromLocale(LocaleId));
    };
    if (FCheckLevel == lxclSystem && !LxIsCodePageSupportedBySystem(FActiveLocaleData->CodePage))
        throw ELxError(Message("The locale (%d, %d) is not supported by the system"));
    if (FCheckLevel == lxclCodePage && !IsLocaleSupportedByCodePage(*FActiveLocaleData))
        throw ELxError(Message("The locale (%d, %d) is not supported by the current code page"));
}

int TLxDictionary::DecodeLocale(int LocaleId) {
    if (LocaleId == LOCALE_USER_DEFAULT)
        return SystemLocale::UserDefaultLocaleId();
    if (LocaleId == LOCALE_SYSTEM_DEFAULT)
        return SystemLocale::SystemDefaultLocaleId();
    return LocaleId;
}

// Searches in three passes, from exact to loose: same sublanguage, then a neutral entry, then any
// entry of the primary language. Suppose entry 0 is primary 9 with subs 1 and 2, and entry 1 is
// primary 9 with default sub 1 and no listed subs. Then 9/2 gives 0 in the first pass, 9/3 gives 1
// in the second, and primary 7 gives -1. The id 0 returns index 0 without a search.
int TLxDictionary::LocaleToLanguage(int LocaleId) const {
    if (LocaleId == 0)
        return 0;
    int Decoded = DecodeLocale(LocaleId);
    int Primary = GetPrimaryFromLocale(Decoded), Sub = GetSubFromLocale(Decoded);
    TLxLanguages Languages;
    GetLanguageDatas(Languages);
    // Sublanguages are listed as strings, so the number is compared in its plain decimal form.
    auto Listed = [](const TLxLanguage& L, int S) {
        return std::find(L.Subs.begin(), L.Subs.end(), std::to_string(S)) != L.Subs.end();
    };
    for (size_t I = 0; I < Languages.size(); ++I)
        if (Languages[I]->PrimaryLanguage == Primary &&
            (Languages[I]->DefaultSub == Sub || Listed(*Languages[I], Sub)))
            return static_cast<int>(I);
    for (size_t I = 0; I < Languages.size(); ++I)
        if (Languages[I]->PrimaryLanguage == Primary &&
            (Languages[I]->Subs.empty() || Languages[I]->GetSubs(0) == 0))
            return static_cast<int>(I);
    for (size_t I = 0; I < Languages.size(); ++I)
        if (Languages[I]->PrimaryLanguage == Primary)
            return static_cast<int>(I);
    return -1;
}

// Returns the first language that the check level accepts, or -1 if there is none. With lxclNone
// that is the starting entry itself.
int TLxDictionary::GetDefaultLanguage() const {
    int Count = GetLanguageCount();
    int Start = 0;
    if (Count > 0) {
        TLxLanguage First;
        GetLanguageData(0, First);
        // An entry 0 with primary language 0 is passed over, so the search starts at 1.
        Start = First.PrimaryLanguage == 0 ? 1 : 0;
    }
    for (int I = Start; I < Count; ++I) {
        if (FCheckLevel == lxclNone)
            return I;
        TLxLanguage Candidate;
        GetLanguageData(I, Candidate);
        bool Supported = FCheckLevel == lxclSystem ? IsLanguageSupportedBySystem(Candidate)
                                                   : IsLanguageSupportedByCodePage(Candidate);
        if (Supported)
            return I;
    }
    return -1;
}

// The order matters: direction, thread locale and format settings are in place before any
// translator runs, and the events fire last, when the translators have done their work.
void TLxDictionary::LanguageChanged(bool LanguageChanged_, bool LocaleChanged) {
    SetApplicationBiDiMode(FActiveLanguageData->GetCharsetType() == lxcsBiDirectional ? bdRightToLeft
                                                                                      : bdLeftToRight);
    if (LocaleChanged) {
        LxThreadLocale = FActiveLocale;
        if (FOptions.Contains(lxdoUpdateLocaleVariables))
            CopyLocaleVariables();
    }
    if (FOptions.Contains(lxdoAutoTranslate)) {
        // A translator may unbind itself while it translates: walk a copy.
        std::vector<TLxCustomTranslator*> Bound = FTranslators;
        // The copy may hold a translator that an earlier one has unbound meanwhile, so each is
        // looked up in the live list before it is called.
        for (TLxCustomTranslator* Translator : Bound)
            if (std::find(FTranslators.begin(), FTranslators.end(), Translator) != FTranslators.end())
                Translator->LanguageChanged(LanguageChanged_, LocaleChanged);
    }
    if (LanguageChanged_ && OnLanguageChange)
        OnLanguageChange(this);
    if (LocaleChanged && OnLocaleChange)
        OnLocaleChange(this);
}

// Writes into the process-wide LxFormatSettings, so the dictionary whose locale changed last
// determines how the whole program formats values.
void TLxDictionary::CopyLocaleVariables() const {
    const TLxLocale& L = *FActiveLocaleData;
    TLxFormatSettings& S = LxFormatSettings;
    S.DefaultLocaleId = FActiveLocale;
    S.PrimaryLanguage = GetPrimaryFromLocale(FActiveLocale);
    S.SubLanguage = GetSubFromLocale(FActiveLocale);
    S.FarEast = false; // no double-byte system code page here
    S.CurrencyString = L.GetEMUCurrencyString();
    S.CurrencyFormat = L.CurrencyFormat;
    S.NegativeCurrencyFormat = L.NegativeCurrencyFormat;
    S.ThousandSeparator = L.ThousandSeparator;
    S.DecimalSeparator = L.DecimalSeparator;
    S.CurrencyDecimals = L.CurrencyDecimals;
    S.DateSeparator = L.DateSeparator;
    S.ShortDateFormat = L.ShortDateFormat;
    S.LongDateFormat = L.LongDateFormat;
    if (FOptions.Contains(lxdoYear2000)) {
        S.ShortDateFormat = LxWidenYear(S.ShortDateFormat);
        S.LongDateFormat = LxWidenYear(S.LongDateFormat);
    }
    // A locale without a time separator gets a colon.
    S.TimeSeparator = L.TimeSeparator != '\0' ? L.TimeSeparator : ':';
    S.TimeAMString = L.AmString;
    S.TimePMString = L.PmString;
    AnsiString Hour = L.LeadingZero ? "hh" : "h";
    AnsiString Prefix, Suffix;
    // Only time format 0 carries a marker. Without a leading zero, marker position 0 gives "h:mm
    // AMPM" and any other position "AMPM h:mm"; other time formats give plain "h:mm".
    if (L.TimeFormat == 0) {
        if (L.TimeMarkerPosition == 0)
            Suffix = " AMPM";
        else
            Prefix = "AMPM ";
    }
    S.ShortTimeFormat = Prefix + Hour + ":mm" + Suffix;
    S.LongTimeFormat = Prefix + Hour + ":mm:ss" + Suffix;
    S.ShortMonthNames = L.ShortMonthNames;
    S.LongMonthNames = L.LongMonthNames;
    for (int K = 0; K < 7; ++K) { // the locale's Monday-first days, stored Sunday-first
        // Day 0 goes to slot 1, and day 6 wraps round to slot 0.
        S.ShortDayNames[static_cast<size_t>((K + 1) % 7)] = L.ShortDayNames[static_cast<size_t>(K)];
        S.LongDayNames[static_cast<size_t>((K + 1) % 7)] = L.LongDayNames[static_cast<size_t>(K)];
    }
}

// Moves the active locale to the default locale of the active language, whatever the binding.
// FLocale keeps the requested value, and nothing is announced if the id stays the same.
void TLxDictionary::SynchronizeLocale() {
    if (!FOpen)
        return;
    int Old = FActiveLocale;
    InitLocale(FActiveLanguageData->GetDefaultLocale());
    if (FActiveLocale != Old)
        LanguageChanged(false, true);
}

// The counterpart of SynchronizeLocale: looks for the language that fits the active locale and
// reports only a language change.
void TLxDictionary::SynchronizeLanguage() {
    if (!FOpen)
        return;
    int Old = FActiveLanguageIndex;
    InitLanguage(LocaleToLanguage(FActiveLocale));
    if (FActiveLanguageIndex != Old)
        LanguageChanged(true, false);
}

// Appends to the list without clearing it; the list owns the new objects. LocaleToLanguage relies
// on the positions matching the language indexes, so it passes an empty list.
void TLxDictionary::GetLanguageDatas(TLxLanguages& List) const {
    for (int I = 0; I < GetLanguageCount(); ++I) {
        auto Language = std::make_unique<TLxLanguage>();
        GetLanguageData(I, *Language);
        List.push_back(std::move(Language));
    }
}

void TLxDictionary::GetLocaleDatas(TLxLocales& List) const {
    for (int I = 0; I < GetLocaleCount(); ++I) {
        auto Locale = std::make_unique<TLxLocale>();
        GetLocaleData(I, *Locale);
        List.push_back(std::move(Locale));
    }
}

// Empty contexts stand for a lookup by the native text alone.
bool TLxDictionary::TranslateString(const AnsiString& Native, AnsiString& Translation) const {
    return TranslateContextString(Native, "", "", Translation);
}

// Lists a primary language once, under the name of its first entry: two entries with primary 9
// give one item.
void TLxDictionary::GetPrimaryLanguages(TStrings& Strings, bool Native) const {
    TLxLanguages Languages;
    GetLanguageDatas(Languages);
    std::vector<int> Seen;
    for (const auto& L : Languages) {
        if (std::find(Seen.begin(), Seen.end(), L->PrimaryLanguage) != Seen.end())
            continue;
        Seen.push_back(L->PrimaryLanguage);
        // The primary language id travels as the item's object, as an integer in a pointer.
        Strings.AddObject(Native ? L->NativeName : L->EnglishName,
                          reinterpret_cast<TObject*>(static_cast<intptr_t>(L->PrimaryLanguage)));
    }
}

// Compares the id as given, without resolving the user or system default constants.
bool TLxDictionary::IsLocaleSupported(int LocaleId) const {
    std::vector<int> Ids;
    GetLocaleIds(Ids);
    return std::find(Ids.begin(), Ids.end(), LocaleId) != Ids.end();
}

// The reference is valid only for a while: the next call for another inactive language destroys
// the spare object, and InitLanguage replaces the active one. Copy the data to keep it.
const TLxLanguage& TLxDictionary::GetLanguage(int Index) {
    if (Index >= GetLanguageCount())
        throw ERangeError("Out of language range");
    if (Index == FActiveLanguageIndex)
        return *FActiveLanguageData;
    FSpareLanguage = std::make_unique<TLxLanguage>();
    GetLanguageData(Index, *FSpareLanguage);
    return *FSpareLanguage;
}

// Each successful call replaces the one spare object, so a reference from an earlier call is dead
// afterwards, even for the same index.
const TLxLocale& TLxDictionary::GetLocale(int Index) {
    if (Index >= GetLocaleCount())
        throw ERangeError("Out of locale range");
    FSpareLocale = std::make_unique<TLxLocale>();
    GetLocaleData(Index, *FSpareLocale);
    return *FSpareLocale;
}

// Adding a translator twice has no effect, so it is told of a change once. The list does not own
// its translators.
void TLxDictionary::AddTranslator(TLxCustomTranslator* Translator) {
    if (std::find(FTranslators.begin(), FTranslators.end(), Translator) == FTranslators.end())
        FTranslators.push_back(Translator);
}

void TLxDictionary::RemoveTranslator(TLxCustomTranslator* Translator) {
    std::erase(FTranslators, Translator);
}

// Starts again at the front each time, because Unbind may itself change the list. The explicit
// removal makes the list shrink in each round, so the loop ends.
void TLxDictionary::UnbindTranslators() {
    while (!FTranslators.empty()) {
        TLxCustomTranslator* First = FTranslators.front();
        First->Unbind();
        RemoveTranslator(First); // also when the translator was not bound
    }
}

// The dictionary's own entry wins; only if it has none is the system asked, and the result then
// says whether the system knew the locale.
bool TLxDictionary::GetLocaleDataById(int LocaleId, TLxLocale& Locale) const {
    TLxLocales Own;
    GetLocaleDatas(Own);
    for (const auto& L : Own)
        if (L->GetLocale() == LocaleId) {
            Locale.Assign(*L);
            return true;
        }
    return GetSystemLocaleData(LocaleId, Locale);
}

// Without a text the first 256 characters of the window's caption are translated. The caption is
// set in either case; AutoSize only affects the width.
void TLxDictionary::TranslateWindow(TControl* Window, const AnsiString& Text, bool AutoSize) const {
    const AnsiString Translated = Translate(this, Text.empty() ? Window->Caption().substr(0, 256) : Text);
    Window->SetCaption(Translated);
    if (!AutoSize)
        return;
    TBitmap Measure;
    int Width = Measure.Canvas()->TextWidth(Translated);
    if (Width <= 0)
        return;
    // Check boxes and radio buttons get 20 more than the text. A text of 90 needs 110: a box 100
    // wide grows to 110, and one 120 wide stays, since a control is only widened.
    if (dynamic_cast<TCheckBox*>(Window) != nullptr || dynamic_cast<TRadioButton*>(Window) != nullptr)
        Width += 20;
    if (Window->Width() < Width)
        Window->SetWidth(Width);
}

// A null dictionary or an empty text returns the text unchanged, without applying the policy for
// missing translations.
AnsiString TLxDictionary::Translate(const TLxDictionary* Dictionary, const AnsiString& Text) {
    AnsiString Result = Text;
    if (Dictionary != nullptr && !Text.empty()) {
        AnsiString T;
        bool Found = Dictionary->TranslateString(Text, T);
        Dictionary->CheckTranslation(Text, T, Result, Found);
    }
    return Result;
}

// With contexts in use, the text is first looked up for its form and component, and if that fails
// by the text alone, so a general entry serves wherever no special one exists.
AnsiString TLxDictionary::TranslateContext(const TLxDictionary* Dictionary, const AnsiString& Native,
                                           const AnsiString& FormContext,
                                           const AnsiString& ComponentContext) {
    AnsiString Result = Native;
    if (Dictionary == nullptr)
        return Result;
    AnsiString T;
    bool Found;
    if (Native.empty())
        Found = true;
    else if (!Dictionary->HasContexts())
        Found = Dictionary->TranslateString(Native, T);
    else
        Found = Dictionary->TranslateContextString(Native, FormContext, ComponentContext, T) ||
                Dictionary->TranslateString(Native, T);
    Dictionary->CheckTranslation(Native, T, Result, Found);
    return Result;
}

// An entry that exists but has an empty translation counts as missing too. For "Open" the policy
// then gives "Open", an empty text, "@Open@" or an exception, whose message tells an empty entry
// from an absent one.
void TLxDictionary::CheckTranslation(const AnsiString& Native, const AnsiString& Translation,
                                     AnsiString& Result, bool Found) const {
    if (Found && !Translation.empty()) {
        Result = Translation;
        return;
    }
    switch (FMissingTranslation) {
    case lxmtUseNative:
        Result = Native;
        break;
    case lxmtUseNull:
        Result.clear();
        break;
    case lxmtTagNative:
        Result = "@" + Native + "@";
        break;
    case lxmtRaiseException:
        if (Found)
            throw ELxError("Translation for the word \"" + Native + "\" is missing");
        throw ELxError("Dictionary does not contain a translation for the word \"" + Native + "\"");
    }
}

// Asks the lookup directly and bypasses CheckTranslation, so a missing text does not raise even
// under lxmtRaiseException.
bool TLxDictionary::DoesTranslationExist(const AnsiString& Native) const {
    AnsiString T;
    return TranslateString(Native, T);
}

bool TLxDictionary::DoesContextTranslationExist(const AnsiString& Native, const AnsiString& FormContext,
                                                const AnsiString& ComponentContext) const {
    AnsiString T;
    return TranslateContextString(Native, FormContext, ComponentContext, T);
}

namespace {
// Primary languages 0, 9 and 33 pass each of the support checks below, whatever their code page.
bool AlwaysSupported(int Primary) {
    return Primary == 0 || Primary == 9 || Primary == 33;
}
} // namespace

bool TLxDictionary::IsLanguageSupportedBySystem(const TLxLanguage& L) {
    return AlwaysSupported(L.PrimaryLanguage) || L.HasOption(lxloPureASCII) ||
           LxIsCodePageSupportedBySystem(L.CodePage);
}

// A language also passes with code page 0, which the check for locales does not accept.
bool TLxDictionary::IsLanguageSupportedByCodePage(const TLxLanguage& L) {
    return AlwaysSupported(L.PrimaryLanguage) || L.HasOption(lxloPureASCII) || L.CodePage == 0 ||
           L.CodePage == SystemLocale::AnsiCodePage;
}

bool TLxDictionary::IsLocaleSupportedBySystem(const TLxLocale& L) {
    return AlwaysSupported(L.PrimaryLanguage) || LxIsCodePageSupportedBySystem(L.CodePage);
}

bool TLxDictionary::IsLocaleSupportedByCodePage(const TLxLocale& L) {
    return AlwaysSupported(L.PrimaryLanguage) || L.CodePage == SystemLocale::AnsiCodePage;
}

// Appends without clearing, as do the list-filling methods below.
void TLxDictionary::GetSystemLocaleIds(std::vector<int>& List) {
    for (int Id : SystemLocale::SupportedLocaleIds())
        List.push_back(Id);
}

void TLxDictionary::GetSystemLocales(TLxLocales& List) {
    for (int Id : SystemLocale::SupportedLocaleIds()) {
        auto Locale = std::make_unique<TLxLocale>();
        GetSystemLocaleData(Id, *Locale);
        List.push_back(std::move(Locale));
    }
}

// The dictionary's own data replaces a system locale with the same id in place, and other own
// locales go to the end. System ids 1031 and 1033 with own ids 1033 and 1036 give 1031, 1033 with
// the own data, 1036.
void TLxDictionary::GetLocales(TLxLocales& List) const {
    GetSystemLocales(List);
    TLxLocales Own;
    GetLocaleDatas(Own);
    for (auto& L : Own) {
        auto Same = std::find_if(List.begin(), List.end(),
                                 [&](const auto& S) { return S->GetLocale() == L->GetLocale(); });
        if (Same != List.end())
            (*Same)->Assign(*L);
        else
            List.push_back(std::move(L));
    }
}

// Merges as GetLocales does, but collects only the ids, so a shared id is left out the second
// time.
void TLxDictionary::GetLocaleIds(std::vector<int>& List) const {
    GetSystemLocaleIds(List);
    TLxLocales Own;
    GetLocaleDatas(Own);
    for (const auto& L : Own)
        if (std::find(List.begin(), List.end(), L->GetLocale()) == List.end())
            List.push_back(L->GetLocale());
}

// The process-wide list.

TLxDictionary* TLxDictionaries::FindDictionary(const AnsiString& Name) const {
    for (TLxDictionary* D : FItems)
        if (D->DictionaryName() == Name)
            return D;
    return nullptr;
}

// A dictionary without a name gets the first free number from the count plus one: with two in the
// list "Dictionary3" is tried, then "Dictionary4". The list does not own its dictionaries.
void TLxDictionaries::Add(TLxDictionary* Dictionary) {
    if (Dictionary->DictionaryName().empty()) {
        int Number = GetCount() + 1;
        while (FindDictionary("Dictionary" + std::to_string(Number)) != nullptr)
            ++Number;
        Dictionary->SetDictionaryName("Dictionary" + std::to_string(Number));
    }
    FItems.push_back(Dictionary);
}

// Later dictionaries move up one place, so DefaultDictionaryIndex may mean another one afterwards.
void TLxDictionaries::Remove(TLxDictionary* Dictionary) {
    std::erase(FItems, Dictionary);
}

void CheckDefaultDictionaryIndex() {
    int Count = Dictionaries != nullptr ? Dictionaries->GetCount() : 0;
    // The unsigned comparison also catches negative indexes: -1 becomes the largest unsigned value
    // and is out of range. An empty list passes whatever the index.
    if (Count > 0 && static_cast<unsigned>(Count) <= static_cast<unsigned>(DefaultDictionaryIndex))
        throw ERangeError("DefaultDictionaryIndex is out or range: " +
                          std::to_string(DefaultDictionaryIndex));
}

// Null when there are no dictionaries, which makes Translate return its text unchanged; a bad
// index in a list that has entries raises instead.
TLxDictionary* GetDefaultDictionary() {
    if (Dictionaries == nullptr || Dictionaries->GetCount() == 0)
        return nullptr;
    CheckDefaultDictionaryIndex();
    return Dictionaries->GetItems(DefaultDictionaryIndex);
}

// Tests the range itself rather than through CheckDefaultDictionaryIndex, so a bad index gives
// false and no exception.
bool IsDefaultDictionaryOpen() {
    return Dictionaries != nullptr && DefaultDictionaryIndex >= 0 &&
           DefaultDictionaryIndex < Dictionaries->GetCount() &&
           Dictionaries->GetItems(DefaultDictionaryIndex)->IsOpen();
}

AnsiString Translate(const AnsiString& Text) {
    return TLxDictionary::Translate(GetDefaultDictionary(), Text);
}

AnsiString TranslateContext(const AnsiString& Native, const AnsiString& FormContext,
                            const AnsiString& ComponentContext) {
    return TLxDictionary::TranslateContext(GetDefaultDictionary(), Native, FormContext, ComponentContext);
}
