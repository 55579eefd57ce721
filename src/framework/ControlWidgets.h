// Framework-internal: the link between Qt widgets and the controls that wrap them.
#pragma once

#include "framework/Controls.h"

#include <QWidget>

class QKeyEvent;

// The widget of controls that Qt has no class for: containers and painted controls.
class ControlWidget : public QWidget {
public:
    ControlWidget() = default;
};

// Sends the widget's events to Control through the dispatch guard.
void BindWidget(QWidget* Widget, TControl* Control);
// After this the widget's events go to Qt alone.
void UnbindWidgetFromControl(QWidget* Widget);
// The control the widget is bound to, nil when none; Widget is only compared, never read, so it may be gone.
TControl* BoundControl(const QWidget* Widget);

Qt::CursorShape CursorShape(TCursor Cursor);
TMouseButton MouseButtonOf(Qt::MouseButton Button);
// The virtual key code of a Qt key event, 0 for keys without one.
uint16_t VirtualKeyOf(const QKeyEvent& Event);
// The Windows-1252 character a key event types, 0 when it types none; Enter, Escape, Backspace and Tab type
// their control characters.
char TypedCharOf(const QKeyEvent& Event);
// The Qt key that types Char, Fallback when none is closer.
int KeyOfChar(char Char, int Fallback);
