// The print and printer-setup dialogs: which printer, which pages and how many copies; the paper and its
// orientation.
#pragma once

#include "framework/CommonDialogs.h"

// Keeps the print dialog's settings as plain values that a program sets before Execute and reads
// after it. The setters store what they are given without checking it or comparing it with the
// other settings. An accepted print dialog overwrites the copies, collation, file, range and
// from/to values, while the page limits stay as the program set them.
KV_ENUM(TPrintRange, prAllPages, prSelection, prPageNums)

class TPrintDialog : public TCommonDialog {
    KV_CLASS(TPrintDialog, TCommonDialog)
public:
    explicit TPrintDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

    int Copies() const { return FCopies; }
    void SetCopies(int Value) { FCopies = Value; }
    bool Collate() const { return FCollate; }
    void SetCollate(bool Value) { FCollate = Value; }
    bool PrintToFile() const { return FPrintToFile; }
    void SetPrintToFile(bool Value) { FPrintToFile = Value; }
    TPrintRange PrintRange() const { return FPrintRange; }
    void SetPrintRange(TPrintRange Value) { FPrintRange = Value; }
    int FromPage() const { return FFromPage; }
    void SetFromPage(int Value) { FFromPage = Value; }
    int ToPage() const { return FToPage; }
    void SetToPage(int Value) { FToPage = Value; }
    int MinPage() const { return FMinPage; }
    void SetMinPage(int Value) { FMinPage = Value; }
    int MaxPage() const { return FMaxPage; }
    void SetMaxPage(int Value) { FMaxPage = Value; }

    bool Execute() override;

private:
    int FCopies = 1;
    bool FCollate = false;
    bool FPrintToFile = false;
    TPrintRange FPrintRange = prAllPages;
    int FFromPage = 0;
    int FToPage = 0;
    int FMinPage = 0;
    // Zero means no page limits: the page-range choice is then off and FMinPage is not used.
    int FMaxPage = 0;
};

class TPrinterSetupDialog : public TCommonDialog {
    KV_CLASS(TPrinterSetupDialog, TCommonDialog)
public:
    explicit TPrinterSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}

    bool Execute() override;
};
