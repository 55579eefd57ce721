#include "framework/AltCharacters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

// Ctrl with Alt stays out: some keyboards type their third characters so.
bool IsAltCharacter(const QKeyEvent& Key) {
    const Qt::KeyboardModifiers Modifiers = Key.modifiers();
    return (Modifiers & Qt::AltModifier) && !(Modifiers & Qt::ControlModifier) && !Key.text().isEmpty() &&
           Key.text().front().isPrint();
}

class AltCharacterFilter : public QObject {
public:
    using QObject::QObject;

    // A key comes to the native window first, which hands it on to the widget that has the keyboard: the
    // rule applies there, where an open menu is told from a field.
    bool eventFilter(QObject* Target, QEvent* Event) override {
        if (Event->type() != QEvent::KeyPress || !Target->isWidgetType() ||
            qobject_cast<QMenu*>(Target) != nullptr)
            return false;
        const auto& Key = *static_cast<QKeyEvent*>(Event);
        if (!IsAltCharacter(Key))
            return false;
        QKeyEvent Bare(Key.type(), Key.key(), Key.modifiers(), Key.nativeScanCode(), Key.nativeVirtualKey(),
                       Key.nativeModifiers(), QString(), Key.isAutoRepeat(), Key.count());
        QCoreApplication::sendEvent(Target, &Bare);
        return true;
    }
};

} // namespace

void StopAltCharacters(QApplication& App) {
    App.installEventFilter(new AltCharacterFilter(&App));
}
