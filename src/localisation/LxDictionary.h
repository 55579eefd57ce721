// The dictionary component: the languages and the locale it owns, the active language whose rows it has
// loaded, and the notification of everything that follows the language (locale variables, translators,
// events). Also the process-wide list of dictionaries and the translator base class.
#pragma once

#include "framework/Component.h"
#include "framework/Set.h"
#include "localisation/LxLanguage.h"
#include "localisation/LxLocale.h"
#include "rtl/Exceptions.h"

#include <memory>
#include <vector>

class TControl;
class TStrings;
class TLxCustomTranslator;

KV_ENUM(TLxBinding, lxbiNone, lxbiLocaleToLanguage, lxbiLanguageToLocale)
KV_ENUM(TLxDictionaryOption, lxdoUpdateLocaleVariables, lxdoAutoTranslate, lxdoYear2000,
        lxdoTranslateResourceStrings, lxdoRecreateMDIChild)
using TLxDictionaryOptions = TSet<TLxDictionaryOption>;
KV_ENUM(TLxMissingTranslation, lxmtUseNative, lxmtUseNull, lxmtTagNative, lxmtRaiseException)
KV_ENUM_INFO(TLxEuro, lxeNormal, lxeBusiness, lxeIgnore)
KV_ENUM(TLxCheckLevel, lxclNone, lxclSystem, lxclCodePage)
KV_ENUM(TLxContextCode, lxccFlat, lxccFull, lxccComponent, lxccForm)

KV_DECLARE_EXCEPTION(ELxError, Exception);

using TLxLanguages = std::vector<std::unique_ptr<TLxLanguage>>;
using TLxLocales = std::vector<std::unique_ptr<TLxLocale>>;

inline constexpr TLxDictionaryOptions LxAllDictionaryOptions{lxdoUpdateLocaleVariables, lxdoAutoTranslate,
                                                             lxdoYear2000, lxdoTranslateResourceStrings,
                                                             lxdoRecreateMDIChild};

class TLxDictionary : public TComponent {
    KV_CLASS(TLxDictionary, TComponent)
public:
    explicit TLxDictionary(TComponent* AOwner);
    // Unbinds the translators, gives back the framework's text functions when it took them over, and leaves
    // the list of dictionaries.
    ~TLxDictionary() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    const AnsiString& DictionaryName() const { return FDictionaryName; }
    void SetDictionaryName(const AnsiString& Value) { FDictionaryName = Value; }
    int PrimaryLanguage() const;
    void SetPrimaryLanguage(int Value);
    int SubLanguage() const;
    void SetSubLanguage(int Value);
    // The requested language: an index, -1 the user's default locale, -2 the system's.
    int Language() const { return FLanguage; }
    // Closed: stores the index. Open: raises ERangeError for an index out of range, else switches.
    void SetLanguage(int Index);
    TLxBinding Binding() const { return FBinding; }
    void SetBinding(TLxBinding Value) { FBinding = Value; }
    TLxDictionaryOptions Options() const { return FOptions; }
    void SetOptions(TLxDictionaryOptions Value) { FOptions = Value; }
    TLxMissingTranslation MissingTranslation() const { return FMissingTranslation; }
    void SetMissingTranslation(TLxMissingTranslation Value) { FMissingTranslation = Value; }
    TLxEuro Euro() const { return FEuro; }
    void SetEuro(TLxEuro Value);
    TLxCheckLevel CheckLevel() const { return FCheckLevel; }
    void SetCheckLevel(TLxCheckLevel Value) { FCheckLevel = Value; }
    TNotifyEvent OnLanguageChange;
    TNotifyEvent OnLocaleChange;

    void DefineProperties(TFiler& Filer) override;

    virtual int GetLanguageCount() const = 0;
    virtual void GetLanguageData(int Index, TLxLanguage& Language) const = 0;
    virtual int GetLocaleCount() const = 0;
    virtual void GetLocaleData(int Index, TLxLocale& Locale) const = 0;
    virtual int GetTranslationCount() const { return 0; }
    virtual void LanguageChanged(bool LanguageChanged, bool LocaleChanged);
    virtual bool TranslateContextString(const AnsiString& Native, const AnsiString& FormContext,
                                        const AnsiString& ComponentContext,
                                        AnsiString& Translation) const = 0;
    virtual void Open();
    virtual void Close();
    virtual bool CanBeOpened() const { return true; }
    virtual void GetLanguageDatas(TLxLanguages& List) const;
    virtual void GetLocaleDatas(TLxLocales& List) const;
    virtual bool TranslateString(const AnsiString& Native, AnsiString& Translation) const;
    virtual void SynchronizeLocale();
    virtual void SynchronizeLanguage();
    virtual void GetPrimaryLanguages(TStrings& Strings, bool Native) const;
    virtual bool IsLocaleSupported(int LocaleId) const;

