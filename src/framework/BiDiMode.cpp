/*
 * Remembers the reading order and, once a Qt application exists, lays out right to left for all
 * modes but bdLeftToRight.
 */
#include "framework/BiDiMode.h"

#include <QGuiApplication>

namespace {
TBiDiMode CurrentMode = bdLeftToRight;
}

void SetApplicationBiDiMode(TBiDiMode Mode) {
    CurrentMode = Mode;
    if (QGuiApplication::instance() != nullptr)
        QGuiApplication::setLayoutDirection(Mode == bdLeftToRight ? Qt::LeftToRight : Qt::RightToLeft);
}

TBiDiMode ApplicationBiDiMode() {
    return CurrentMode;
}
