// Threads, events and calls handed to the GUI thread.
#include "framework/Thread.h"
#include "framework/Application.h"
#include "framework/QtApplication.h"
#include "framework/SyncObjs.h"
#include "support/GuiHarness.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using ThreadTest = kvtest::GuiTest;

// Runs a function as the thread's Execute and passes it the thread itself, so that a test body can
// call the members made public here.
class LambdaThread : public TThread {
public:
    explicit LambdaThread(std::function<void(LambdaThread&)> Body, bool CreateSuspended = true)
        : TThread(true), FBody(std::move(Body)) {
        // The base is always created suspended and started from here, once FBody is set. Starting
        // it in the base constructor could run Execute before the function exists.
        if (!CreateSuspended) {
            Start();
        }
    }
    // Waits here, while FBody still exists, because Execute may be running it. Variables a body
    // captures must be declared before the thread so that they outlive this wait.
    ~LambdaThread() override { TerminateAndWait(); }
    using TThread::CheckSuspended;
    using TThread::SetReturnValue;
    using TThread::Sleep;

protected:
    void Execute() override { FBody(*this); }

private:
    std::function<void(LambdaThread&)> FBody;
};

TEST(ThreadStartTest, CallsHandedOverBeforeTheApplicationExistsRunInItsFirstWait) {
    kvtest::ExpectInOwnProcess(
        [] {
            bool Ran = false;
            // The join makes sure the call is already queued when the application is created. A
            // process of its own is needed because other tests may have created an application
            // before.
            std::thread([&] { RunQueued([&] { Ran = true; }); }).join();
            kvtest::EnsureApplication();
            Application->HandleMessage(2000);
            return Ran;
        },
        false);
}

TEST(GuiThreadTest, TheGuiThreadIsTheOneThatMadeTheFirstFrameworkObjectNotTheFirstToAsk) {
    kvtest::ExpectInOwnProcess(
        [] {
            // Starts as true, so the test passes only if the worker really stores false. Asking
            // from a worker before any framework object exists must not make that worker the GUI
            // thread.
            bool WorkerAskingFirst = true;
            std::thread([&] { WorkerAskingFirst = IsGuiThread(); }).join();
            TComponent First(nullptr);
            bool WorkerAfterwards = true;
            std::thread([&] { WorkerAfterwards = IsGuiThread(); }).join();
            return !WorkerAskingFirst && !WorkerAfterwards && IsGuiThread();
        },
        false);
}

TEST(GuiThreadTest, AWaitsConditionMayAskWhichThreadItRunsOn) {
    kvtest::ExpectInOwnProcess([] {
        ::alarm(10); // a deadlock ends the child
        // A wait that held a lock needed by IsGuiThread while it evaluates the condition would
        // hang here. The 5 second limit comes before the 10 second alarm, so a condition that
        // merely stays false is told apart from a deadlock.
        return WaitServingCalls([] { return IsGuiThread(); },
                                TMonotonicClock::now() + std::chrono::seconds(5));
    });
}

