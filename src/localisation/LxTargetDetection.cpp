/*
 * Finds the properties whose texts a translator should handle and records them as targets in a
 * list. The entry functions lead to AddObjectTargets, which runs one TDetection on one object;
 * this looks at the object's properties and descends into the objects they refer to. What is
 * proposed depends on the candidates from Targets.txt and on a few fixed rules for control
 * classes. The target list is the state shared between objects: existing targets and exclusions in
 * it suppress further proposals.
 */
#include "localisation/LxTargetDetection.h"

#include "framework/Collection.h"
#include "framework/Dialogs.h"
#include "framework/Forms.h"
#include "framework/TypeInfo.h"
#include "localisation/LxDictio.h"
#include "localisation/LxDictionary.h"
#include "localisation/LxTargets.h"
#include "platform/Registry.h"
#include "rtl/FileUtils.h"
#include "rtl/Strings.h"
#include "rtl/SysUtils.h"

#include <set>
#include <utility>
#include <vector>

namespace {

// Opened under HKEY_LOCAL_MACHINE; the values read from it here are RootDir and Detect.
constexpr const char* DesignToolKey = "Software\\Kestrovane\\Translator";

using TCandidate = std::pair<AnsiString, AnsiString>; // class (empty: any), property (empty: every one)

// The candidates of "Targets.txt" in the design tool's folder, or the usual texts of controls.
std::vector<TCandidate> Candidates() {
    std::vector<TCandidate> Result;
    // Without a RootDir value the file is looked for in the current directory.
    const AnsiString FileName =
        IncludeTrailingPathDelimiter(LmGetRegistryValue("RootDir", ".")) + "Targets.txt";
    if (FileExists(FileName)) {
        TStringList Lines;
        Lines.LoadFromFile(FileName);
        for (int I = 0; I < Lines.Count(); ++I) {
            const AnsiString Line = Lines.Strings(I);
            // Empty lines and lines starting with a semicolon or colon are not candidates.
            if (Line.empty() || Line[0] == ';' || Line[0] == ':')
                continue;
            // "TLabel,Caption" names one property of one class, "TLabel" every property of that
            // class, and ",Hint" that property in any class. Spaces are not trimmed and would
            // become part of the name.
            const size_t Comma = Line.find(',');
            Result.emplace_back(Line.substr(0, Comma),
                                Comma == AnsiString::npos ? "" : Line.substr(Comma + 1));
        }
    }
    // Also applies when the file exists but yields no candidate.
    if (Result.empty())
        for (const char* Property : {"Caption", "Hint", "Items", "Lines", "Hints", "Tabs"})
            Result.emplace_back("", Property);
    return Result;
}

// One search starting from one object. The candidates are loaded on construction, and the list is
// the caller's and must outlive the search.
class TDetection {
public:
    TDetection(TLxTargetProperties& List, bool Ask, AnsiString FormName)
        : FList(List), FAsk(Ask), FFormName(std::move(FormName)), FCandidates(Candidates()) {}

    void Object(TObject* Object);

private:
    void Propose(const AnsiString& ClassName, const AnsiString& PropertyName, bool OwnClass);
    bool IsCandidate(const AnsiString& ClassName, const AnsiString& PropertyName) const;
    bool IsCandidateClass(const AnsiString& ClassName) const;
    void Property(TPersistent* Instance, const TPropInfo& Prop);

