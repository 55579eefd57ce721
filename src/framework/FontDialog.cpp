#include "framework/FontDialog.h"

#include "framework/QtText.h"

#include <QFontDialog>

KV_PUBLISHED(TFontDialog) {}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
    QFont Shown(AnsiToQString(FFont->Name()), FFont->Size());
    Shown.setBold(FFont->Style().Contains(fsBold));
    Shown.setItalic(FFont->Style().Contains(fsItalic));
    Shown.setUnderline(FFont->Style().Contains(fsUnderline));
    Shown.setStrikeOut(FFont->Style().Contains(fsStrikeOut));
    QFontDialog Dialog(Shown);
    Dialog.setOption(QFontDialog::DontUseNativeDialog);
    Dialog.setOption(QFontDialog::MonospacedFonts, FOptions.Contains(fdFixedPitchOnly));
    if (Dialog.exec() != QDialog::Accepted)
        return false;
    const QFont Chosen = Dialog.selectedFont();
    FFont->SetName(QStringToAnsi(Chosen.family()));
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
    FFont->SetStyle(Style);
    return true;
}