    bool IsOpen() const { return FOpen; }
    bool HasContexts() const { return FHasContexts; }
    int ActiveLanguageIndex() const { return FActiveLanguageIndex; }
    int FallbackLanguageIndex() const { return FFallbackLanguageIndex; }
    int OpenLanguage() const { return FOpenLanguage; }
    int Locale() const { return FLocale; }
    void SetLocale(int LocaleId);
    int ActiveLocale() const { return FActiveLocale; }
    int CompareLocale() const { return FCompareLocale; }
    const TLxLanguage& ActiveLanguageData() const { return *FActiveLanguageData; }
    const TLxLocale& ActiveLocaleData() const { return *FActiveLocaleData; }
    // Raise ERangeError "Out of language range" / "Out of locale range" beyond the count. The record of
    // another than the active index stays valid until the next call.
    const TLxLanguage& GetLanguage(int Index);
    const TLxLocale& GetLocale(int Index);
    TLxContextCode GetContextCode() const { return FHasContexts ? lxccFull : lxccFlat; }
    // A stored code beyond the four known ones names neither context.
    static bool HasFormContext(int Code) { return Code == lxccFull || Code == lxccForm; }
    static bool HasComponentContext(int Code) { return Code == lxccFull || Code == lxccComponent; }

    int GetTranslatorCount() const { return static_cast<int>(FTranslators.size()); }
    TLxCustomTranslator* GetTranslator(int Index) const {
        return FTranslators.at(static_cast<size_t>(Index));
    }
    void AddTranslator(TLxCustomTranslator* Translator);
    void RemoveTranslator(TLxCustomTranslator* Translator);
    void UnbindTranslators();

    // The index of the language that serves the locale, or -1.
    int LocaleToLanguage(int LocaleId) const;
    int GetDefaultLanguage() const;
    static int DecodeLocale(int LocaleId);
    // From the dictionary's own locales, else from the operating system.
    bool GetLocaleDataById(int LocaleId, TLxLocale& Locale) const;

    // The text in the dictionary's active language; a nil dictionary gives the text itself.
    static AnsiString Translate(const TLxDictionary* Dictionary, const AnsiString& Text);
    static AnsiString TranslateContext(const TLxDictionary* Dictionary, const AnsiString& Native,
                                       const AnsiString& FormContext, const AnsiString& ComponentContext);
    // Sets the window's text, or with an empty Text its own (its first 256 characters), translated. With
    // AutoSize a window narrower than that text on one line in the default font is widened to it (20 more
    // for a check box or radio button's mark), keeping its place and height.
    void TranslateWindow(TControl* Window, const AnsiString& Text, bool AutoSize) const;
    // The outcome of a lookup under MissingTranslation.
    void CheckTranslation(const AnsiString& Native, const AnsiString& Translation, AnsiString& Result,
                          bool Found) const;
    bool DoesTranslationExist(const AnsiString& Native) const;
    bool DoesContextTranslationExist(const AnsiString& Native, const AnsiString& FormContext,
                                     const AnsiString& ComponentContext) const;
    // The application's exception handler: the message translated, a full stop after a last character
    // above ".", an error box with OK; the program goes on.
    static void HandleException(TObject* Sender, Exception& E);

    // Support of a language or locale by the system and by its ANSI code page.
    static bool IsLanguageSupportedBySystem(const TLxLanguage& Language);
    static bool IsLanguageSupportedByCodePage(const TLxLanguage& Language);
    static bool IsLocaleSupportedBySystem(const TLxLocale& Locale);
    static bool IsLocaleSupportedByCodePage(const TLxLocale& Locale);
    static void GetSystemLocaleIds(std::vector<int>& List);
    static void GetSystemLocales(TLxLocales& List);
    void GetLocales(TLxLocales& List) const;
    void GetLocaleIds(std::vector<int>& List) const;
    // By the collation of CompareLocale, ignoring case or not; -1, 0 or 1.
    int CompareText(const AnsiString& A, const AnsiString& B) const;
    int CompareStr(const AnsiString& A, const AnsiString& B) const;
    // The country variants of the language among GetLocales: those of its listed sublanguages, or every
    // locale of its primary language when it lists none; each once, its locale id as the item's object,
    // named by its native or English country name.
    void GetSubLanguages(const TLxLanguage& Language, TStrings& Strings, bool Native) const;

protected:
    bool Designing() const { return ComponentState().Contains(csDesigning); }
    void InitLanguage(int Index);
    void InitLocale(int LocaleId);
    // The language of the active locale, else the default language.
    void LanguageFromLocale();
    void CopyLocaleVariables() const;

