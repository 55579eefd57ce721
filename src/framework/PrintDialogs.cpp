/*
 * Runs Qt's print and page-setup dialogs behind the framework's dialog classes. Each Execute
 * builds a QPrinter and a Qt dialog for that one call, matches the dialog's controls to numeric
 * identifiers by their texts, applies the texts and then shows it. The print dialog also carries
 * its settings into the printer beforehand and back out after acceptance.
 */
#include "framework/PrintDialogs.h"

#include "framework/DialogTexts.h"

#include <QDialogButtonBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

KV_PUBLISHED(TPrintDialog) {
    // These defaults repeat the initial values of the fields in the class, so the two places must
    // be changed together.
    KV_PROPERTY(Copies).Default(1);
    KV_PROPERTY(Collate).Default(false);
    KV_PROPERTY(PrintToFile).Default(false);
    KV_PROPERTY(PrintRange).Default(prAllPages);
    KV_PROPERTY(FromPage).Default(0);
    KV_PROPERTY(ToPage).Default(0);
    KV_PROPERTY(MinPage).Default(0);
    KV_PROPERTY(MaxPage).Default(0);
}

KV_PUBLISHED(TPrinterSetupDialog) {}

namespace {

// The dialogs' own texts by the identifiers of the classic print dialogs.
const std::vector<std::pair<int, const char*>> PrintTexts = {
    {1025, "P&roperties"}, {1040, "Print to file"}, {1041, "Collate"}, {1056, "All"},     {1057, "Selection"},
    {1058, "Pages from"},  {1072, "Print range"},   {1073, "Copies"},  {1075, "Printer"}, {1090, "to"},
    {1092, "Copies:"},     {1093, "&Name:"},        {1094, "Type:"},   {1095, "Status:"}, {1096, "Comment:"},
    {1097, "Location:"}};
// Several identifiers stand for other controls here than in PrintTexts, such as 1056 for Portrait
// instead of All, so the two tables cannot be merged.
const std::vector<std::pair<int, const char*>> SetupTexts = {{1056, "Portrait"},    {1057, "Landscape"},
                                                             {1072, "Orientation"}, {1073, "Paper"},
                                                             {1089, "Page size:"},  {1090, "Paper source:"}};

// The button box's accept and cancel buttons as controls 1 and 2.
void AddButtons(QDialog& Dialog, std::vector<TDialogControl>& Controls) {
    // A dialog without a button box, or a box lacking one of the two buttons, adds nothing for it.
    if (auto* Buttons = Dialog.findChild<QDialogButtonBox*>()) {
        for (const auto& [Identifier, Role] :
             {std::pair{1, QDialogButtonBox::Ok}, {2, QDialogButtonBox::Cancel}})
            if (QPushButton* Button = Buttons->button(Role))
                Controls.push_back({Identifier, Button});
    }
}

} // namespace

// The fields are written back after acceptance only; a cancelled dialog returns false and leaves
// them as they were.
bool TPrintDialog::Execute() {
    QPrinter Printer;
    Printer.setCopyCount(FCopies);
    Printer.setCollateCopies(FCollate);
    Printer.setFromTo(FFromPage, FToPage);
    Printer.setPrintRange(FPrintRange == prSelection  ? QPrinter::Selection
                          : FPrintRange == prPageNums ? QPrinter::PageRange
                                                      : QPrinter::AllPages);
    QPrintDialog Dialog(&Printer);
    Dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    Dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    // Without a positive MaxPage there are no limits to choose within, so the page-range choice is
    // not offered.
    Dialog.setOption(QAbstractPrintDialog::PrintPageRange, FMaxPage > 0);
    if (FMaxPage > 0)
        Dialog.setMinMax(FMinPage, FMaxPage);
    Dialog.setWindowTitle("Print");
    // The controls are collected and given their texts before exec, which blocks until the dialog
    // closes.
    std::vector<TDialogControl> Controls = DialogControlsByText(Dialog, PrintTexts);
    AddButtons(Dialog, Controls);
    ApplyDialogTexts(*this, Dialog, Controls);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    FCopies = Printer.copyCount();
    FCollate = Printer.collateCopies();
    // Printing to a file is recognised by the output file name left in the printer.
    FPrintToFile = !Printer.outputFileName().isEmpty();
    // A printer range that is neither a selection nor a page range comes back as prAllPages.
    FPrintRange = Printer.printRange() == QPrinter::Selection   ? prSelection
                  : Printer.printRange() == QPrinter::PageRange ? prPageNums
                                                                : prAllPages;
    FFromPage = Printer.fromPage();
    FToPage = Printer.toPage();
    return true;
}

bool TPrinterSetupDialog::Execute() {
    QPrinter Printer;
    QPageSetupDialog Dialog(&Printer);
    Dialog.setWindowTitle("Print Setup");
    std::vector<TDialogControl> Controls = DialogControlsByText(Dialog, SetupTexts);
    AddButtons(Dialog, Controls);
    ApplyDialogTexts(*this, Dialog, Controls);
    return Dialog.exec() == QDialog::Accepted;
}