// Threads that keep handing calls over while application objects come and go: the wake-up of a gone
// application's loop must not be called.
TEST(GuiThreadTest, AThreadHandingCallsOverWhileTheApplicationGoesTouchesNothingFreed) {
    kvtest::ExpectInOwnProcess(
        [] {
            EnsureQtApplication();
            int Argc = 1;
            char Name[] = "kvtest";
            char* Argv[] = {Name, nullptr};
            // The faulty moment is short, so it is tried 30 times. The Qt application is made
            // once, outside the loop, and only the TApplication comes and goes.
            for (int Round = 0; Round < 30; ++Round) {
                auto* App = new TApplication(Argc, Argv);
                std::atomic<bool> Stop = false;
                std::thread Worker([&] {
                    while (!Stop) {
                        RunQueued([] {});
                    }
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                // The application is deleted before Stop is set so that the worker is still
                // handing calls over during the destruction. The pause before it gives the worker
                // time to get going.
                delete App;
                Stop = true;
                Worker.join();
                // Runs the calls left in the queue, so that one round's calls do not pile up into
                // the next. Reaching the end without a crash is the result.
                CheckSynchronize();
            }
            return true;
        },
        false);
}

TEST_F(ThreadTest, SynchronizeRunsOnTheGuiThreadWhileTheGuiThreadWaitsForTheThread) {
    bool RanOnGui = false;
    LambdaThread Worker([&](LambdaThread& Self) {
        Self.Synchronize([&] { RanOnGui = IsGuiThread(); });
        Self.SetReturnValue(7);
    });
    Worker.Start();
    // Synchronize blocks the worker until the GUI thread has run the call, so WaitFor has to serve
    // such calls while it waits or neither thread could go on.
    EXPECT_EQ(Worker.WaitFor(), 7);
    EXPECT_TRUE(RanOnGui);
}

TEST_F(ThreadTest, SynchronizeDoesNotDeadlockWhileTheGuiThreadWaitsOnAnEvent) {
    TEvent Ready(true, false);
    int Value = 0;
    LambdaThread Worker(
        [&](LambdaThread& Self) {
            // The event is set only after this call has returned, so a signalled wait proves that
            // the GUI thread ran it from inside TEvent::WaitFor.
            Self.Synchronize([&] { Value = 1; });
            Ready.SetEvent();
        },
        false);
    EXPECT_EQ(Ready.WaitFor(5000), wrSignaled);
    EXPECT_EQ(Value, 1);
}

TEST_F(ThreadTest, AnExceptionInASynchronisedCallReachesTheHandlerAndTheThreadGoesOn) {
    std::string Reported;
    Application->OnException = [&](TObject*, Exception& E) {
        Reported = E.Message;
    };
    std::atomic<bool> WentOn = false;
    LambdaThread Worker([&](LambdaThread& Self) {
        // The exception is thrown on the GUI thread and goes to OnException there. Synchronize
        // then returns normally in the worker, which WentOn records.
        Self.Synchronize([] { throw Exception("sync failed"); });
        WentOn = true;
    });
    Worker.Start();
    Worker.WaitFor();
    // The handler refers to a local variable and must be removed before the test returns.
    Application->OnException = nullptr;
    EXPECT_EQ(Reported, "sync failed");
    EXPECT_TRUE(WentOn);
}

TEST_F(ThreadTest, QueuedCallsRunInOrderWhenTheGuiThreadHandlesEvents) {
    std::string Order;
    LambdaThread Worker([&](LambdaThread& Self) {
        Self.Queue([&] { Order += 'a'; });
        Self.Queue([&] { Order += 'b'; });
    });
    Worker.Start();
    Worker.WaitFor();
    // Queue does not wait for its call, so the worker may have ended before both calls have run.
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Order == "ab"; }));
}

// A call that hands over another call, as a worker that keeps queuing does: one pass runs what was there when
// it began and returns, in order; the rest waits for the next pass.
TEST_F(ThreadTest, APassRunsOnlyTheCallsHandedOverBeforeItBegan) {
    constexpr int Limit = 10000;
    std::vector<int> Ran;
    std::function<void(int)> Queue = [&](int Number) {
        // Number is captured by value because the parameter is gone when the call runs. Queue and
        // Ran are captured by reference and must live until the queue is empty.
        RunQueued([&, Number] {
            Ran.push_back(Number);
            if (Number < Limit)
                Queue(Number + 2);
        });
    };
    Queue(0);
    Queue(1);
    EXPECT_TRUE(CheckSynchronize());
    // Each of the two calls has queued its successor, 2 and 3, during this pass, and neither may
    // run yet.
    EXPECT_EQ(Ran, (std::vector<int>{0, 1}));
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_EQ(Ran, (std::vector<int>{0, 1, 2, 3}));
    while (CheckSynchronize()) {
    }
    // The even chain runs 0 to 10000 and the odd one 1 to 10001, since 9999 is still below the
    // limit and queues one more. That is 5001 calls each, 10002 together.
    EXPECT_EQ(Ran.size(), std::size_t(Limit + 2));
}

