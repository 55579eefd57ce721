/*
 * Walks a form and the components it owns, replaces the targeted texts with the dictionary's and
 * remembers the native ones. Translate chooses and opens the dictionary, then TranslateHost starts
 * the recursion through TranslateSubComponent and TranslateObject. Their texts end in
 * DoTranslateContextString, which keeps a row per text in FTable and asks LookUp for the
 * translation. Later passes start from the native text in the row, not from the text on screen, so
 * FTable must live as long as the translator may change language. Unbind drops the rows and the
 * host.
 */
#include "localisation/LxTranslator.h"

#include "framework/CheckListBox.h"
#include "framework/Collection.h"
#include "framework/Controls.h"
#include "framework/Forms.h"
#include "framework/Reader.h"
#include "framework/StdCtrls.h"
#include "framework/TypeInfo.h"
#include "framework/Writer.h"
#include "localisation/LxControlModule.h"
#include "localisation/LxDictio.h"
#include "localisation/LxTargetDetection.h"
#include "rtl/Format.h"
#include "rtl/Strings.h"

#include <algorithm>

namespace {

bool IsInList(const std::vector<TObject*>& List, const TObject* Object) {
    return std::find(List.begin(), List.end(), Object) != List.end();
}

// Clears a flag for the duration of a scope.
class TFlagScope {
public:
    // FOld is taken in the initialiser, before the body writes Value, and the destructor puts it
    // back on an exception too. The flag is held by reference and must outlive the scope.
    TFlagScope(bool& Flag, bool Value) : FFlag(Flag), FOld(Flag) { FFlag = Value; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

} // namespace

KV_PUBLISHED(TLxTranslator) {
    KV_PROPERTY(NativeLayout).Default(lxroLeftToRight);
    KV_PROPERTY(CharsetChange).Default(lxccNormal);
    KV_PROPERTY(Options).Default(LxDefaultTranslatorOptions.Mask());
    KV_PROPERTY(MultiByteScale).Default(100);
    KV_EVENT(OnTranslate);
    KV_EVENT(OnScale);
    KV_EVENT(OnRestrictComponent);
    KV_EVENT(OnRestrictObject);
    KV_EVENT(OnRestrictProperty);
}

TLxTranslator::TLxTranslator(TComponent* AOwner)
    : TLxCustomTranslator(AOwner), FTargets(std::make_unique<TLxTargetProperties>()) {
    LxRegisterControlModule();
    if (IsBeingDesigned(AOwner))
        DetectNewTranslatorTargets(AOwner, *FTargets);
}

bool TLxTranslator::IsBeingDesigned(const TComponent* Host) const {
    // While the host is being read or loaded, its components come from the stream along with the
    // stored targets; detection then would add targets nobody asked for.
    return Host != nullptr && ComponentState().Contains(csDesigning) &&
           !Host->ComponentState().Contains(csReading) && !Host->ComponentState().Contains(csLoading);
}

TLxTranslator::~TLxTranslator() {
    // The call names its class because a destructor can't reach an override in a derived class.
    TLxTranslator::Unbind();
}

void TLxTranslator::SetAutoOpen(bool Value) {
    if (Value)
        FOptions.Include(lxtoAutoOpen);
    else
        FOptions.Exclude(lxtoAutoOpen);
}

void TLxTranslator::DefineProperties(TFiler& Filer) {
    TLxCustomTranslator::DefineProperties(Filer);
    Filer.DefineProperty(
        "TargetsData", [this](TReader& Reader) { FTargets->ReadTargets(Reader); },
        [this](TWriter& Writer) { FTargets->WriteTargets(Writer); }, !FTargets->IsDefault());
}

void TLxTranslator::Loaded() {
    TLxCustomTranslator::Loaded();
    // Translate raises ELxError when there is no dictionary at all, so a form without one must not
    // get that far merely by being loaded.
    bool AnyDictionary = Dictionary() != nullptr || (Dictionaries != nullptr && Dictionaries->GetCount() > 0);
    if (!IsDesignTime() && FOptions.Contains(lxtoAutoOpen) && AnyDictionary) {
        TFlagScope Loading(FLoadingPass, true);
        Translate();
    }
}

void TLxTranslator::Notification(TComponent* AComponent, TOperation Operation) {
    TLxCustomTranslator::Notification(AComponent, Operation);
    if (Operation == opInsert && IsBeingDesigned(Owner())) {
        // A translator inserted into the form after its construction is a new one too.
        if (AComponent == this)
            DetectNewTranslatorTargets(Owner(), *FTargets);
        else
            AddInsertedComponentTargets(AComponent, *FTargets);
    }
    if (Operation != opRemove)
        return;
    // A freed component's rows and state must not match a later object at the same address.
    std::erase_if(FTable,
                  [AComponent](const TLxTranslatorTableItem& Row) { return Row.Object == AComponent; });
    std::erase_if(FStates, [AComponent](const auto& State) { return State->Control == AComponent; });
    if (AComponent == FHost)
        FHost = nullptr;
}

void TLxTranslator::Translate() {
    // Once bound, the dictionary, host and native font are settled and only the texts are gone
    // through again.
    if (IsBound()) {
        TranslateHost();
        return;
    }
    TLxDictionary* D = Dictionary();
    if (D == nullptr) {
        if (Dictionaries == nullptr || Dictionaries->GetCount() == 0) {
            if (IsDesignTime())
                return;
            throw ELxError(
                Format("No dictionary has been assigned to the translator component (%s on \"%s\" form)",
                       Name(), GetHost() != nullptr ? GetHost()->Name() : AnsiString()));
        }
        // A dictionary name that is not found is no error: the first dictionary in the list is
        // taken instead.
        if (!DictionaryName().empty())
            D = Dictionaries->FindDictionary(DictionaryName());
        if (D == nullptr)
            D = Dictionaries->GetItems(0);
        SetDictionary(D);
    }
    // These cases return silently and leave the translator as it was. Default targets mean there
    // is nothing to translate, so the dictionary isn't even opened.
    if (!D->Enabled() || D->ComponentState().Contains(csDesigning) || !D->CanBeOpened() ||
        FTargets->IsDefault())
        return;
    if (!D->IsOpen())
        D->Open();
    // TranslateForm may have set another host already; the owner is only the fallback.
    if (FHost == nullptr)
        FHost = Owner();
    if (auto* Form = dynamic_cast<TCustomForm*>(FHost)) {
        // The native font must be noted before TranslateHost, which may change the form's font for
        // the language.
        FNativeFontName = Form->Font()->Name();
        FNativeFontSize = Form->Font()->Size();
    } else {
        FNativeFontName.clear();
        FNativeFontSize = 0;
    }
    TranslateHost();
    // The texts are in place by the time the two change events fire; the dictionary is told of
    // this translator afterwards.
    LanguageChanged(true, true);
    D->AddTranslator(this);
    TLxCustomTranslator::Translate();
}

void TLxTranslator::TranslateForm(TComponent* Host) {
    // On a bound translator this moves the work to another host, while the rows of the earlier one
    // stay in FTable.
    FHost = Host;
    Translate();
}

void TLxTranslator::TranslateHost() {
    // The list of visited objects holds for one pass; left uncleared, it would make the next
    // language change skip everything.
    FVisited.clear();
    TLxDictionary* D = Dictionary();
    // Without a dictionary (writing the native texts back) the layout stays as the last language left it.
    if (D != nullptr)
        FRightToLeft = D->ActiveLanguageData().GetCharsetType() == lxcsBiDirectional;
    if (OnBeforeTranslate)
        OnBeforeTranslate(this);
    TComponent* Host = GetHost();
    if (D != nullptr && FOptions.Contains(lxtoCheckFont) && dynamic_cast<TCustomForm*>(Host) != nullptr)
        CheckHostFont();
    if (Host != nullptr)
        TranslateSubComponent(Host, {});
    // Windows have no system menu of their own here (GetSystemMenuWinHandle): nothing to translate.
    ScaleForLanguage();
    UpdateMirroredBit();
    if (OnAfterTranslate)
        OnAfterTranslate(this);
}

void TLxTranslator::TranslateSubComponent(TComponent* Component, TLxRestrictions Restrictions) {
    if (OnRestrictComponent)
        OnRestrictComponent(this, Component, Restrictions);
    // A component marked lxrThisComponentOnly keeps its restrictions to itself and its owned
    // components start with none; otherwise they inherit the whole set.
    TLxRestrictions ForOwned = Restrictions.Contains(lxrThisComponentOnly) ? TLxRestrictions{} : Restrictions;
    for (int I = 0; I < Component->ComponentCount(); ++I) {
        TComponent* Owned = Component->Components(I);
        // Owned components are done before their owner. A form among them is left out together
        // with everything it owns.
        if (dynamic_cast<TCustomForm*>(Owned) == nullptr)
            TranslateSubComponent(Owned, ForOwned);
    }
    // Each restriction switches a step off: lxrBuildInTranslation the walk through the properties,
    // lxrCustomTranslation the modules and the memo text.
    if (!Restrictions.Contains(lxrBuildInTranslation))
        TranslateObject(Component, Restrictions);
    if (!Restrictions.Contains(lxrCustomTranslation))
        TranslateComponent(Component);
    if (FOptions.Contains(lxtoMirrorBiDirectional))
        Mirror(Component, Restrictions);
    if (OnTranslate)
        OnTranslate(this, Component);
    if (auto* Control = dynamic_cast<TControl*>(Component))
        Control->Invalidate();
}

void TLxTranslator::TranslateObject(TObject* Object, TLxRestrictions Restrictions) {
    // The visited check ends the recursion when objects refer to each other in a circle. Fonts are
    // left out here and handled through ChangeFontCharset where a property holds one.
    if (Object == nullptr || dynamic_cast<TLxDictionary*>(Object) != nullptr ||
        dynamic_cast<TLxCustomTranslator*>(Object) != nullptr || dynamic_cast<TFont*>(Object) != nullptr ||
        IsInList(FVisited, Object))
        return;
    // The object is noted before the handler is asked, so a refused object isn't asked about again
    // in the same pass.
    FVisited.push_back(Object);
    if (OnRestrictObject) {
        bool Go = true;
        OnRestrictObject(this, Object, Go);
        if (!Go)
            return;
    }
    auto* Instance = dynamic_cast<TPersistent*>(Object);
    if (Instance == nullptr)
        return;
    auto* Component = dynamic_cast<TComponent*>(Object);
    // The host itself and objects that are not components, such as collection items, are looked up
    // with an empty component context.
    AnsiString Context = Component != nullptr && Component != GetHost() ? Component->Name() : AnsiString();
    TTypeKinds Kinds{tkString, tkStringList, tkClass};
    TLxDictionary* D = Dictionary();
    bool CompareRightToLeft = D != nullptr && LxIsLocaleBidirectional(D->CompareLocale());
    // Integer properties are listed only when they may be needed: for the locale property, or when
    // the mirrored state differs from the direction of the compare locale.
    if (FOptions.Contains(lxtoUpdateLocaleProperty) || FMirrored != CompareRightToLeft)
        Kinds.Include(tkInteger);
    const AnsiString& ClassName = Instance->ClassName();
    for (const TPropInfo* Prop : TLxPropInfoList(Instance, Kinds)) {
        if (!Prop->IsReadable() || !Prop->IsWritable())
            continue;
        if (OnRestrictProperty) {
            bool Go = true;
            OnRestrictProperty(this, Object, Prop->Name, Go);
            if (!Go)
                continue;
        }
        switch (Prop->Kind) {
        case tkInteger:
            // Without a dictionary the locale property goes back to 0.
            if (Component != nullptr && SameText(Prop->Name, "locale") && !Restrictions.Contains(lxrFlip))
                Prop->SetOrd(Instance, D != nullptr ? D->CompareLocale() : 0);
            break;
        case tkString: {
            // The name is never translated: it is the context under which the component's texts
            // are looked up.
            if (Component != nullptr && SameText(Prop->Name, "name"))
                break;
            if (!FTargets->IsPropertyInTargets(ClassName, Prop->Name))
                break;
            AnsiString Value = Prop->GetStr(Instance);
            if (!Value.empty())
                Prop->SetStr(Instance, DoTranslateContextString(Object, Context, Prop->Name, Value));
            break;
        }
        case tkStringList:
            if (FTargets->IsPropertyInTargets(ClassName, Prop->Name))
                if (auto* Strings = dynamic_cast<TStrings*>(Prop->GetObject(Instance)))
                    TranslateStringList(Object, Context, Prop->Name, *Strings);
            break;
        case tkClass: {
            TObject* Value = Prop->GetObject(Instance);
            if (Value == nullptr)
                break;
            if (auto* Collection = dynamic_cast<TCollection*>(Value)) {
                for (int I = 0; I < Collection->Count(); ++I)
                    TranslateObject(Collection->Items(I), Restrictions);
            } else if (auto* Font = dynamic_cast<TFont*>(Value)) {
                ChangeFontCharset(Object, Font, Restrictions);
            } else if (auto* Referenced = dynamic_cast<TComponent*>(Value)) {
                // A component with the same owner is reached by the walk through that owner's
                // components. Only one owned elsewhere, for example a part owned by the control
                // itself, has to be translated from here.
                if (Component != nullptr && Referenced->Owner() != Component->Owner())
                    TranslateObject(Referenced, Restrictions);
            } else {
                TranslateObject(Value, Restrictions);
            }
            break;
        }
        default:
            break;
        }
    }
}

void TLxTranslator::TranslateStringList(TObject* Object, const AnsiString& Context,
                                        const AnsiString& PropertyName, TStrings& Strings) {
    if (auto* Instance = dynamic_cast<TPersistent*>(Object);
        Instance != nullptr && Instance->ClassName() == "TOutline")
        return;
    auto* ListBox = dynamic_cast<TListBox*>(Object);
    auto* Combo = dynamic_cast<TComboBox*>(Object);
    if (Combo != nullptr && !Combo->Visible())
        return; // a hidden combo box keeps its items until it is shown and the language changes
    // Replacing the strings can lose the selection, so the index is noted now and set again at the
    // end; -1 stands for none.
    int ItemIndex = ListBox != nullptr ? ListBox->ItemIndex() : Combo != nullptr ? Combo->ItemIndex() : -1;
    // Check states and a multi-selection go with the item's position: a sorted list takes its items anew.
    auto* CheckList = dynamic_cast<TCheckListBox*>(Object);
    // A check list saves its check states only; the selection flags are for other list boxes with
    // multiple selection.
    const bool KeepsSelections = CheckList == nullptr && ListBox != nullptr && ListBox->MultiSelect();
    std::vector<TCheckBoxState> States;
    std::vector<bool> Selections;
    const int Marked = ListBox != nullptr ? ListBox->Items()->Count() : 0;
    for (int I = 0; I < Marked; ++I) {
        if (CheckList != nullptr)
            States.push_back(CheckList->State(I));
        else if (KeepsSelections)
            Selections.push_back(ListBox->Selected(I));
    }
    DoTranslateStrings(Object, Context, Strings, PropertyName);
    // The smaller of the two counts guards both the saved vector and the list: with five items
    // before and four after, four are restored.
    for (int I = 0; I < std::min(Marked, ListBox != nullptr ? ListBox->Items()->Count() : 0); ++I) {
        if (CheckList != nullptr)
            CheckList->SetState(I, States[static_cast<size_t>(I)]);
        else if (KeepsSelections)
            ListBox->SetSelected(I, Selections[static_cast<size_t>(I)]);
    }
    if (ItemIndex != -1) {
        if (ListBox != nullptr)
            ListBox->SetItemIndex(ItemIndex);
        else if (Combo != nullptr)
            Combo->SetItemIndex(ItemIndex);
    }
}

void TLxTranslator::TranslateComponent(TComponent* Component) {
    if (Modules != nullptr)
        Modules->TranslateComponent(*this, Component);
    auto* Memo = dynamic_cast<TMemo*>(Component);
    if (Memo == nullptr || !FTargets->IsPropertyInTargets(Memo->ClassName(), "Text"))
        return;
    AnsiString Text = Memo->Text();
    // Trailing line breaks are cut off before the lookup, so "Hello" followed by a line break is
    // searched as "Hello". The memo gets its text back without them.
    while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r'))
        Text.pop_back();
    Memo->SetText(DoTranslateContextString(Memo, Memo->Name(), "Text", Text));
}

AnsiString TLxTranslator::LookUp(const AnsiString& Native, const AnsiString& ComponentContext) const {
    const TLxDictionary* D = Dictionary();
    // UnbindAndSetNative relies on this: with no dictionary each known text turns back into its
    // native one.
    if (D == nullptr)
        return Native;
    AnsiString Translation, Result = Native;
    if (!D->HasContexts()) {
        bool Found = D->TranslateString(Native, Translation);
        D->CheckTranslation(Native, Translation, Result, Found);
        return Result;
    }
    // With contexts the host's class is tried first, then its ancestors, so a text translated for
    // a base form also serves the forms derived from it. The walk stops at the framework's own
    // classes, and the nearest match wins.
    for (const TClassInfo* Class = GetHost() != nullptr ? &GetHost()->ClassType() : nullptr; Class != nullptr;
         Class = Class->Parent()) {
        const AnsiString& Name = Class->ClassName();
        if (Name == "TForm" || Name == "TCustomForm" || Name == "TComponent")
            break;
        if (D->TranslateContextString(Native, Name, ComponentContext, Translation)) {
            D->CheckTranslation(Native, Translation, Result, true);
            return Result;
        }
    }
    // No class had the text in its context, so it is searched without one; failing that, the
    // native text stays.
    return D->TranslateString(Native, Translation) ? Translation : Native;
}

AnsiString TLxTranslator::DoTranslateContextString(TObject* Object, const AnsiString& ComponentContext,
                                                   const AnsiString& PropertyName, const AnsiString& Value) {
    if (Value.empty())
        return Value;
    // A row matches only while the property still shows the translation last written. If "Open"
    // became "Abrir", the next language finds "Abrir", takes "Open" from the row and looks that
    // up. If the program has set "Close" meanwhile, no row matches and "Close" becomes a native
    // text of its own. Comparing the value also tells apart the items of one list, which share
    // object and property.
    for (TLxTranslatorTableItem& Row : FTable)
        if (Row.Object == Object && Row.PropertyName == PropertyName && Row.Translation == Value) {
            Row.Translation = LookUp(Row.Native, Row.ComponentContext);
            return Row.Translation;
        }
    AnsiString Result = LookUp(Value, ComponentContext);
    FTable.push_back({Object, ComponentContext, PropertyName, Value, Result});
    return Result;
}

void TLxTranslator::DoTranslateStrings(TObject* Object, const AnsiString& ComponentContext, TStrings& Strings,
                                       const AnsiString& PropertyName) {
    if (Strings.Count() == 0)
        return;
    TStringsUpdate Update(Strings);
    auto* List = dynamic_cast<TStringList*>(&Strings);
    bool WasSorted = List != nullptr && List->Sorted();
    if (WasSorted)
        List->SetSorted(false);
    for (int I = 0; I < Strings.Count(); ++I)
        Strings.Put(I, DoTranslateContextString(Object, ComponentContext, PropertyName, Strings.Strings(I)));
    if (WasSorted)
        List->SetSorted(true);
}

AnsiString TLxTranslator::GetNativePropertyValue(TObject* Object, const AnsiString& PropertyName) const {
    // The first row wins, which for a list is one item among several; GetNativePropertyValueEx
    // picks the item by its shown text. Unlike the match in DoTranslateContextString, letter case
    // doesn't count.
    for (const TLxTranslatorTableItem& Row : FTable)
        if (Row.Object == Object && SameText(Row.PropertyName, PropertyName))
            return Row.Native;
    throw Exception("Property has not been translated");
}

AnsiString TLxTranslator::GetNativePropertyValueEx(TObject* Object, const AnsiString& PropertyName,
                                                   const AnsiString& Value) const {
    for (const TLxTranslatorTableItem& Row : FTable)
        if (Row.Object == Object && SameText(Row.PropertyName, PropertyName) &&
            SameText(Row.Translation, Value))
            return Row.Native;
    throw Exception("Property has not been translated");
}

void TLxTranslator::LanguageChanged(bool LanguageChanged_, bool LocaleChanged) {
    // Retranslating comes first, so the handlers below see the new texts. During the first
    // Translate of an unbound translator only the events matter here.
    if (IsBound() && FOptions.Contains(lxtoAutoTranslate))
        Translate();
    if (LanguageChanged_ && OnLanguageChange)
        OnLanguageChange(this);
    if (LocaleChanged && OnLocaleChange)
        OnLocaleChange(this);
}

void TLxTranslator::Close() {
    if (TLxDictionary* D = Dictionary()) {
        int Locale = D->ActiveLocale();
        TLxDictionaryOptions Options = D->Options();
        // Auto-translation is off while the language is switched, and the explicit Translate below
        // writes the native texts. The saved options are put back on both ways out.
        D->SetOptions(Options - TLxDictionaryOptions{lxdoAutoTranslate});
        try {
            // Language 0 is the native one. The dictionary stays on it after Close; only its
            // locale and options are restored.
            D->SetLanguage(0);
            Translate();
            D->SetLocale(Locale);
        } catch (...) {
            D->SetOptions(Options);
            // A failure still ends with the translator unbound, and the exception goes on to the
            // caller.
            Unbind();
            throw;
        }
        D->SetOptions(Options);
    }
    Unbind();
}

void TLxTranslator::Unbind() {
    TLxCustomTranslator::Unbind();
    // With the rows gone the native texts are forgotten, and the properties keep the language they
    // show.
    FTable.clear();
    FHost = nullptr;
}

void TLxTranslator::UnbindAndSetNative() {
    if (IsBound()) {
        // Only the inherited Unbind may run before TranslateHost: this class's own would clear
        // FTable and FHost, which the way back to the native texts still needs.
        TLxCustomTranslator::Unbind();
        TranslateHost(); // without a dictionary every row looks up its own native text
    }
    Unbind();
}
