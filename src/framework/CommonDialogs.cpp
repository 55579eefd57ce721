/*
 * Runs Qt's file dialog with the settings of the open or save dialog and writes the choice back
 * only when the user accepts. Before the dialog appears, one hook for the whole program receives
 * its texts as a list, each tagged with a kind and a number, and the entries the hook leaves are
 * put into the widgets by the same tags. Other dialogs can offer their own lists to that hook
 * through RunCommonDialogHook. Choosing a folder is a separate function that doesn't use the hook.
 */
#include "framework/CommonDialogs.h"

#include "framework/QtText.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>

KV_PUBLISHED(TCommonDialog) {}

KV_PUBLISHED(TOpenDialog) {
    KV_PROPERTY(DefaultExt);
    KV_PROPERTY(FileName);
    KV_PROPERTY(Filter);
    KV_PROPERTY(FilterIndex).Default(1);
    KV_PROPERTY(InitialDir);
    KV_PROPERTY(Options);
    KV_PROPERTY(Title);
}

KV_PUBLISHED(TSaveDialog) {}

namespace {

// "text|*.a;*.b|text2|*.c" as Qt's "text (*.a *.b)" entries.
QStringList NameFilters(const AnsiString& Filter) {
    // An empty filter splits into a single empty part and so gives no entries.
    const QStringList Parts = AnsiToQString(Filter).split('|');
    QStringList Result;
    // Parts are taken in pairs, and a last text without patterns is dropped: "a|*.a|b" gives just
    // "a (*.a)".
    for (qsizetype i = 0; i + 1 < Parts.size(); i += 2) {
        QString Patterns = Parts[i + 1];
        Patterns.replace(';', ' ');
        Result.append(Parts[i] + " (" + Patterns + ")");
    }
    return Result;
}

// "&&" stands for "&"; any other "&" marks the accelerator that follows it.
QString StripAccelerator(const QString& Text) {
    QString Result;
    for (qsizetype I = 0; I < Text.size(); ++I) {
        // Skips the mark and copies what follows: "Hu&e:" gives "Hue:" and "A&&B" gives "A&B". An
        // "&" at the very end has nothing to mark and is kept.
        if (Text[I] == '&' && I + 1 < Text.size())
            ++I;
        Result += Text[I];
    }
    return Result;
}

TCommonDialogHook& DialogHook() {
    // Created at the first call, so a hook can be set even while other files' globals are being
    // initialised.
    static TCommonDialogHook Hook;
    return Hook;
}

// The file list with column titles of its own.
class TitledColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QStringList Titles;

    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override {
        // Replaces just the displayed text of columns that have a title; other columns, roles and
        // row headers come from the file model.
        if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 &&
            Section < Titles.size())
            return Titles[Section];
        return QIdentityProxyModel::headerData(Section, Orientation, Role);
    }
};

// The numbers serve both ways: a label's text is offered to the hook under its number, and the
// returned text finds the label by it.
const std::pair<int, QFileDialog::DialogLabel> LabelControls[] = {{1, QFileDialog::Accept},
                                                                  {2, QFileDialog::Reject},
                                                                  {1089, QFileDialog::FileType},
                                                                  {1090, QFileDialog::FileName},
                                                                  {1091, QFileDialog::LookIn}};
// The second values are the object names of the buttons inside Qt's dialog. A name that isn't
// found is passed over, both when gathering and when applying.
const std::pair<int, const char*> ToolButtons[] = {{40961, "toParentButton"},
                                                   {40962, "newFolderButton"},
                                                   {40963, "listModeButton"},
                                                   {40964, "detailModeButton"},
                                                   {40971, "backButton"}};