TEST_F(ThreadTest, TerminateEndsAPollingExecuteAndOnTerminateRunsOnTheGuiThread) {
    std::atomic<int> Rounds = 0;
    bool TerminateOnGui = false;
    LambdaThread Worker([&](LambdaThread& Self) {
        while (!Self.Terminated()) {
            ++Rounds;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    Worker.OnTerminate = [&](TObject* Sender) {
        TerminateOnGui = IsGuiThread() && Sender == &Worker;
    };
    // Created suspended, the thread must not run its body until Start, so the count is still 0
    // after the pause.
    EXPECT_TRUE(Worker.Suspended());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(Rounds, 0);
    Worker.Start();
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Rounds > 0; }));
    Worker.Terminate();
    Worker.WaitFor();
    EXPECT_TRUE(Worker.Finished());
    // Read after WaitFor, which must therefore not return before OnTerminate has run.
    EXPECT_TRUE(TerminateOnGui);
}

TEST_F(ThreadTest, SuspensionsCountAndHoldTheThreadAtItsNextPause) {
    std::atomic<int> Rounds = 0;
    LambdaThread Worker([&](LambdaThread& Self) {
        while (!Self.Terminated()) {
            ++Rounds;
            Self.Sleep(1);
        }
    });
    Worker.Resume();
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Rounds > 2; }));
    // Two suspensions need two resumes. The first Resume below leaves one outstanding, so the
    // thread stays held and still reports Suspended.
    Worker.Suspend();
    Worker.Suspend();
    // At most the round it is in finishes: it is held in that round's pause.
    const int Held = Rounds + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(Rounds, Held);
    Worker.Resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(Rounds, Held);
    EXPECT_TRUE(Worker.Suspended());
    Worker.Resume();
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Rounds > Held; }));
    Worker.Suspend();
    Worker.Terminate(); // a suspended thread told to terminate ends
    Worker.WaitFor();
    EXPECT_TRUE(Worker.Finished());
}

// A thread that waits for another one off the GUI thread, as a port's helper thread does, while that one
// still reaches its pause points. A deadlock ends the child process by its alarm.
TEST(ThreadWaitTest, WaitForOffTheGuiThreadLetsTheThreadReachItsPausePoints) {
    kvtest::ExpectInOwnProcess([] {
        ::alarm(10);
        LambdaThread Worker([](LambdaThread& Self) {
            // The pause gives the waiter time to be inside WaitFor before the thread reaches
            // CheckSuspended, where the two could block each other.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Self.CheckSuspended();
            Self.Terminate();
            Self.SetReturnValue(3);
        });
        Worker.Start();
        int Result = 0;
        std::thread Waiter([&] { Result = Worker.WaitFor(); });
        Waiter.join();
        return Result == 3;
    });
}

TEST_F(ThreadTest, SleepReturnsAsSoonAsTheThreadIsToldToTerminate) {
    LambdaThread Worker([](LambdaThread& Self) { Self.Sleep(60000); });
    Worker.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto Start = std::chrono::steady_clock::now();
    // The 20 ms before this let the thread enter its 60 second sleep. Termination has to wake it,
    // and the 5 second bound is far from both a prompt return and a full sleep.
    Worker.TerminateAndWait();
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5)) << "it slept on";
}

// Freeing a running thread without terminating it first would let Execute use the derived members after
// they are gone: it stops the program with a message instead.
TEST(ThreadDeathTest, FreeingARunningThreadIsAProgrammingError) {
    // Unlike LambdaThread it has no destructor that ends and waits for the run, so deleting it
    // reaches the base destructor with Execute still looping.
    class Unwaited : public TThread {
    public:
        Unwaited() : TThread(false) {}

    protected:
        void Execute() override {
            while (!Terminated()) {
                Sleep(1);
            }
        }
    };
    // This style runs the statement in a freshly started copy of the test program, which suits a
    // process that may already have threads better than a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto* Worker = new Unwaited;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            delete Worker;
        },
        "still running");
}