    TLxTargetProperties& FList;
    bool FAsk;
    AnsiString FFormName;
    std::vector<TCandidate> FCandidates;
    // Objects already searched, so that objects referring to each other do not lead to endless
    // recursion.
    std::set<TObject*> FVisited;
};

// Compares without case and with the exact class name; a candidate naming an ancestor class does
// not cover its descendants.
bool TDetection::IsCandidate(const AnsiString& ClassName, const AnsiString& PropertyName) const {
    for (const auto& [Class, Property] : FCandidates)
        if ((Class.empty() || SameText(Class, ClassName)) &&
            (Property.empty() || SameText(Property, PropertyName)))
            return true;
    return false;
}

// Matches candidates that name a class without a property, which stand for the class as a whole.
bool TDetection::IsCandidateClass(const AnsiString& ClassName) const {
    for (const auto& [Class, Property] : FCandidates)
        if (Property.empty() && SameText(Class, ClassName))
            return true;
    return false;
}

// Without FAsk the answer counts as yes. Yes adds the property for any class unless OwnClass
// restricts it, whereas no excludes it for this class alone; cancel adds nothing.
void TDetection::Propose(const AnsiString& ClassName, const AnsiString& PropertyName, bool OwnClass) {
    if (FList.IsPropertyExcluded(ClassName, PropertyName) ||
        FList.IsPropertyInTargets(ClassName, PropertyName))
        return;
    int Answer = IDYES;
    if (FAsk)
        Answer = MessageBox("The translator can translate the " + ClassName + "." + PropertyName +
                                " property and all the other \"" + PropertyName + "\" properties on the \"" +
                                FFormName + "\" form.\r\nDo you want to add them to the targets?",
                            "A new target property found", MB_YESNOCANCEL);
    if (Answer == IDYES)
        FList.Add(TLxTargetProperty(OwnClass ? ClassName : AnsiString(), PropertyName, lxttInclude));
    else if (Answer == IDNO)
        FList.Add(TLxTargetProperty(ClassName, PropertyName, lxttExclude));
}

// Dictionaries and translators are left out, as their own texts are no targets. The insertion into
// FVisited comes last in the test, so only objects really searched are recorded.
void TDetection::Object(TObject* Object) {
    auto* Instance = dynamic_cast<TPersistent*>(Object);
    if (Instance == nullptr || dynamic_cast<TLxDictionary*>(Object) != nullptr ||
        dynamic_cast<TLxCustomTranslator*>(Object) != nullptr || !FVisited.insert(Object).second)
        return;
    const TClassInfo& Class = Instance->ClassType();
    const AnsiString& ClassName = Class.ClassName();
    // The framework's memo has no custom ancestor of its own.
    if (Class.InheritsFrom("TCustomMemo") || Class.InheritsFrom("TMemo"))
        Propose(ClassName, "Text", true);
    // The proposals by ancestor class do not consult the candidates, so they are made even when
    // Targets.txt names none of these properties.
    if (Class.InheritsFrom("TStringGrid"))
        Propose(ClassName, "Cells", false);
    if (Class.InheritsFrom("TCustomOutline"))
        Propose(ClassName, "Lines", false);
    if (Class.InheritsFrom("TCustomTreeView"))
        Propose(ClassName, "Items", false);
    if (Class.InheritsFrom("TCustomListView")) {
        Propose(ClassName, "Items", false);
        Propose(ClassName, "Caption", false);
    }
    for (const TPropInfo* Prop : TLxPropInfoList(Instance, {tkString, tkStringList, tkClass})) {
        // The try stands inside the loop so that one failing property does not end the search of
        // the others.
        try {
            Property(Instance, *Prop);
        } catch (const Exception&) {
            // A property that cannot be read proposes nothing.
        }
    }
}

// A string or string list property is judged by its name alone and its value is not read; for a
// class property the search goes on in the object it refers to.
void TDetection::Property(TPersistent* Instance, const TPropInfo& Prop) {
    const AnsiString& ClassName = Instance->ClassName();
    if (Prop.Kind != tkClass) {
        if (IsCandidate(ClassName, Prop.Name))
            Propose(ClassName, Prop.Name, false);
        return;
    }
    TObject* Value = Prop.GetObject ? Prop.GetObject(Instance) : nullptr;
    auto* Referenced = dynamic_cast<TPersistent*>(Value);
    if (Referenced == nullptr)
        return;
    // Adds the whole class with an empty property name, and does so without a question even when
    // FAsk is set. Find prevents a second equal entry.
    if (IsCandidateClass(Referenced->ClassName())) {
        TLxTargetProperty Target(Referenced->ClassName(), "", lxttInclude);
        if (FList.Find(Target) < 0)
            FList.Add(Target);
    }
    // The items are searched one by one; the collection's own properties are not.
    if (auto* Collection = dynamic_cast<TCollection*>(Referenced)) {
        for (int I = 0; I < Collection->Count(); ++I)
            Object(Collection->Items(I));
        return;
    }
    auto* Owner = dynamic_cast<TComponent*>(Instance);
    auto* Component = dynamic_cast<TComponent*>(Referenced);
    // A component of the same form is met as one of the form's own.
    if (Component != nullptr && Owner != nullptr && Component->Owner() == Owner->Owner())
        return;
    // What is left are objects belonging to this instance or to another owner, which the walk over
    // the form's components would not reach.
    Object(Referenced);
}

// The name of the form the object is on: the first form among it and its owners.
AnsiString FormNameOf(TObject* Object) {
    for (auto* Component = dynamic_cast<TComponent*>(Object); Component != nullptr;
         Component = Component->Owner())
        if (dynamic_cast<TCustomForm*>(Component) != nullptr)
            return Component->Name();
    return AnsiString();
}

} // namespace

// The default stands in for a missing key as well as a missing value; a value that exists but is
// empty is returned as it is.
AnsiString LmGetRegistryValue(const AnsiString& Name, const AnsiString& Default) {
    TRegistry Registry;
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!Registry.OpenKeyReadOnly(DesignToolKey) || !Registry.ValueExists(Name))
        return Default;
    return Registry.ReadString(Name);
}

// Each call builds a new TDetection, so Targets.txt is read again and the visited objects are
// forgotten between calls.
void AddObjectTargets(TObject* Object, TLxTargetProperties& List, bool Ask) {
    TDetection(List, Ask, FormNameOf(Object)).Object(Object);
}

// Searches the host and then the components it owns directly. An exception that gets this far ends
// the walk, but targets added before it stay in the list.
void DetectTargets(TComponent* Host, TLxTargetProperties& List, bool Ask) {
    try {
        AddObjectTargets(Host, List, Ask);
        for (int I = 0; I < Host->ComponentCount(); ++I)
            AddObjectTargets(Host->Components(I), List, Ask);
    } catch (const Exception&) {
        MessageDlg("The detection of the targets properties failed!\r\nSet the Targets property manually.",
                   mtError, {mbOK}, 0);
    }
}

void DetectNewTranslatorTargets(TComponent* Host, TLxTargetProperties& List) {
    // 1 asks before detecting, 2 detects at once and other numbers do nothing. A missing value or
    // one that is not a number counts as 2.
    const int Detect = StrToIntDef(LmGetRegistryValue("Detect", "2"), 2);
    if (Detect == 1 && MessageDlg("Do you want the translator component to detect the default targets?",
                                  mtInformation, {mbYes, mbNo}, 0) != mrYes)
        return;
    if (Detect == 1 || Detect == 2)
        DetectTargets(Host, List, false);
}

// Like DetectTargets for a single component: the components it owns are not walked, and no
// question is asked for each property.
void AddInsertedComponentTargets(TComponent* Component, TLxTargetProperties& List) {
    try {
        AddObjectTargets(Component, List, false);
    } catch (const Exception&) {
        MessageDlg("The detection of the targets properties failed!\r\nSet the Targets property manually.",
                   mtError, {mbOK}, 0);
    }
}
