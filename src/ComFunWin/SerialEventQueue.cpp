/*
 * Lets other threads run calls on the GUI thread, in the order they were queued. Queue appends an
 * item and leaves a reminder; ProcessPending takes the items off, runs them and marks their
 * progress, while WaitFor sleeps on FChanged until a mark or a signal releases the caller. FMutex
 * guards the list, the marks of the items and the wake flags.
 */
#include "ComFunWin/SerialEventQueue.h"

#include "framework/Dispatch.h"
#include "framework/GuiThread.h"

#include <optional>

void TSerialEventQueue::Queue(const std::shared_ptr<Item>& item) {
    {
        std::lock_guard lock(FMutex);
        FItems.push_back(item);
    }
    RunQueued([this] { ProcessPending(); });
}

void TSerialEventQueue::WaitFor(const std::shared_ptr<Item>& item, SignalEvent* stop, SignalEvent& giveUp) {
    bool stopped = false, givenUp = false;
    auto wake = [this](bool* flag) {
        return [this, flag] {
            // The flag changes under the lock, so the change cannot slip in between the waiter's
            // test and its sleep and be missed.
            std::lock_guard lock(FMutex);
            *flag = true;
            FChanged.notify_all();
        };
    };
    const auto giveUpWaker = giveUp.Subscribe(wake(&givenUp), givenUp);
    std::optional<SignalEvent::WakerId> stopWaker;
    if (stop)
        stopWaker = stop->Subscribe(wake(&stopped), stopped);
    {
        std::unique_lock lock(FMutex);
        FChanged.wait(
            lock, [&] { return givenUp || (stop ? item->Done || (stopped && item->Taken) : item->Taken); });
        // Still under the lock the wait ended with, so ProcessPending cannot take the item in
        // between: it is either taken or revoked, never both.
        if (!item->Taken)
            item->Revoked = true;
    }
    // The wakers point at this function's local flags and must be gone before it returns.
    if (stopWaker)
        stop->Unsubscribe(*stopWaker);
    giveUp.Unsubscribe(giveUpWaker);
}

void TSerialEventQueue::Synchronize(std::function<void()> call, SignalEvent& stop, SignalEvent& giveUp) {
    // Shared, because the caller may return while the item is still in the list or its call still
    // runs.
    auto item = std::make_shared<Item>();
    item->Call = std::move(call);
    Queue(item);
    WaitFor(item, &stop, giveUp);
}

void TSerialEventQueue::Send(std::function<void()> call, SignalEvent& giveUp) {
    auto item = std::make_shared<Item>();
    item->Call = std::move(call);
    Queue(item);
    WaitFor(item, nullptr, giveUp);
}

void TSerialEventQueue::Post(std::function<void()> call) {
    auto item = std::make_shared<Item>();
    item->Call = std::move(call);
    Queue(item);
}

void TSerialEventQueue::ProcessPending() {
    for (;;) {
        std::shared_ptr<Item> item;
        {
            std::lock_guard lock(FMutex);
            while (!FItems.empty() && FItems.front()->Revoked)
                FItems.pop_front();
            if (FItems.empty())
                return;
            item = FItems.front();
            FItems.pop_front();
            item->Taken = true;
            FChanged.notify_all();
        }
        // Runs without the lock, so the call may queue more calls. The item has already left the
        // list, so a nested ProcessPending goes on with the next one.
        Guarded(nullptr, item->Call);
        std::lock_guard lock(FMutex);
        item->Done = true;
        FChanged.notify_all();
    }
}

void TSerialEventQueue::WaitUntil(const std::function<bool()>& done) {
    WaitServingCalls(done, TMonotonicClock::time_point::max());
}

void TSerialEventQueue::Poke() {
    WakeGuiWaiters();
}

TSerialEventQueue& SerialEventQueue() {
    static TSerialEventQueue queue;
    return queue;
}
