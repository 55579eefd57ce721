/*
 * Runs Qt's own colour dialog, starting from FColor and storing the choice there on acceptance;
 * its texts first pass through ApplyDialogTexts.
 */
#include "framework/ColorDialog.h"

#include "framework/DialogTexts.h"
#include "framework/QtGraphics.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>

KV_PUBLISHED(TColorDialog) {
    // Equals the initial value of FColor in the class; the two have to change together.
    KV_PROPERTY(Color).Default(clBlack);
}

namespace {

// The dialog's own texts by the identifiers of the classic colour dialog (its value field is no luminance
// and keeps its own name).
const std::vector<std::pair<int, const char*>> ColorTexts = {{65535, "&Basic colors"},
                                                             {65535, "&Custom colors"},
                                                             {712, "&Add to Custom Colors"},
                                                             {723, "Hu&e:"},
                                                             {724, "&Sat:"},

                                                             {726, "&Red:"},
                                                             {727, "&Green:"},
                                                             {728, "Bl&ue:"}};

} // namespace

bool TColorDialog::Execute() {
    QColorDialog Dialog(ToQColor(FColor));
    // The texts are replaced by finding child widgets, which a native dialog would not have.
    Dialog.setOption(QColorDialog::DontUseNativeDialog);
    Dialog.setWindowTitle("Color");
    std::vector<TDialogControl> Controls = DialogControlsByText(Dialog, ColorTexts);
    // The buttons are looked up by role, not by text as the labels are.
    if (auto* Buttons = Dialog.findChild<QDialogButtonBox*>()) {
        Controls.push_back({1, Buttons->button(QDialogButtonBox::Ok)});
        Controls.push_back({2, Buttons->button(QDialogButtonBox::Cancel)});
    }
    // button() gives null for a button the box lacks, so those entries go before the list is used.
    std::erase_if(Controls, [](const TDialogControl& C) { return C.Widget == nullptr; });
    ApplyDialogTexts(*this, Dialog, Controls);
    // A cancelled dialog leaves FColor as it was.
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    FColor = ToColor(Dialog.selectedColor().rgb());
    return true;
}
