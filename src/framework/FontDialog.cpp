/*
 * Shows Qt's font dialog preset from FFont and copies the accepted choice back into it. Cancelling
 * leaves FFont untouched; accepting changes its name, size and style, while colour, charset, pitch
 * and orientation stay.
 */
#include "framework/FontDialog.h"

#include "framework/DialogTexts.h"
#include "framework/QtText.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>

KV_PUBLISHED(TFontDialog) {}

namespace {

// The dialog's own texts by the identifiers of the classic font dialog.
const std::vector<std::pair<int, const char*>> FontTexts = {
    {1088, "&Font"},      {1089, "Font st&yle"}, {1090, "&Size"},  {1072, "Effects"},
    {1040, "Stri&keout"}, {1041, "&Underline"},  {1073, "Sample"}, {1094, "Wr&iting System"}};

} // namespace

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
    QFont Shown(AnsiToQString(FFont->Name()), FFont->Size());
    Shown.setBold(FFont->Style().Contains(fsBold));
    Shown.setItalic(FFont->Style().Contains(fsItalic));
    Shown.setUnderline(FFont->Style().Contains(fsUnderline));
    Shown.setStrikeOut(FFont->Style().Contains(fsStrikeOut));
    QFontDialog Dialog(Shown);
    // Qt's own dialog is required: the captions and buttons replaced below are looked up among its
    // child widgets, which a native dialog would not show.
    Dialog.setOption(QFontDialog::DontUseNativeDialog);
    Dialog.setOption(QFontDialog::MonospacedFonts, FOptions.Contains(fdFixedPitchOnly));
    Dialog.setWindowTitle("Font");
    std::vector<TDialogControl> Controls = DialogControlsByText(Dialog, FontTexts);
    if (auto* Buttons = Dialog.findChild<QDialogButtonBox*>()) {
        Controls.push_back({1, Buttons->button(QDialogButtonBox::Ok)});
        Controls.push_back({2, Buttons->button(QDialogButtonBox::Cancel)});
    }
    ApplyDialogTexts(*this, Dialog, Controls);
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    const QFont Chosen = Dialog.selectedFont();
    FFont->SetName(QStringToAnsi(Chosen.family()));
    // pointSize is -1 for a font sized in pixels; the former height is then kept.
    if (Chosen.pointSize() > 0)
        FFont->SetSize(Chosen.pointSize());
    TFontStyles Style;
    if (Chosen.bold())
        Style.Include(fsBold);
    if (Chosen.italic())
        Style.Include(fsItalic);
    if (Chosen.underline())
        Style.Include(fsUnderline);
    if (Chosen.strikeOut())
        Style.Include(fsStrikeOut);
    // The style is gathered first and set once, so it raises at most one OnChange; the name and
    // the size may each raise another.
    FFont->SetStyle(Style);
    return true;
}