// Offers the dialog's texts to the hook and shows what it leaves.
void ApplyDialogHook(TCommonDialog& Owner, QFileDialog& Dialog) {
    // Without a hook the dialog keeps Qt's texts, and the proxy model is not installed either.
    if (!DialogHook())
        return;
    std::vector<TDialogText> Texts;
    Texts.push_back({TDialogTextKind::Caption, 0, QStringToAnsi(Dialog.windowTitle())});
    for (const auto& [Identifier, Label] : LabelControls)
        Texts.push_back({TDialogTextKind::Control, Identifier, QStringToAnsi(Dialog.labelText(Label))});
    auto* Files = Dialog.findChild<QTreeView*>("treeView");
    // No view or no model counts as no columns, so no titles are offered.
    const int Columns = Files != nullptr && Files->model() != nullptr ? Files->model()->columnCount() : 0;
    for (int Column = 0; Column < Columns; ++Column)
        Texts.push_back({TDialogTextKind::Column, Column,
                         QStringToAnsi(Files->model()->headerData(Column, Qt::Horizontal).toString())});
    for (const auto& [Identifier, Name] : ToolButtons)
        if (auto* Button = Dialog.findChild<QToolButton*>(Name))
            Texts.push_back({TDialogTextKind::ToolTip, Identifier, QStringToAnsi(Button->toolTip())});

    DialogHook()(Owner, Texts);

    // The dialog is the parent and deletes the model with itself.
    auto* Titles = new TitledColumns(&Dialog);
    for (const TDialogText& T : Texts) {
        const QString Text = AnsiToQString(T.Text);
        switch (T.Kind) {
        case TDialogTextKind::Caption:
            Dialog.setWindowTitle(Text);
            break;
        case TDialogTextKind::Control:
            // A number that isn't in the table changes nothing.
            for (const auto& [Identifier, Label] : LabelControls)
                if (Identifier == T.Identifier)
                    Dialog.setLabelText(Label, Text);
            break;
        case TDialogTextKind::Column:
            // Entries may come in any order, so the list grows to the highest column named.
            // Columns skipped on the way get an empty title, which is shown as it is: column 2
            // alone makes three titles, with 0 and 1 blank.
            if (T.Identifier >= Titles->Titles.size())
                Titles->Titles.resize(T.Identifier + 1);
            Titles->Titles[T.Identifier] = Text;
            break;
        case TDialogTextKind::ToolTip:
            for (const auto& [Identifier, Name] : ToolButtons)
                if (Identifier == T.Identifier)
                    if (auto* Button = Dialog.findChild<QToolButton*>(Name))
                        Button->setToolTip(Text);
            break;
        }
    }
    // Installed after the original titles have been read from the view.
    Dialog.setProxyModel(Titles);
    // A label without a buddy shows an accelerator's "&" as it stands: such labels show none.
    for (auto* Label : Dialog.findChildren<QLabel*>())
        if (Label->buddy() == nullptr && Label->text().contains('&'))
            Label->setText(StripAccelerator(Label->text()));
}

} // namespace

void SetCommonDialogHook(TCommonDialogHook Hook) {
    // Replaces the previous hook; an empty one turns the feature off.
    DialogHook() = std::move(Hook);
}

bool RunCommonDialogHook(TCommonDialog& Dialog, std::vector<TDialogText>& Texts) {
    // False tells the caller that no hook is set and Texts is untouched.
    if (!DialogHook())
        return false;
    DialogHook()(Dialog, Texts);
    return true;
}

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
    QFileDialog Dialog;
    // ApplyDialogHook works on child widgets found by name, which just Qt's own dialog has.
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setWindowTitle(AnsiToQString(FTitle.empty() ? AnsiString(Saving() ? "Save As" : "Open") : FTitle));
    Dialog.setAcceptMode(Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving has to accept a name that doesn't exist yet. When opening, multiple selection is
    // tested first and takes existing files only, whether or not ofFileMustExist is set.
    if (Saving()) {
        Dialog.setFileMode(QFileDialog::AnyFile);
    } else if (FOptions.Contains(ofAllowMultiSelect)) {
        Dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        Dialog.setFileMode(FOptions.Contains(ofFileMustExist) ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
    }
    // Qt's option is the negative of ours, so the value is inverted.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, !FOptions.Contains(ofOverwritePrompt));
    const QStringList Filters = NameFilters(FFilter);
    if (!Filters.isEmpty()) {
        Dialog.setNameFilters(Filters);
        // FilterIndex counts from 1: 2 selects Filters[1]. An index outside the list falls back to
        // the first filter.
        Dialog.selectNameFilter(Filters.value(FFilterIndex - 1, Filters.first()));
    }
    if (!FInitialDir.empty()) {
        Dialog.setDirectory(AnsiToQString(FInitialDir));
    }
    if (!FDefaultExt.empty()) {
        Dialog.setDefaultSuffix(AnsiToQString(FDefaultExt));
    }
    if (!FFileName.empty()) {
        // Comes after the initial directory, so a full path in FileName decides the folder shown.
        Dialog.selectFile(AnsiToQString(FFileName));
    }
    // Called once title and accept mode are set, so the hook gets the texts that fit opening or
    // saving.
    ApplyDialogHook(*this, Dialog);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
        return false;
    }
    // Cleared only after acceptance, so a cancelled dialog keeps the earlier files.
    FFiles->Clear();
    for (const QString& File : Dialog.selectedFiles()) {
        FFiles->Add(QStringToAnsi(File));
    }
    // The test above made sure that there is at least one file.
    FFileName = FFiles->Get(0);
    // Back to counting from 1; a filter that isn't in the list gives 0.
    FFilterIndex = static_cast<int>(Filters.indexOf(Dialog.selectedNameFilter())) + 1;
    return true;
}

bool SelectDirectory(const AnsiString& Caption, const AnsiString& Root, AnsiString& Directory) {
    QFileDialog Dialog;
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setFileMode(QFileDialog::Directory);
    // Qt heeds this option only in the Directory file mode set above.
    Dialog.setOption(QFileDialog::ShowDirsOnly);
    Dialog.setWindowTitle(AnsiToQString(Caption));
    // Root is just the starting folder when Directory is empty; the user can leave it.
    Dialog.setDirectory(AnsiToQString(Directory.empty() ? Root : Directory));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
        return false;
    }
    // Written only on acceptance, so the caller's value survives a cancel.
    Directory = QStringToAnsi(Dialog.selectedFiles().first());
    return true;
}
