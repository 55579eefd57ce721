/*
 * Replaces the texts of the framework's common dialogs with translations. Loading a module fills a
 * process-wide list of dialog classes and installs one hook; the hook checks the dialog's exact
 * class against that list and passes its texts to TranslateDialog. There a control identifier is
 * turned into a fixed English text, and that text, not the one on the dialog, is looked up in the
 * default dictionary. The class list and the module in charge live in one shared state, so the
 * static methods work without a module object.
 */
#include "localisation/LxDialogModule.h"

#include "framework/ColorDialog.h"
#include "framework/FindDialog.h"
#include "framework/FontDialog.h"
#include "framework/PictureDialogs.h"
#include "framework/PrintDialogs.h"
#include "localisation/LxDictionary.h"

#include <algorithm>
#include <utility>

KV_PUBLISHED(TLxDialogModule) {}

namespace {

using TTable = std::vector<std::pair<int, const char*>>;

// The number is the control's identifier and the text is what the dictionary is asked for, so a
// change of wording here needs the same change in the dictionaries.
const TTable OldStyleTable = {{1, "OK"},
                              {2, "Cancel"},
                              {1037, "Net&work..."},
                              {1038, "&Help"},
                              {1040, "&Read only"},
                              {1089, "List files of &type:"},
                              {1090, "File &name:"},
                              {1091, "Dri&ves:"},
                              {65535, "&Folders:"}};
// The file dialogs use the same identifiers with different wording, hence separate tables: 1091 is
// "Look &in:" here and "Save &in:" when saving.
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
// Indexed by the column identifier, 0 to 4; TranslateDialog has the bound 5 written out, so the
// two must change together.
const char* const Columns[] = {"Name", "Size", "Type", "Modified", "Attributes"};

// The other dialogs by class, tried in this order (a replace dialog is a find dialog too); identifier 0 is
// the dialog's caption, and the unnamed static texts (65535) take the listed texts in turn, later ones
// unchanged.
struct TDialogTable {
    const TClassInfo& Class;
    TTable Table;
    // Handed out in the order in which the dialog's unnamed texts arrive, so the order here
    // matters.
    std::vector<const char*> Unnamed;
};
// The tables are built on the first call, so the class infos are fetched then and not during
// static initialisation.
const std::vector<TDialogTable>& DialogTables() {
    static const std::vector<TDialogTable> Tables = {
        {TColorDialog::StaticClassInfo(),
         {{0, "Color"},
          {1, "OK"},
          {2, "Cancel"},
          {712, "&Add to Custom Colors"},
          {719, "&Define Custom Colors >>"},
          {723, "Hu&e:"},
          {724, "&Sat:"},
          {725, "&Lum:"},
          {726, "&Red:"},
          {727, "&Green:"},
          {728, "Bl&ue:"},
          {730, "Color"},
          {731, "|S&olid"},
          {1038, "&Help"}},
         {"&Basic colors:", "&Custom colors:"}},
        {TFontDialog::StaticClassInfo(),
         {{0, "Font"},
          {1, "OK"},
          {2, "Cancel"},
          {1026, "&Apply"},
          {1038, "&Help"},
          {1040, "Stri&keout"},
          {1041, "&Underline"},
          {1072, "Effects"},
          {1073, "Sample"},
          {1088, "&Font:"},
          {1089, "Font st&yle:"},
          {1090, "&Size:"},
          {1091, "&Color:"},
          {1094, "Sc&ript:"}},
         {}},
        {TReplaceDialog::StaticClassInfo(),
         {{0, "Replace"},
          {1, "&Find Next"},
          {2, "Cancel"},
          {1024, "&Replace"},
          {1025, "Replace &All"},
          {1038, "&Help"},
          {1040, "Match &whole word only"},
          {1041, "Match &case"}},
         {"Fi&nd what:", "Re&place with:"}},
        {TFindDialog::StaticClassInfo(),
         {{0, "Find"},
          {1, "&Find Next"},
          {2, "Cancel"},
          {1038, "&Help"},
          {1040, "Match &whole word only"},
          {1041, "Match &case"},
          {1056, "&Up"},
          {1057, "&Down"},
          {1072, "Direction"}},
         {"Fi&nd what:"}},
        {TPrintDialog::StaticClassInfo(),
         {{0, "Print"},
          {1, "OK"},
          {2, "Cancel"},
          {1025, "&Properties"},
          {1040, "Print to fi&le"},
          {1041, "C&ollate"},
          {1056, "&All"},
          {1057, "&Selection"},
          {1058, "Pa&ges"},
          {1072, "Print range"},
          {1073, "Copies"},
          {1075, "Printer"},
          {1089, "&from:"},
          {1090, "&to:"},
          {1092, "Number of &copies:"},
          {1093, "&Name:"},
          {1094, "Type:"},
          {1095, "Status:"},
          {1096, "Comment:"},
          {1097, "Where:"}},
         {}},
        {TPrinterSetupDialog::StaticClassInfo(),
         {{0, "Print Setup"},
          {1, "OK"},
          {2, "Cancel"},
          {1025, "&Properties"},
          {1037, "Net&work..."},
          {1056, "P&ortrait"},
          {1057, "L&andscape"},
          {1072, "Orientation"},
          {1073, "Paper"},
          {1075, "Printer"},
          {1089, "Si&ze:"},
          {1090, "&Source:"},
          {1093, "&Name:"},
          {1094, "Type:"},
          {1095, "Status:"},
          {1096, "Comment:"},
          {1097, "Where:"}},
         {}},
    };
    return Tables;
}

// One per process, shared by all modules. The module is only compared and handed out, not owned.
struct TDialogState {
    TLxDialogModule* Module = nullptr;
    std::vector<const TClassInfo*> Classes;
};

TDialogState& State() {
    static TDialogState S;
    return S;
}

// Takes the first match; null means the identifier is not listed, and the callers then leave the
// text as it is.
const char* Lookup(const TTable& Table, int Identifier) {
    for (const auto& [Id, Text] : Table)
        if (Id == Identifier)
            return Text;
    return nullptr;
}

// Compares addresses, so a class derived from a hooked one does not count as hooked and has to be
// added itself.
bool IsHooked(const TClassInfo& Class) {
    const auto& Classes = State().Classes;
    return std::find(Classes.begin(), Classes.end(), &Class) != Classes.end();
}

// Has to run after each change to the class list, because an empty list is what gives the hook up.
void InstallOrRemoveHook() {
    if (State().Classes.empty()) {
        SetCommonDialogHook({});
        return;
    }
    // The lambda captures nothing and reads the class list when a dialog arrives, so it holds no
    // pointer to a module that may be gone.
    SetCommonDialogHook([](TCommonDialog& Dialog, std::vector<TDialogText>& Texts) {
        if (IsHooked(Dialog.ClassType()))
            TLxDialogModule::TranslateDialog(Dialog, Texts);
    });
}

void TranslateOtherDialog(const TLxDictionary* Dictionary, const TCommonDialog& Dialog,
                          std::vector<TDialogText>& Texts) {
    for (const TDialogTable& Kind : DialogTables()) {
        if (!Dialog.InheritsFrom(Kind.Class))
            continue;
        // Counts within this one dialog. In a colour dialog the first 65535 gets "&Basic colors:",
        // the second "&Custom colors:", and a third stays as it is.
        size_t Unnamed = 0;
        for (TDialogText& T : Texts) {
            const char* English = nullptr;
            if (T.Kind == TDialogTextKind::Caption)
                English = Lookup(Kind.Table, 0);
            else if (T.Kind == TDialogTextKind::Control && T.Identifier == 65535)
                English = Unnamed < Kind.Unnamed.size() ? Kind.Unnamed[Unnamed++] : nullptr;
            else if (T.Kind == TDialogTextKind::Control)
                English = Lookup(Kind.Table, T.Identifier);
            // Column headings, tool tips and unlisted controls arrive here with null and keep
            // their text.
            if (English != nullptr)
                T.Text = TLxDictionary::Translate(Dictionary, English);
        }
        // The first matching table ends the search; going on would run a replace dialog through
        // the find table too and turn its caption into "Find".
        return;
    }
}

} // namespace