TEST_F(ThreadTest, AThreadNeverStartedIsFreedWithoutRunning) {
    bool Ran = false;
    {
        // Leaving the block runs TerminateAndWait on a thread that was never started. It must
        // return and not wait for a run that never comes.
        LambdaThread Worker([&](LambdaThread&) { Ran = true; });
    }
    EXPECT_FALSE(Ran);
}

TEST_F(ThreadTest, FreeOnTerminateFreesTheThreadAfterItsRun) {
    // Static because a local class cannot use the function's automatic variables, and set to 0
    // below so that a repeated run starts afresh.
    static std::atomic<int> Destroyed;
    Destroyed = 0;
    class SelfFreeing : public TThread {
    public:
        // The object deletes itself after its run, so nobody may touch it once it is started. The
        // test keeps no pointer and watches the counter in the destructor.
        SelfFreeing() : TThread(true) { SetFreeOnTerminate(true); }
        ~SelfFreeing() override { ++Destroyed; }

    protected:
        void Execute() override {
            Synchronize([] {});
        }
    };
    (new SelfFreeing)->Start();
    EXPECT_TRUE(kvtest::WaitUntil([] { return Destroyed == 1; }));
}

TEST_F(ThreadTest, AnExceptionEndingExecuteIsKeptAsFatalException) {
    LambdaThread Worker([](LambdaThread&) { throw EInOutError("disk gone"); });
    Worker.Start();
    Worker.WaitFor();
    // Must stop the test if nothing was kept, since rethrowing a null exception pointer is
    // undefined.
    ASSERT_TRUE(Worker.FatalException());
    EXPECT_THROW(std::rethrow_exception(Worker.FatalException()), EInOutError);
}

TEST_F(ThreadTest, EventsResetManuallyOrAutomatically) {
    struct Case {
        bool ManualReset;
        bool SecondWaitSignaled;
    };
    // A manual event stays signalled, so the second wait succeeds too. An automatic one is used up
    // by the first wait and the second times out after 20 ms.
    for (const Case C : {Case{true, true}, Case{false, false}}) {
        for (bool OnGuiThread : {true, false}) {
            SCOPED_TRACE(std::to_string(C.ManualReset) + std::to_string(OnGuiThread));
            TEvent Event(C.ManualReset, false);
            // Starting from wrError shows that both waits really stored a result.
            TWaitResult First = wrError, Second = wrError;
            auto Wait = [&] {
                First = Event.WaitFor(INFINITE);
                Second = Event.WaitFor(20);
            };
            if (OnGuiThread) {
                std::thread Setter([&] { Event.SetEvent(); });
                Wait();
                Setter.join();
            } else {
                std::thread Waiter(Wait);
                Event.SetEvent();
                Waiter.join();
            }
            EXPECT_EQ(First, wrSignaled);
            EXPECT_EQ(Second, C.SecondWaitSignaled ? wrSignaled : wrTimeout);
        }
    }
}

TEST_F(ThreadTest, EventWaitTimesOutAfterItsTimeAndResetEventClears) {
    TEvent Event(true, true);
    // The event is created signalled, so the timeouts below show that the reset took effect.
    Event.ResetEvent();
    const auto Start = TMonotonicClock::now();
    EXPECT_EQ(Event.WaitFor(30), wrTimeout);
    EXPECT_GE(TMonotonicClock::now() - Start, std::chrono::milliseconds(30));
    EXPECT_EQ(Event.WaitFor(0), wrTimeout);
}

TEST_F(ThreadTest, CriticalSectionIsRecursiveAndExcludesOtherThreads) {
    TCriticalSection Lock;
    Lock.Enter();
    Lock.Enter();
    bool OtherGotIt = true;
    // Tried from another thread because the section is recursive and would let its owner in again.
    std::thread([&] { OtherGotIt = Lock.TryEnter(); }).join();
    EXPECT_FALSE(OtherGotIt);
    Lock.Leave();
    Lock.Leave();
    std::thread([&] {
        OtherGotIt = Lock.TryEnter();
        if (OtherGotIt) {
            // The thread that entered must also leave, before it ends and the section is
            // destroyed.
            Lock.Leave();
        }
    }).join();
    EXPECT_TRUE(OtherGotIt);
}

} // namespace
