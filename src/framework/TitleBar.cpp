#include "framework/TitleBar.h"

#include "framework/QtApplication.h"
#include "framework/QtText.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace {

// The window's icon and three buttons, 24 pixels each, and a margin of 12 at either end of the bar: more
// than the common window managers' default themes take.
constexpr int TitleBarFurniture = 4 * 24 + 2 * 12;

QFontMetrics TitleFontMetrics() {
    EnsureQtApplication();
    QFont Font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    Font.setBold(true);
    return QFontMetrics(Font);
}

} // namespace

int CaptionClientWidth(const AnsiString& Caption) {
    return TitleFontMetrics().horizontalAdvance(AnsiToQString(Caption)) + TitleBarFurniture;
}

AnsiString CaptionForClientWidth(const AnsiString& Caption, int ClientWidth) {
    if (CaptionClientWidth(Caption) <= ClientWidth)
        return Caption;
    return QStringToAnsi(TitleFontMetrics().elidedText(AnsiToQString(Caption), Qt::ElideRight,
                                                       ClientWidth - TitleBarFurniture));
}
