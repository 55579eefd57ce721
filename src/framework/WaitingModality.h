// Modality for a form shown while the technician works in another program. The window system hands a modal
// window the keyboard as it maps it, so the form is shown as an ordinary window that waits to be chosen; the
// program's windows that were up take no input meanwhile, and choosing one of them brings the form forward.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class TWaitingModality : public QObject {
public:
    explicit TWaitingModality(QWidget* Form);
    ~TWaitingModality() override;
    TWaitingModality(const TWaitingModality&) = delete;
    TWaitingModality& operator=(const TWaitingModality&) = delete;

protected:
    bool eventFilter(QObject* Target, QEvent* Event) override;

private:
    bool Blocked(const QObject* Target) const;

    QWidget* FForm;
    std::vector<QPointer<QWidget>> FBlocked;
};
