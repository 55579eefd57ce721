// Hands serial port events from their event threads to the framework's GUI thread. Every call queued here
// also queues a reminder with the framework's call service, so the application's message loop, and every wait
// of the GUI thread that serves handed-over calls, runs the pending hand-overs; a port's Close waits for its
// event thread in such a wait, so that a hand-over already on its way cannot deadlock the two.
#pragma once

#include "platform/SignalEvent.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class TSerialEventQueue {
public:
    // Runs call on the GUI thread and returns after it ran; once stop is set, as soon as it started (the call
    // may be what stops the caller). Returns early when giveUp is set; a call that has not started by then
    // never runs.
    void Synchronize(std::function<void()> call, SignalEvent& stop, SignalEvent& giveUp);
    // Queues call for the GUI thread and returns as soon as the GUI thread took it, before it runs; or when
    // giveUp is set, in which case a call not yet taken never runs.
    void Send(std::function<void()> call, SignalEvent& giveUp);
    // Queues call without waiting.
    void Post(std::function<void()> call);

    // On the GUI thread: waits until done() holds, serving these calls and the framework's handed-over calls
    // meanwhile; Poke makes it look at done() again.
    void WaitUntil(const std::function<bool()>& done);
    void Poke();

private:
    struct Item {
        std::function<void()> Call;
        bool Taken = false;
        bool Done = false;
        bool Revoked = false;
    };
    void Queue(const std::shared_ptr<Item>& item);
    // On the GUI thread: runs every queued call; an exception that escapes one goes to the application's
    // exception handling.
    void ProcessPending();
    // Waits until the item was taken, or (with stop) until it ran or was taken after stop was set.
    void WaitFor(const std::shared_ptr<Item>& item, SignalEvent* stop, SignalEvent& giveUp);

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<std::shared_ptr<Item>> FItems;
};

// The queue every serial port hands its events to.
TSerialEventQueue& SerialEventQueue();
