#include "framework/WidgetReaper.h"

#include "framework/Dispatch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace {

std::vector<QPointer<QWidget>>& Pending() {
    static std::vector<QPointer<QWidget>> Widgets;
    return Widgets;
}

bool ReapingScheduled = false;

} // namespace

void FreeWidgetLater(QWidget* Widget) {
    Widget->hide();
    Widget->setParent(nullptr);
    Pending().emplace_back(Widget);
    ScheduleWidgetReaping();
}

void ScheduleWidgetReaping() {
    if (ReapingScheduled || Pending().empty() || QCoreApplication::instance() == nullptr) {
        return;
    }
    ReapingScheduled = true;
    // A queued call of Qt's own, not one of ours: it runs outside every handler unless a handler started the
    // loop that delivers it, and then the depth check leaves the work to that handler's end.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            ReapingScheduled = false;
            FreeUnboundWidgets();
        },
        Qt::QueuedConnection);
}

void FreeUnboundWidgets() {
    if (DispatchDepth() != 0) {
        return;
    }
    ReapingScheduled = false; // also when the application went before the queued call ran
    std::vector<QPointer<QWidget>> Widgets;
    Widgets.swap(Pending());
    for (const QPointer<QWidget>& Widget : Widgets) {
        delete Widget.data();
    }
}
