#include "framework/GuiThread.h"

#include "framework/Dispatch.h"

#include <condition_variable>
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
    std::thread::id GuiThread;
    bool GuiThreadKnown = false;
    std::function<void()> WakeEventLoop;
};

CallService& Service() {
    static CallService Instance;
    return Instance;
}

void Enqueue(const std::shared_ptr<PendingCall>& Call) {
    CallService& S = Service();
    std::function<void()> WakeLoop;
    {
        std::lock_guard Guard(S.Lock);
        S.Calls.push_back(Call);
        WakeLoop = S.WakeEventLoop;
    }
    S.Wake.notify_all();
    if (WakeLoop) {
        WakeLoop();
    }
}

} // namespace

bool IsGuiThread() {
    CallService& S = Service();
    std::lock_guard Guard(S.Lock);
    if (!S.GuiThreadKnown) {
        S.GuiThread = std::this_thread::get_id();
        S.GuiThreadKnown = true;
    }
    return S.GuiThread == std::this_thread::get_id();
}

void BindGuiThread(std::function<void()> WakeEventLoop) {
    CallService& S = Service();
    bool Pending = false;
    {
        std::lock_guard Guard(S.Lock);
        S.GuiThread = std::this_thread::get_id();
        S.GuiThreadKnown = true;
        S.WakeEventLoop = WakeEventLoop;
        Pending = !S.Calls.empty();
    }
    // Calls handed over before the loop existed are run by its first pass.
    if (Pending && WakeEventLoop) {
        WakeEventLoop();
    }
}

void UnbindGuiThread() {
    CallService& S = Service();
    std::lock_guard Guard(S.Lock);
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

bool CheckSynchronize() {
    CallService& S = Service();
    bool RanAny = false;
    for (;;) {
        std::shared_ptr<PendingCall> Call;
        {
            std::lock_guard Guard(S.Lock);
            if (S.Calls.empty()) {
                return RanAny;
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
}

bool WaitServingCalls(const std::function<bool()>& Done, TMonotonicClock::time_point Deadline) {
    CallService& S = Service();
    for (;;) {
        CheckSynchronize();
        std::unique_lock Guard(S.Lock);
        if (Done()) {
            return true;
        }
        if (!S.Calls.empty()) {
            continue;
        }
        if (S.Wake.wait_until(Guard, Deadline) == std::cv_status::timeout && S.Calls.empty()) {
            return Done();
        }
    }
}

void WakeGuiWaiters() {
    CallService& S = Service();
    { std::lock_guard Guard(S.Lock); }
    S.Wake.notify_all();
}
