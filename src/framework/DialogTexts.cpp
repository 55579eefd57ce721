/*
 * Finds a Qt dialog's widgets by the text they show, then passes those texts through the
 * common-dialog hook and writes the result back. DialogControlsByText has to run while the widgets
 * still carry the table's wording, because ApplyDialogTexts may replace it. The hook works on a
 * list of Ansi copies, so the widgets are written here only after it returns true.
 */
#include "framework/DialogTexts.h"

#include "framework/QtText.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>

namespace {

QString TextOf(QWidget* Widget) {
    if (auto* Label = qobject_cast<QLabel*>(Widget))
        return Label->text();
    if (auto* Button = qobject_cast<QAbstractButton*>(Widget))
        return Button->text();
    if (auto* Group = qobject_cast<QGroupBox*>(Widget))
        return Group->title();
    // Any other widget, such as the dialog window itself, is known by its title.
    return Widget->windowTitle();
}

void SetTextOf(QWidget* Widget, const QString& Text) {
    if (auto* Label = qobject_cast<QLabel*>(Widget)) {
        // A label without a buddy would show an accelerator's "&" as it stands.
        QString Shown = Text;
        // Drops each "&" that no other "&" follows: "&Size" shows as "Size", "A&&B" as "A&B".
        if (Label->buddy() == nullptr)
            Shown.remove(QRegularExpression("&(?!&)"));
        Label->setText(Shown);
    } else if (auto* Button = qobject_cast<QAbstractButton*>(Widget)) {
        Button->setText(Text);
    } else if (auto* Group = qobject_cast<QGroupBox*>(Widget)) {
        Group->setTitle(Text);
    } else {
        Widget->setWindowTitle(Text);
    }
}

// "Font st&yle:" and "Font style" compare equal.
QString Plain(QString Text) {
    Text.remove('&');
    while (Text.endsWith(':') || Text.endsWith(' '))
        Text.chop(1);
    return Text;
}

} // namespace

std::vector<TDialogControl> DialogControlsByText(QDialog& Dialog,
                                                 const std::vector<std::pair<int, const char*>>& Texts) {
    std::vector<TDialogControl> Found;
    const QList<QWidget*> Widgets = Dialog.findChildren<QWidget*>();
    // The result follows the table's order; an entry without a matching widget is left out, so it
    // can be shorter than Texts.
    for (const auto& [Identifier, Text] : Texts)
        for (QWidget* Widget : Widgets)
            if ((qobject_cast<QLabel*>(Widget) || qobject_cast<QAbstractButton*>(Widget) ||
                 qobject_cast<QGroupBox*>(Widget)) &&
                Plain(TextOf(Widget)) == Plain(QString::fromLatin1(Text))) {
                Found.push_back({Identifier, Widget});
                break;
            }
    return Found;
}

void ApplyDialogTexts(TCommonDialog& Owner, QDialog& Dialog, const std::vector<TDialogControl>& Controls) {
    std::vector<TDialogText> Texts;
    // The caption takes slot 0, so Controls[I] has its text at Texts[I + 1], which the write-back
    // relies on.
    Texts.push_back({TDialogTextKind::Caption, 0, QStringToAnsi(Dialog.windowTitle())});
    for (const TDialogControl& Control : Controls)
        Texts.push_back(
            {TDialogTextKind::Control, Control.Identifier, QStringToAnsi(TextOf(Control.Widget))});
    if (!RunCommonDialogHook(Owner, Texts))
        return;
    Dialog.setWindowTitle(AnsiToQString(Texts[0].Text));
    for (size_t I = 0; I < Controls.size(); ++I)
        SetTextOf(Controls[I].Widget, AnsiToQString(Texts[I + 1].Text));
}
