// Framework-internal: task bars name a window by its icon name, which Qt leaves empty, so a task bar falls
// back to the program file's name. Every top-level window of the program carries one name there (the
// application's title), from before it first appears, and follows when the name changes.
#pragma once

#include <QObject>
#include <QString>

class WindowIconNames : public QObject {
public:
    // Watches the windows of the running Qt application while the object lives.
    WindowIconNames();
    // Names every top-level window now, and every window shown later.
    void SetName(const QString& Name);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QString FName;
};
