#include "localisation/LxDialogModule.h"

#include "localisation/LxDictionary.h"

#include <algorithm>
#include <utility>

KV_PUBLISHED(TLxDialogModule) {}

namespace {

using TTable = std::vector<std::pair<int, const char*>>;

const TTable OldStyleTable = {{1, "OK"},
                              {2, "Cancel"},
                              {1037, "Net&work..."},
                              {1038, "&Help"},
                              {1040, "&Read only"},
                              {1089, "List files of &type:"},
                              {1090, "File &name:"},
                              {1091, "Dri&ves:"},
                              {65535, "&Folders:"}};
const TTable OpenTable = {{1, "&Open"},
                          {2, "Cancel"},
                          {1038, "&Help"},
                          {1040, "Open as &read-only"},
                          {1089, "Files of &type:"},
                          {1090, "File &name:"},
                          {1091, "Look &in:"}};
const TTable SaveTable = {{1, "&Save"},
                          {2, "Cancel"},
                          {1038, "&Help"},
                          {1040, "Open as &read-only"},
                          {1089, "Save as &type:"},
                          {1090, "File &name:"},
                          {1091, "Save &in:"}};
const TTable ToolTips = {{40961, "Up One Level"},
                         {40962, "Create New Folder"},
                         {40963, "List"},
                         {40964, "Details"},
                         {40969, "View Desktop"},
                         {40970, "View Menu"},
                         {40971, "Go To Last Folder Visited"}};
const char* const Columns[] = {"Name", "Size", "Type", "Modified", "Attributes"};

struct TDialogState {
    TLxDialogModule* Module = nullptr;
    std::vector<const TClassInfo*> Classes;
};

TDialogState& State() {
    static TDialogState S;
    return S;
}

const char* Lookup(const TTable& Table, int Identifier) {
    for (const auto& [Id, Text] : Table)
        if (Id == Identifier)
            return Text;
    return nullptr;
}

bool IsHooked(const TClassInfo& Class) {
    const auto& Classes = State().Classes;
    return std::find(Classes.begin(), Classes.end(), &Class) != Classes.end();
}

void InstallOrRemoveHook() {
    if (State().Classes.empty()) {
        SetCommonDialogHook({});
        return;
    }
    SetCommonDialogHook([](TCommonDialog& Dialog, std::vector<TDialogText>& Texts) {
        if (IsHooked(Dialog.ClassType()))
            TLxDialogModule::TranslateDialog(Dialog, Texts);
    });
}

} // namespace

TLxDialogModule::~TLxDialogModule() {
    if (State().Module != this)
        return;
    State().Module = nullptr;
    State().Classes.clear();
    InstallOrRemoveHook();
}

TLxDialogModule* TLxDialogModule::Current() {
    return State().Module;
}

void TLxDialogModule::Loaded() {
    TLxModule::Loaded();
    State().Module = this;
    if (ComponentState().Contains(csDesigning))
        return;
    AddDialogClass(&TOpenDialog::StaticClassInfo());
    AddDialogClass(&TSaveDialog::StaticClassInfo());
    if (Owner() == nullptr)
        return;
    for (int I = 0; I < Owner()->ComponentCount(); ++I)
        if (auto* Dialog = dynamic_cast<TCommonDialog*>(Owner()->Components(I)))
            AddDialogClass(&Dialog->ClassType());
}

bool TLxDialogModule::AddDialogClass(const TClassInfo* DialogClass) {
    if (DialogClass == nullptr || !DialogClass->InheritsFrom(TCommonDialog::StaticClassInfo()) ||
        IsHooked(*DialogClass))
        return false;
    State().Classes.push_back(DialogClass);
    InstallOrRemoveHook();
    return true;
}

bool TLxDialogModule::RemoveDialogClass(const TClassInfo* DialogClass) {
    auto& Classes = State().Classes;
    auto Found = std::find(Classes.begin(), Classes.end(), DialogClass);
    if (DialogClass == nullptr || Found == Classes.end())
        return false;
    Classes.erase(Found);
    InstallOrRemoveHook();
    return true;
}

void TLxDialogModule::TranslateDialog(const TCommonDialog& Dialog, std::vector<TDialogText>& Texts) {
    const TLxDictionary* Dictionary = GetDefaultDictionary();
    auto* File = dynamic_cast<const TOpenDialog*>(&Dialog);
    if (File == nullptr)
        return;
    const bool Saving = Dialog.InheritsFrom(TSaveDialog::StaticClassInfo());
    const TTable& Table = File->Options().Contains(ofOldStyleDialog) ? OldStyleTable
                          : Saving                                   ? SaveTable
                                                                     : OpenTable;
    for (TDialogText& T : Texts) {
        const char* English = nullptr;
        switch (T.Kind) {
        case TDialogTextKind::Caption:
            // A title of the program's own stays as the program set it.
            if (File->Title().empty())
                English = Saving ? "Save As" : "Open";
            break;
        case TDialogTextKind::Control:
            English = Lookup(Table, T.Identifier);
            break;
        case TDialogTextKind::Column:
            if (T.Identifier >= 0 && T.Identifier < 5)
                English = Columns[T.Identifier];
            else
                T.Text = TLxDictionary::Translate(Dictionary, T.Text);
            break;
        case TDialogTextKind::ToolTip:
            English = Lookup(ToolTips, T.Identifier);
            break;
        }
        if (English != nullptr)
            T.Text = TLxDictionary::Translate(Dictionary, English);
    }
}
