// Threads of the framework: created running or suspended, told to terminate, waited for, and able to hand
// calls to the GUI thread.
#pragma once

#include "framework/GuiThread.h"
#include "rtl/Object.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// Gives the calling thread a scheduling priority relative to the process's main thread, as a nice value:
// tpNormal is the main thread's, each step away moves it by 5, tpIdle and tpTimeCritical to the ends of the
// range. Raising a priority needs the privilege to do so; without it the thread keeps its level and the
// answer is false.
bool SetCallingThreadPriority(TThreadPriority Priority);

class TThread : public TObject {
public:
    // A thread created suspended runs once Start (or Resume) is called; one that is never started is freed
    // without running.
    explicit TThread(bool CreateSuspended);
    // A thread still running here is a programming error that stops the program: Execute could go on using
    // the derived class's members after they are gone. A derived class calls TerminateAndWait in its
    // destructor.
    ~TThread() override;

    void Start();
    // Suspensions count: each Suspend needs a Resume. A running thread stops at its next pause point
    // (Sleep or CheckSuspended) and waits there until resumed or told to terminate; a thread created
    // suspended starts once its count falls to 0.
    void Suspend();
    void Resume();
    bool Suspended() const;

    void Terminate();
    bool Terminated() const { return FTerminated; }
    bool Finished() const { return FFinished; }

    // Waits until Execute has returned and OnTerminate has run, and gives ReturnValue. On the GUI thread the
    // wait keeps serving the thread's synchronised calls.
    int WaitFor();
    void TerminateAndWait();

    // The thread frees itself once its run is over; WaitFor must not be used then.
    bool FreeOnTerminate() const { return FFreeOnTerminate; }
    void SetFreeOnTerminate(bool Value) { FFreeOnTerminate = Value; }

    TThreadPriority Priority() const { return FPriority; }
    void SetPriority(TThreadPriority Value) { FPriority = Value; }

    // The exception that ended Execute, if one did.
    std::exception_ptr FatalException() const { return FFatalException; }

    // Runs Method on the GUI thread while the calling thread waits. From the GUI thread it runs at once.
    void Synchronize(const TThreadMethod& Method) { RunSynchronized(Method); }
    static void Synchronize(TThread*, const TThreadMethod& Method) { RunSynchronized(Method); }
    // Hands Method to the GUI thread without waiting.
    void Queue(TThreadMethod Method) { RunQueued(std::move(Method)); }
    static void Queue(TThread*, TThreadMethod Method) { RunQueued(std::move(Method)); }

    // Runs on the GUI thread after Execute returned.
    TNotifyEvent OnTerminate;

protected:
    virtual void Execute() = 0;

    // Sleeps for Milliseconds or until Terminate, then waits while the thread is suspended.
    void Sleep(unsigned Milliseconds);
    // A pause point: waits while the thread is suspended and not told to terminate.
    void CheckSuspended();

    int ReturnValue() const { return FReturnValue; }
    void SetReturnValue(int Value) { FReturnValue = Value; }

private:
    void Body();

    std::thread FThread;
    mutable std::mutex FStartLock;
    std::mutex FJoinLock; // waiters only; the thread itself never takes it
    std::condition_variable FResumed;
    int FSuspendCount = 0;
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    std::atomic<bool> FFreeOnTerminate{false};
    std::atomic<int> FReturnValue{0};
    std::exception_ptr FFatalException;
    TThreadPriority FPriority = tpNormal;
};