TLxDialogModule::~TLxDialogModule() {
    // Only the module loaded last may clear the shared state; an earlier one that is destroyed
    // first leaves its successor's hooks in place.
    if (State().Module != this)
        return;
    State().Module = nullptr;
    State().Classes.clear();
    // Comes after the list is cleared, since the empty list makes this call remove the hook.
    InstallOrRemoveHook();
}

TLxDialogModule* TLxDialogModule::Current() {
    return State().Module;
}

void TLxDialogModule::Loaded() {
    TLxModule::Loaded();
    // A later module takes over from an earlier one; classes hooked before stay in the list and
    // are not added twice.
    State().Module = this;
    // In the designer the module counts as current but hooks nothing.
    if (ComponentState().Contains(csDesigning))
        return;
    for (const TClassInfo* Class :
         {&TOpenDialog::StaticClassInfo(), &TSaveDialog::StaticClassInfo(),
          &TOpenPictureDialog::StaticClassInfo(), &TSavePictureDialog::StaticClassInfo(),
          &TColorDialog::StaticClassInfo(), &TFontDialog::StaticClassInfo(), &TPrintDialog::StaticClassInfo(),
          &TPrinterSetupDialog::StaticClassInfo(), &TFindDialog::StaticClassInfo(),
          &TReplaceDialog::StaticClassInfo()})
        AddDialogClass(Class);
    if (Owner() == nullptr)
        return;
    // Because hooking goes by exact class, a dialog class the program derived itself is found
    // through its instance here. Several instances of one class are no problem: AddDialogClass
    // turns the repeats away.
    for (int I = 0; I < Owner()->ComponentCount(); ++I)
        if (auto* Dialog = dynamic_cast<TCommonDialog*>(Owner()->Components(I)))
            AddDialogClass(&Dialog->ClassType());
}

