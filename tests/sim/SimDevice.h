// Serves a device model on a simulated port: a thread reads what the program sends, asks the model and writes
// its replies, with faults injected on the way back when asked.
#pragma once

#include "sim/DeviceModel.h"
#include "sim/SimPort.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace kvsim {

// Each count applies to that many coming replies, in this order: silence drops every reply while set, then
// dropped, corrupted (the last byte flipped), delayed and split replies (the first SplitAt bytes, a gap, the
// rest).
enum class ReplyFault { Drop, Corrupt, Delay };
struct PlannedFault {
    ReplyFault Kind = ReplyFault::Drop;
    int DelayMs = 0;
};

struct Faults {
    bool Silent = false;
    int DropReplies = 0;
    int CorruptReplies = 0;
    int DelayMs = 0;
    std::size_t SplitAt = 0;
    int SplitGapMs = 0;
};
// Faults on chosen replies, by the reply's index among all the model produced (from 0); they come before
// the counts of Faults.
using FaultPlan = std::map<int, PlannedFault>;

class SimDevice {
public:
    SimDevice(SimPort& port, std::unique_ptr<DeviceModel> model);
    ~SimDevice();
    SimDevice(const SimDevice&) = delete;
    SimDevice& operator=(const SimDevice&) = delete;

    void SetFaults(const Faults& faults);
    void SetPlan(FaultPlan plan);
    // Replies that left the device (after faults).
    int RepliesSent() const { return FReplies; }
    // Processor time the serving thread has used (the model's share of a run).
    double CpuMs() const;

    // True while the device has bytes of the program waiting or has heard some that it has neither answered
    // nor let go quiet after (its deliberate delays not counted).
    bool Busy() const;

private:
    void Serve();
    void SetBusy(bool busy);
    void Reply(std::string reply);
    void ReplyAll(const std::vector<std::string>& replies);

    SimPort& FPort;
    std::unique_ptr<DeviceModel> FModel;
    std::mutex FMutex;
    Faults FFaults;
    FaultPlan FPlan;
    std::atomic<int> FReplies{0};
    int FProduced = 0;
    // When the device heard the bytes it is answering: its replies start from then (paced lines).
    SimPort::LineClock::time_point FReplyFrom{};
    SimPort::LineClock::time_point FHeardUntil{};
    int FWake = -1;
    std::atomic<bool> FBusy{false};
    // In a pause of its own (a late reply, a gap in one): deaf to the line meanwhile.
    std::atomic<bool> FPaused{false};
    std::thread FThread;
};

// No device busy: a test clock that stands in for the line's time may move on without outrunning a device
// that a busy machine slowed down.
bool LinesSettled();

// Nothing on its way at either end: no device busy, and the program has handled every answer and sent every
// byte. The program is looked at before and after the devices, as its bytes may travel either way meanwhile.
bool NothingInFlight();

} // namespace kvsim
