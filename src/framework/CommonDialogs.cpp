#include "framework/CommonDialogs.h"

#include "framework/QtText.h"

#include <QFileDialog>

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
    const QStringList Parts = AnsiToQString(Filter).split('|');
    QStringList Result;
    for (qsizetype i = 0; i + 1 < Parts.size(); i += 2) {
        QString Patterns = Parts[i + 1];
        Patterns.replace(';', ' ');
        Result.append(Parts[i] + " (" + Patterns + ")");
    }
    return Result;
}

} // namespace

TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
    QFileDialog Dialog;
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setWindowTitle(AnsiToQString(FTitle.empty() ? AnsiString(Saving() ? "Save As" : "Open") : FTitle));
    Dialog.setAcceptMode(Saving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (Saving()) {
        Dialog.setFileMode(QFileDialog::AnyFile);
    } else if (FOptions.Contains(ofAllowMultiSelect)) {
        Dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        Dialog.setFileMode(FOptions.Contains(ofFileMustExist) ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
    }
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, !FOptions.Contains(ofOverwritePrompt));
    const QStringList Filters = NameFilters(FFilter);
    if (!Filters.isEmpty()) {
        Dialog.setNameFilters(Filters);
        Dialog.selectNameFilter(Filters.value(FFilterIndex - 1, Filters.first()));
    }
    if (!FInitialDir.empty()) {
        Dialog.setDirectory(AnsiToQString(FInitialDir));
    }
    if (!FDefaultExt.empty()) {
        Dialog.setDefaultSuffix(AnsiToQString(FDefaultExt));
    }
    if (!FFileName.empty()) {
        Dialog.selectFile(AnsiToQString(FFileName));
    }
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
        return false;
    }
    FFiles->Clear();
    for (const QString& File : Dialog.selectedFiles()) {
        FFiles->Add(QStringToAnsi(File));
    }
    FFileName = FFiles->Get(0);
    FFilterIndex = static_cast<int>(Filters.indexOf(Dialog.selectedNameFilter())) + 1;
    return true;
}

bool SelectDirectory(const AnsiString& Caption, const AnsiString& Root, AnsiString& Directory) {
    QFileDialog Dialog;
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setFileMode(QFileDialog::Directory);
    Dialog.setOption(QFileDialog::ShowDirsOnly);
    Dialog.setWindowTitle(AnsiToQString(Caption));
    Dialog.setDirectory(AnsiToQString(Directory.empty() ? Root : Directory));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
        return false;
    }
    Directory = QStringToAnsi(Dialog.selectedFiles().first());
    return true;
}
