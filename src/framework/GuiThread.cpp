#include "framework/GuiThread.h"

#include "framework/Dispatch.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct PendingCall {
    TThreadMethod Method;
    bool Synchronous = false;
    bool Done = false;
};

struct CallService {
    std::mutex Lock;
    std::condition_variable Wake;      // GUI thread waiting in WaitServingCalls
    std::condition_variable CallsDone; // callers waiting for their synchronous call
    std::deque<std::shared_ptr<PendingCall>> Calls;
    uint64_t Wakes = 0; // counts WakeGuiWaiters, so that a wait sees a wake-up given while it checked Done
    // Held while the event loop's wake-up is called or changed: the application cannot go meanwhile.
    std::mutex WakerLock;
    std::function<void()> WakeEventLoop;
    std::atomic<std::thread::id> GuiThread{};
};

CallService& Service() {
    static CallService Instance;
    return Instance;
}

void WakeEventLoop(CallService& S) {
    std::lock_guard Guard(S.WakerLock);
    if (S.WakeEventLoop) {
        S.WakeEventLoop();
    }
}

void Enqueue(const std::shared_ptr<PendingCall>& Call) {
    CallService& S = Service();
    {
        std::lock_guard Guard(S.Lock);
        S.Calls.push_back(Call);
    }
    S.Wake.notify_all();
    WakeEventLoop(S);
}

} // namespace

bool IsGuiThread() {
    return Service().GuiThread.load() == std::this_thread::get_id();
}

void ClaimGuiThread() {
    std::atomic<std::thread::id>& Gui = Service().GuiThread;
    std::thread::id None;
    if (Gui.load(std::memory_order_relaxed) == None) {
        Gui.compare_exchange_strong(None, std::this_thread::get_id());
    }
}

void BindGuiThread(std::function<void()> WakeEventLoop) {
    CallService& S = Service();
    S.GuiThread = std::this_thread::get_id();
    bool Pending = false;
    {
        std::lock_guard Guard(S.Lock);
        Pending = !S.Calls.empty();
    }
    std::lock_guard Guard(S.WakerLock);
    S.WakeEventLoop = std::move(WakeEventLoop);
    // Calls handed over before the loop existed are run by its first pass.
    if (Pending && S.WakeEventLoop) {
        S.WakeEventLoop();
    }
}

void UnbindGuiThread() {
    CallService& S = Service();
    std::lock_guard Guard(S.WakerLock);
    S.WakeEventLoop = nullptr;
}

void RunSynchronized(const TThreadMethod& Method) {
    if (IsGuiThread()) {
        Guarded(nullptr, Method);
        return;
    }
    auto Call = std::make_shared<PendingCall>();
    Call->Method = Method;
    Call->Synchronous = true;
    Enqueue(Call);
    CallService& S = Service();
    std::unique_lock Guard(S.Lock);
    S.CallsDone.wait(Guard, [&] { return Call->Done; });
}

void RunQueued(TThreadMethod Method) {
    auto Call = std::make_shared<PendingCall>();
    Call->Method = std::move(Method);
    Enqueue(Call);
}

// Runs at most the calls handed over before the pass began, in order (a nested pass inside one of them takes
// the next ones first); calls handed over meanwhile wait for the next pass, which their own wake-up brings,
// so a thread that keeps handing calls over cannot hold the GUI thread here for ever.
bool CheckSynchronize() {
    CallService& S = Service();
    std::size_t Left = 0;
    {
        std::lock_guard Guard(S.Lock);
        Left = S.Calls.size();
    }
    bool RanAny = false;
    for (; Left > 0; --Left) {
        std::shared_ptr<PendingCall> Call;
        {
            std::lock_guard Guard(S.Lock);
            if (S.Calls.empty()) {
                break;
            }
            Call = std::move(S.Calls.front());
            S.Calls.pop_front();
        }
        Guarded(nullptr, Call->Method);
        RanAny = true;
        if (Call->Synchronous) {
            {
                std::lock_guard Guard(S.Lock);
                Call->Done = true;
            }
            S.CallsDone.notify_all();
        }
    }
    return RanAny;
}

bool WaitServingCalls(const std::function<bool()>& Done, TMonotonicClock::time_point Deadline) {
    CallService& S = Service();
    for (;;) {
        CheckSynchronize();
        uint64_t Seen = 0;
        {
            std::lock_guard Guard(S.Lock);
            Seen = S.Wakes;
        }
        // Done runs without the lock: it may ask anything of this service.
        if (Done()) {
            return true;
        }
        std::unique_lock Guard(S.Lock);
        const bool Woken =
            S.Wake.wait_until(Guard, Deadline, [&] { return !S.Calls.empty() || S.Wakes != Seen; });
        if (!Woken) {
            Guard.unlock();
            return Done();
        }
    }
}

void WakeGuiWaiters() {
    CallService& S = Service();
    {
        std::lock_guard Guard(S.Lock);
        ++S.Wakes;
    }
    S.Wake.notify_all();
}
