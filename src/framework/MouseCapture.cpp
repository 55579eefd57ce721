/*
 * Takes a widget's grab or any pressed mouse button as capture.
 */
#include "framework/MouseCapture.h"

#include <QApplication>
#include <QWidget>

bool MouseCaptured() {
    return QWidget::mouseGrabber() != nullptr || QApplication::mouseButtons() != Qt::NoButton;
}
