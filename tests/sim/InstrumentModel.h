// An instrument whose flash is programmed over the line: what it holds, what it heard wrong, and the
// faults it makes on purpose. Every family's model derives from it and is served by a SimDevice (or by a
// model that puts a module in front of it): it hears the program's bytes through Respond, and a quiet line
// through Quiet, which also runs the device's own timed steps.
#pragma once

#include "sim/DeviceModel.h"
#include "sim/InstrumentFaults.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kvsim {

using ByteString = std::vector<std::uint8_t>;
using Bytes = ByteString;

// Faults on the replies of an instrument, which knows what became of each: mostly for devices whose frames
// carry no number, which must not take a frame whose reply was lost (the program sends it again).
struct ReplyFaultPlan {
    std::uint32_t Seed = 1;
    // Chances per reply.
    double Drop = 0, Corrupt = 0, Delay = 0, Nak = 0;
    int DelayMs = 150;
    // Every reply this much late: a slow device.
    int SlowMs = 0;
    // After this many replies the device answers nothing more, or goes away; -1 never.
    int SilentAfter = -1;
    int VanishAfter = -1;
    // The replies, by their index from 0, that leave LateMs late (past the program's answer waits).
    std::set<int> LateReplies = {};
    int LateMs = 0;

    // A mix for seeded campaigns: mostly clean replies, now and then a fault of each kind.
    static ReplyFaultPlan Random(std::uint32_t seed);
    // One or two of the first replies late, up to a few seconds.
    static ReplyFaultPlan Late(std::uint32_t seed, int replies);
};

class InstrumentModel : public DeviceModel {
public:
    std::string Receive(const std::string& bytes) final;
    std::vector<std::string> Respond(const std::string& bytes) final;
    std::vector<std::string> Quiet() final;
    void Attach(SimPort& port) override;
    bool Holding() const override { return FHolding; }

    void SetFaults(const InstrumentFaults& faults);
    void SetFaults(const ReplyFaultPlan& plan);
    // The flash from address 0.
    ByteString Flash() const;
    // Frames that broke the protocol (wrong rate, sum, order or length); a correct program leaves none.
    std::vector<std::string> Errors() const;
    // Data frames heard so far, as the frame faults count them, and replies made so far.
    int Frames() const;
    int Replies() const;

protected:
    // The program's bytes, and the line gone quiet for a moment; called with the model's mutex held.
    virtual void Heard(const std::string& bytes) = 0;
    virtual void Tick() {}

    // What became of a reply under the reply faults. Refused: the device did not take the frame (the nak
    // went out when there is one).
    enum class Outcome { Clean, Lost, Corrupted, Delayed, Refused };
    Outcome Answer(const std::string& reply, const std::string& nak = {});
    // Bytes the device sends on its own, without faults.
    void Send(const std::string& bytes);
    // A step of the device's own: the reply goes out once the program's line has run at rate for afterMs
    // (through the reply faults or not), after any reply scheduled before it.
    void Schedule(const std::string& reply, std::uint32_t rate, int afterMs, bool withFaults = true);
    void Error(const std::string& what);
    // The fate of the data frame that just arrived, under the frame faults; a late one holds back the
    // answers of this step.
    FrameFate NextFrame() {
        const FrameFate fate = FFrameFaults.Next(FPort);
        FBatchDelayMs += FFrameFaults.LateMs();
        FLosingAnswers = FFrameFaults.AnswersLost();
        FRepeating = FFrameFaults.Repeated();
        FStrayBefore = FFrameFaults.StrayBefore();
        FStrayAfter = FFrameFaults.StrayAfter();
        return fate;
    }
    // The end record arrived: its answer may be late too.
    void EndFrame() {
        FBatchDelayMs += FFrameFaults.EndLateMs();
        FLosingAnswers = false;
    }
    // The answers of this step leave this much later.
    void HoldAnswers(int ms) { FBatchDelayMs += ms; }
    bool AnswersHeld() const { return FBatchDelayMs > 0; }
    // Bytes heard during a hold are taken only after it, so that the answers to each frame leave in turn,
    // each its own time after the one before: the rest of this step's bytes go to the next step.
    void HearAfterHold(std::string bytes) { FUnheard = std::move(bytes) + FUnheard; }
    bool FramesSilent() const { return FFrameFaults.Silent(); }
    // Whether the data frame now arriving loses its last byte on the way in.
    bool CutsFrame() { return FFrameFaults.Cuts(); }

    // The line's rate now (the rate expected when no port is attached).
    std::uint32_t Baud(std::uint32_t expected) const;
    bool LineAt(std::uint32_t rate, int stopBits = 0) const;
    // Milliseconds on a steady clock, and since the last byte heard.
    static double NowMs();
    double QuietMs() const { return NowMs() - FLastHeardMs; }

    // The rate and stop bits the device listens and talks at; bytes at another rate are noise both ways.
    // 0: the device hears whatever the line carries and checks the rate itself.
    std::uint32_t DeviceRate = 0;
    int DeviceStopBits = 0; // 0: any

    // The model's state, guarded: the serving thread feeds it while a test reads it.
    mutable std::mutex FMutex;
    SimPort* FPort = nullptr;
    ByteString FFlash;

private:
    enum class Fault { None, Drop, Corrupt, Delay, Nak };
    Fault NextFault();
    Outcome Deliver(const std::string& reply, const std::string& nak, bool heard);
    bool DeviceHearsLine() const;
    void RunSchedule();
    std::string TakeUnheard();
    // Runs a step of the model under its mutex; its replies, once any delay they carry has passed.
    std::vector<std::string> Step(const std::function<void()>& step);

    struct Scheduled {
        std::string Reply;
        std::uint32_t Rate;
        int AfterMs;
        bool WithFaults;
        double LineAtRateSince = -1;
    };
    std::vector<Scheduled> FSchedule;

    FrameFaultCounter FFrameFaults;
    ReplyFaultPlan FPlan;
    std::mt19937 FRandom{1};
    bool FGone = false;
    int FReplies = 0;
    std::vector<std::string> FErrors;
    double FLastHeardMs = 0;
    // Replies of the step in progress, and how long they are held back.
    std::vector<std::string> FBatch;
    int FBatchDelayMs = 0;
    // The answers to the frame being handled are lost on the line (the device sends them all the same).
    bool FLosingAnswers = false;
    // The line's faults on the next answer to the frame being handled.
    bool FRepeating = false;
    std::string FStrayBefore, FStrayAfter;
    std::string FUnheard;
    std::atomic<bool> FHolding{false};
};

} // namespace kvsim
