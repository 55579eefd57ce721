/*
 * Overrides one style hint, the password mask, and passes all others to a style of the same name
 * as the application's.
 */
#include "framework/PasswordCharStyle.h"

#include "framework/QtText.h"

#include <QApplication>

#include <map>

// Building the base from the style's name gives this proxy a base of its own instead of taking
// over the application's style object.
PasswordCharStyle::PasswordCharStyle(char Char)
    : QProxyStyle(QApplication::style()->name()), FChar(AnsiToQString(AnsiString(1, Char)).at(0).unicode()) {}

PasswordCharStyle* PasswordCharStyle::Of(char Char) {
    // Never freed: they outlive every edit that shows them.
    static auto* Styles = new std::map<char, PasswordCharStyle*>;
    PasswordCharStyle*& Style = (*Styles)[Char];
    if (Style == nullptr) {
        Style = new PasswordCharStyle(Char);
    }
    return Style;
}

int PasswordCharStyle::styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                                 QStyleHintReturn* Return) const {
    if (Hint == SH_LineEdit_PasswordCharacter) {
        return FChar;
    }
    return QProxyStyle::styleHint(Hint, Option, Widget, Return);
}
