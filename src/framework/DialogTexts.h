// Framework-internal: the texts of a common dialog built on a Qt dialog, offered to the common-dialog hook
// by the control identifiers the dialog tables use, and shown as the hook leaves them.
#pragma once

#include "framework/CommonDialogs.h"

#include <utility>
#include <vector>

class QDialog;
class QWidget;

// A control of the dialog with its identifier; identifier 0 is the dialog window, whose text is its caption.
struct TDialogControl {
    int Identifier;
    QWidget* Widget;
};

// The dialog's labels, buttons and group boxes whose own (English) text a table names, with that table's
// identifier; accelerators and a trailing colon do not count in the comparison. Unnamed texts (identifier
// 65535) keep the order in which the table lists them.
std::vector<TDialogControl> DialogControlsByText(QDialog& Dialog,
                                                 const std::vector<std::pair<int, const char*>>& Texts);

// Offers the caption and the controls' texts to the hook, then shows what it left.
void ApplyDialogTexts(TCommonDialog& Owner, QDialog& Dialog, const std::vector<TDialogControl>& Controls);
