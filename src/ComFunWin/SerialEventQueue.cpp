#include "ComFunWin/SerialEventQueue.h"

void TSerialEventQueue::Queue(const std::shared_ptr<Item>& item) {
    {
        std::lock_guard lock(FMutex);
        FItems.push_back(item);
        FChanged.notify_all();
    }
    if (OnWake)
        OnWake();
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

bool TSerialEventQueue::ProcessPending() {
    bool ran = false;
    for (;;) {
        std::shared_ptr<Item> item;
        {
            std::lock_guard lock(FMutex);
            while (!FItems.empty() && FItems.front()->Revoked)
                FItems.pop_front();
            if (FItems.empty())
                return ran;
            item = FItems.front();
            FItems.pop_front();
            item->Taken = true;
            FChanged.notify_all();
        }
        try {
            item->Call();
        } catch (...) {
            if (OnException)
                OnException(std::current_exception());
        }
        ran = true;
        std::lock_guard lock(FMutex);
        item->Done = true;
        FChanged.notify_all();
    }
}

void TSerialEventQueue::WaitUntil(const std::function<bool()>& done) {
    for (;;) {
        std::uint64_t pokes;
        {
            std::lock_guard lock(FMutex);
            pokes = FPokes;
        }
        ProcessPending();
        if (done())
            return;
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [&] { return FPokes != pokes || !FItems.empty(); });
    }
}

void TSerialEventQueue::Poke() {
    std::lock_guard lock(FMutex);
    ++FPokes;
    FChanged.notify_all();
}

TSerialEventQueue& SerialEventQueue() {
    static TSerialEventQueue queue;
    return queue;
}