// The null test must come first, as the later tests dereference the pointer. Only the address is
// stored, so the class info has to outlive its place in the list.
bool TLxDialogModule::AddDialogClass(const TClassInfo* DialogClass) {
    if (DialogClass == nullptr || !DialogClass->InheritsFrom(TCommonDialog::StaticClassInfo()) ||
        IsHooked(*DialogClass))
        return false;
    State().Classes.push_back(DialogClass);
    InstallOrRemoveHook();
    return true;
}

// Removing the last class also gives up the hook, while Current() goes on returning the same
// module.
bool TLxDialogModule::RemoveDialogClass(const TClassInfo* DialogClass) {
    auto& Classes = State().Classes;
    auto Found = std::find(Classes.begin(), Classes.end(), DialogClass);
    if (DialogClass == nullptr || Found == Classes.end())
        return false;
    Classes.erase(Found);
    InstallOrRemoveHook();
    return true;
}

// Does not ask whether the class is hooked, so it also works when called directly. Without a
// default dictionary the English texts themselves are written in, because Translate returns its
// input for a null dictionary.
void TLxDialogModule::TranslateDialog(const TCommonDialog& Dialog, std::vector<TDialogText>& Texts) {
    const TLxDictionary* Dictionary = GetDefaultDictionary();
    auto* File = dynamic_cast<const TOpenDialog*>(&Dialog);
    if (File == nullptr) {
        TranslateOtherDialog(Dictionary, Dialog, Texts);
        return;
    }
    const bool Saving = Dialog.InheritsFrom(TSaveDialog::StaticClassInfo());
    // The old style takes precedence over open or save: an old-style save dialog gets "OK" for
    // control 1, not "&Save".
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
        // Identifier 2 gives "Type"; a column outside the five has no fixed English text, so the
        // heading it shows is looked up itself.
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
        // Null means there is nothing to replace, as for a title set by the program or an
        // identifier missing from the table.
        if (English != nullptr)
            T.Text = TLxDictionary::Translate(Dictionary, English);
    }
}
