// Framework-internal: the style of a password edit, which masks what is typed with its control's character.
#pragma once

#include <QProxyStyle>

// The application's style, save that a password edit shows Char for every character: Qt's edit takes its mask
// from the style, which would otherwise give the desktop's bullet.
class PasswordCharStyle : public QProxyStyle {
public:
    // The style for Char, shared by every edit that masks with it and kept while the program runs.
    static PasswordCharStyle* Of(char Char);

    int styleHint(StyleHint Hint, const QStyleOption* Option = nullptr, const QWidget* Widget = nullptr,
                  QStyleHintReturn* Return = nullptr) const override;

private:
    explicit PasswordCharStyle(char Char);

    int FChar;
};
