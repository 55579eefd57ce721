// Counts how often the calling thread's event loop goes to sleep to wait for events. A wait that sleeps in
// the event loop goes to sleep about once per event that ends a sleep (a timer's tick, a call from another
// thread, its own deadline); one that spins never goes to sleep, or goes to sleep once per pass of a short
// poll. Unlike processor time, the count does not grow on a busy machine: a slow machine wakes less often.
#pragma once

#include <QAbstractEventDispatcher>
#include <QObject>

namespace kvtest {

class EventLoopSleeps {
public:
    EventLoopSleeps()
        : FConnection(QObject::connect(QAbstractEventDispatcher::instance(),
                                       &QAbstractEventDispatcher::aboutToBlock, [this] { ++FCount; })) {}
    ~EventLoopSleeps() { QObject::disconnect(FConnection); }
    EventLoopSleeps(const EventLoopSleeps&) = delete;
    EventLoopSleeps& operator=(const EventLoopSleeps&) = delete;

    int Count() const { return FCount; }

private:
    int FCount = 0;
    QMetaObject::Connection FConnection;
};

} // namespace kvtest
