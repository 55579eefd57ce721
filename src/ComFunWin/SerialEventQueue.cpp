#include "ComFunWin/SerialEventQueue.h"

#include "framework/Dispatch.h"
#include "framework/GuiThread.h"

void TSerialEventQueue::Queue(const std::shared_ptr<Item>& item) {
    {
        std::lock_guard lock(FMutex);
        FItems.push_back(item);
    }
    RunQueued([this] { ProcessPending(); });
}

void TSerialEventQueue::WaitFor(const std::shared_ptr<Item>& item, bool untilDone, SignalEvent& stop) {
    bool stopped = false;
    const auto waker = stop.Subscribe(
        [&] {
            std::lock_guard lock(FMutex);
            stopped = true;
            FChanged.notify_all();
        },
        stopped);
    {
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [&] { return stopped || (untilDone ? item->Done : item->Taken); });
        if (!item->Taken)
            item->Revoked = true;
    }
    stop.Unsubscribe(waker);
}

void TSerialEventQueue::Synchronize(std::function<void()> call, SignalEvent& stop) {
    auto item = std::make_shared<Item>();
    item->Call = std::move(call);
    Queue(item);
    WaitFor(item, true, stop);
}

void TSerialEventQueue::Send(std::function<void()> call, SignalEvent& stop) {
    auto item = std::make_shared<Item>();
    item->Call = std::move(call);
    Queue(item);
    WaitFor(item, false, stop);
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
