// Framework-internal: colours and rectangles where they meet Qt.
#pragma once

#include "framework/Color.h"
#include "framework/Types.h"

#include <QColor>
#include <QRect>

inline QRgb ToQRgb(TColor Color) {
    const TColor C = ColorToRGB(Color);
    return qRgb(GetRValue(C), GetGValue(C), GetBValue(C));
}
inline QColor ToQColor(TColor Color) {
    return QColor(ToQRgb(Color));
}
inline TColor ToColor(QRgb Rgb) {
    return RGB(uint8_t(qRed(Rgb)), uint8_t(qGreen(Rgb)), uint8_t(qBlue(Rgb)));
}
// A rectangle with exclusive right and bottom edges, as Qt's inclusive one.
inline QRect ToQRect(const TRect& R) {
    return QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top);
}
inline TRect ToRect(const QRect& R) {
    return TRect{R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}
