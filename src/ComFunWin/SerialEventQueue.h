// Hands serial port events from their event threads to the GUI thread. The GUI thread is whichever thread
// runs ProcessPending: the application's message loop does, through OnWake, and so does a port's Close while
// it waits for its event thread, so that a hand-over already on its way cannot deadlock the two.
#pragma once

#include "platform/SignalEvent.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class TSerialEventQueue {
public:
    // Runs call on the GUI thread and returns after it ran. Returns early when stop is set; a call that has
    // not started by then never runs.
    void Synchronize(std::function<void()> call, SignalEvent& stop);
    // Queues call for the GUI thread and returns as soon as the GUI thread took it, before it runs; or when
    // stop is set, in which case a call not yet taken never runs.
    void Send(std::function<void()> call, SignalEvent& stop);
    // Queues call without waiting.
    void Post(std::function<void()> call);

    // On the GUI thread: runs every queued call; an exception that escapes one goes to OnException.
    // Returns whether anything ran.
    bool ProcessPending();
    // On the GUI thread: runs queued calls until done() holds; Poke makes it look at done() again.
    void WaitUntil(const std::function<bool()>& done);
    void Poke();

    // Told when a call was queued (the message loop posts itself a reminder to run ProcessPending).
    std::function<void()> OnWake;
    // Receives what escaped a call; unset, the exception is dropped.
    std::function<void(std::exception_ptr)> OnException;

private:
    struct Item {
        std::function<void()> Call;
        bool Taken = false;
        bool Done = false;
        bool Revoked = false;
    };
    void Queue(const std::shared_ptr<Item>& item);
    void WaitFor(const std::shared_ptr<Item>& item, bool untilDone, SignalEvent& stop);

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<std::shared_ptr<Item>> FItems;
    std::uint64_t FPokes = 0;
};

// The queue every serial port hands its events to.
TSerialEventQueue& SerialEventQueue();