    bool FHasContexts = false;

private:
    bool FEnabled = true;
    AnsiString FDictionaryName;
    int FLanguage = -1;
    TLxBinding FBinding = lxbiLocaleToLanguage;
    TLxDictionaryOptions FOptions = LxAllDictionaryOptions;
    TLxMissingTranslation FMissingTranslation = lxmtUseNative;
    TLxEuro FEuro = lxeNormal;
    TLxCheckLevel FCheckLevel = lxclCodePage;

    bool FOpen = false;
    int FActiveLanguageIndex = 0;
    int FFallbackLanguageIndex = 0;
    int FOpenLanguage = -1;
    int FLocale = 1024;
    int FActiveLocale = 0;
    int FCompareLocale = 0;
    std::unique_ptr<TLxLanguage> FActiveLanguageData;
    std::unique_ptr<TLxLocale> FActiveLocaleData;
    std::unique_ptr<TLxLanguage> FSpareLanguage;
    std::unique_ptr<TLxLocale> FSpareLocale;
    std::vector<TLxCustomTranslator*> FTranslators;
};

// The dictionaries of the process, not owned, in creation order.
class TLxDictionaries {
public:
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TLxDictionary* GetItems(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    // The first whose DictionaryName equals Name exactly; nil when none.
    TLxDictionary* FindDictionary(const AnsiString& Name) const;
    // Names an unnamed dictionary "DictionaryN", the first free N from count + 1.
    void Add(TLxDictionary* Dictionary);
    void Remove(TLxDictionary* Dictionary);

private:
    std::vector<TLxDictionary*> FItems;
};

// The list exists from start-up until the process ends; nil after that.
extern TLxDictionaries* Dictionaries;
extern int DefaultDictionaryIndex;

// Raises ERangeError when the list is not empty and DefaultDictionaryIndex is not an index of it.
void CheckDefaultDictionaryIndex();
// Nil when there is no dictionary.
TLxDictionary* GetDefaultDictionary();
// The default dictionary exists and is open.
bool IsDefaultDictionaryOpen();
// Through the default dictionary; the text itself when there is none.
AnsiString Translate(const AnsiString& Text);
AnsiString TranslateContext(const AnsiString& Native, const AnsiString& FormContext,
                            const AnsiString& ComponentContext);

// The translator base: binding to a dictionary by name, and the hooks a translator fills in.
class TLxCustomTranslator : public TComponent {
    KV_CLASS(TLxCustomTranslator, TComponent)
public:
    explicit TLxCustomTranslator(TComponent* AOwner);
    ~TLxCustomTranslator() override;

    const AnsiString& DictionaryName() const { return FDictionaryName; }
    void SetDictionaryName(const AnsiString& Value);
    TLxDictionary* Dictionary() const { return FDictionary; }
    void SetDictionary(TLxDictionary* Value);
    TNotifyEvent OnBeforeTranslate;
    TNotifyEvent OnAfterTranslate;
    TNotifyEvent OnLocaleChange;
    TNotifyEvent OnLanguageChange;

    // Windows have no system menu of their own here: none to translate.
    virtual void* GetSystemMenuWinHandle() const { return nullptr; }
    virtual void TranslateHost() {}
    virtual void LanguageChanged(bool, bool) {}
    virtual void Translate();
    virtual void Unbind();
    virtual void UnbindAndSetNative();

    bool IsBound() const { return (FFlags & BoundFlag) != 0; }
    bool IsDesignTime() const { return ComponentState().Contains(csDesigning); }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    static constexpr unsigned BoundFlag = 1;
    unsigned FFlags = 0;

private:
    TLxDictionary* FDictionary = nullptr;
    AnsiString FDictionaryName;
};
