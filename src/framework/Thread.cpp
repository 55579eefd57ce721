/*
 * Runs Execute on a std::thread and coordinates it with the threads that control it. Start
 * launches Body, which runs Execute, raises OnTerminate on the GUI thread, then either deletes the
 * object or sets FFinished. FStartLock guards the suspend count and the launch, and FResumed wakes
 * the thread at its pause points. Suspending is cooperative, taking effect when Execute reaches
 * Sleep or CheckSuspended.
 */
#include "framework/Thread.h"

#include "framework/Dispatch.h"
#include "rtl/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// How far from the main thread's nice value each priority sets a thread.
int NiceOffset(TThreadPriority Priority) {
    switch (Priority) {
    case tpIdle:
        // An offset of 40 exceeds the whole nice range, so the clamp gives 19 for tpIdle and -20
        // for tpTimeCritical whatever the base.
        return 40;
    case tpLowest:
        return 10;
    case tpLower:
        return 5;
    case tpNormal:
        return 0;
    case tpHigher:
        return -5;
    case tpHighest:
        return -10;
    case tpTimeCritical:
        return -40;
    }
    return 0;
}

} // namespace

bool SetCallingThreadPriority(TThreadPriority Priority) {
    // getpriority may return -1 as a real nice value, so errno alone reveals a failure and has to
    // be cleared first.
    errno = 0;
    const int base = ::getpriority(PRIO_PROCESS, id_t(::getpid()));
    if (errno != 0)
        return false;
    const int nice = std::clamp(base + NiceOffset(Priority), -20, 19);
    // On Linux a thread id names that one thread here.
    return ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), nice) == 0;
}

TThread::TThread(bool CreateSuspended) {
    if (CreateSuspended) {
        FSuspendCount = 1;
    } else {
        Start();
    }
}

TThread::~TThread() {
    if (!FThread.joinable() || FThread.get_id() == std::this_thread::get_id()) {
        return;
    }
    if (!FFinished) {
        std::fputs("TThread freed while its thread is still running: call TerminateAndWait in the derived "
                   "destructor\n",
                   stderr);
        std::abort();
    }
    FThread.join();
}

void TThread::Start() {
    std::lock_guard Guard(FStartLock);
    // Drops all outstanding suspensions at once, where Resume takes off one: from 3, Resume leaves
    // 2.
    FSuspendCount = 0;
    if (FStarted) {
        FResumed.notify_all();
        return;
    }
    FStarted = true;
    FThread = std::thread([this] { Body(); });
}

void TThread::Suspend() {
    std::lock_guard Guard(FStartLock);
    ++FSuspendCount;
}

void TThread::Resume() {
    {
        std::lock_guard Guard(FStartLock);
        // A count of 1 or 0 falls through to Start, called after the guard's scope because it
        // takes the same non-recursive lock.
        if (FSuspendCount > 1) {
            --FSuspendCount;
            return;
        }
    }
    Start();
}

bool TThread::Suspended() const {
    std::lock_guard Guard(FStartLock);
    return FSuspendCount > 0;
}

void TThread::Terminate() {
    {
        std::lock_guard Guard(FStartLock);
        // Set under the lock so that a thread between testing its condition and blocking cannot
        // miss the notification.
        FTerminated = true;
    }
    FResumed.notify_all();
}

void TThread::Sleep(unsigned Milliseconds) {
    {
        std::unique_lock Guard(FStartLock);
        FResumed.wait_for(Guard, std::chrono::milliseconds(Milliseconds),
                          [this] { return FTerminated.load(); });
    }
    CheckSuspended();
}

void TThread::CheckSuspended() {
    std::unique_lock Guard(FStartLock);
    FResumed.wait(Guard, [this] { return FSuspendCount == 0 || FTerminated; });
}

void TThread::Body() {
    { std::lock_guard Guard(FStartLock); } // Start has finished setting FThread
    try {
        Execute();
    } catch (...) {
        FFatalException = std::current_exception();
    }
    if (OnTerminate) {
        RunSynchronized([this] { OnTerminate(this); });
    }
    if (FFreeOnTerminate) {
        std::unique_lock Guard(FStartLock);
        // Destroying a joinable std::thread ends the program, so it is detached before the object
        // goes; the lock, a member too, is released first.
        FThread.detach();
        Guard.unlock();
        delete this;
        return;
    }
    FFinished = true;
    WakeGuiWaiters();
}

int TThread::WaitFor() {
    if (FFreeOnTerminate) {
        throw EInvalidOperation("Cannot wait for a thread that frees itself");
    }
    if (!FStarted) {
        throw EInvalidOperation("Cannot wait for a thread that was not started");
    }
    // OnTerminate runs through the GUI thread, so joining before serving its calls would leave
    // each thread waiting for the other.
    if (IsGuiThread()) {
        WaitServingCalls([this] { return FFinished.load(); }, TMonotonicClock::time_point::max());
    }
    { std::lock_guard Guard(FStartLock); } // Start has finished setting FThread
    // Joined without FStartLock: the thread takes it at its pause points and in Terminate.
    std::lock_guard Guard(FJoinLock);
    if (FThread.joinable()) {
        FThread.join();
    }
    return FReturnValue;
}

void TThread::TerminateAndWait() {
    Terminate();
    if (FStarted && !FFreeOnTerminate) {
        WaitFor();
    }
}
