/*
 * Runs the device one step at a time: Respond and Quiet call the derived model's Heard or Tick
 * under the mutex, and the answers made there gather in FBatch with a common delay in
 * FBatchDelayMs. Step then takes both, lets go of the mutex, waits out the delay and returns the
 * batch. Answers and scheduled replies meet in Deliver, which applies the reply faults and tells
 * the model what became of each, while Send goes straight to the batch.
 */
#include "sim/InstrumentModel.h"

#include "platform/Clock.h"
#include "sim/SimPort.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace kvsim {

ReplyFaultPlan ReplyFaultPlan::Random(std::uint32_t seed) {
    std::mt19937 random(seed);
    ReplyFaultPlan plan;
    plan.Seed = seed;
    plan.Drop = 0.01;
    plan.Corrupt = 0.01;
    plan.Delay = 0.02;
    plan.Nak = 0.01;
    plan.DelayMs = int(50 + random() % 200);
    // One run in eight falls silent or vanishes somewhere along the way.
    switch (random() % 16) {
    case 0:
        plan.SilentAfter = int(random() % 400);
        break;
    case 1:
        plan.VanishAfter = int(random() % 400);
        break;
    default:
        break;
    }
    return plan;
}

ReplyFaultPlan ReplyFaultPlan::Late(std::uint32_t seed, int replies) {
    std::mt19937 random(seed);
    ReplyFaultPlan plan;
    plan.Seed = seed;
    const int count = 1 + int(random() % 2);
    // The set drops a repeated index, so two draws can still give one late reply. The max keeps
    // the modulo from dividing by zero when replies is 0.
    for (int i = 0; i < count; ++i)
        plan.LateReplies.insert(int(random() % std::uint32_t(std::max(replies, 1))));
    plan.LateMs = int(300 + random() % 3700);
    return plan;
}

double InstrumentModel::NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string InstrumentModel::Receive(const std::string& bytes) {
    std::string all;
    for (const std::string& reply : Respond(bytes))
        all += reply;
    return all;
}

std::vector<std::string> InstrumentModel::Respond(const std::string& bytes) {
    return Step([&] {
        // Noise at a wrong rate counts too: QuietMs measures from the last bytes on the line,
        // whether or not the device could read them.
        FLastHeardMs = NowMs();
        // Bytes at another rate than the device listens at are noise; those it heard before are not.
        std::string heard = TakeUnheard();
        if (DeviceHearsLine())
            heard += bytes;
        if (!heard.empty())
            Heard(heard);
    });
}

std::vector<std::string> InstrumentModel::Quiet() {
    return Step([this] {
        // Bytes left over from a hold come before the device's own steps, which wait for a later
        // quiet moment.
        if (!FUnheard.empty()) {
            Heard(TakeUnheard());
            return;
        }
        RunSchedule();
        Tick();
    });
}

// Empties FUnheard before Heard runs, so that HearAfterHold can put back the rest without
// repeating what is being handled.
std::string InstrumentModel::TakeUnheard() {
    std::string bytes;
    bytes.swap(FUnheard);
    return bytes;
}

std::vector<std::string> InstrumentModel::Step(const std::function<void()>& step) {
    std::vector<std::string> replies;
    int delayMs;
    {
        std::lock_guard lock(FMutex);
        step();
        // The fault marks belong to one step. Left set, FLosingAnswers would also swallow the
        // answer to a later command that never goes through NextFrame.
        delayMs = FBatchDelayMs;
        replies.swap(FBatch);
        FBatchDelayMs = 0;
        FLosingAnswers = false;
        FRepeating = false;
        FStrayBefore.clear();
        FStrayAfter.clear();
    }
    // A late reply holds back the step's replies; the model stays readable meanwhile. The hold is the
    // device's own time, kept on the program's clock, so that a test clock running fast shortens it alike.
    if (delayMs > 0) {
        FHolding = true;
        platform::Clock().Sleep(delayMs);
        FHolding = false;
    }
    return replies;
}

void InstrumentModel::Attach(SimPort& port) {
    std::lock_guard lock(FMutex);
    FPort = &port;
}

void InstrumentModel::SetFaults(const InstrumentFaults& faults) {
    std::lock_guard lock(FMutex);
    FFrameFaults.Set(faults);
}

// Reseeding makes the same plan draw the same faults again. FReplies and FGone stay as they are,
// so SilentAfter and VanishAfter count from the model's first reply, not from this call.
void InstrumentModel::SetFaults(const ReplyFaultPlan& plan) {
    std::lock_guard lock(FMutex);
    FPlan = plan;
    FRandom.seed(plan.Seed);
}

ByteString InstrumentModel::Flash() const {
    std::lock_guard lock(FMutex);
    return FFlash;
}

std::vector<std::string> InstrumentModel::Errors() const {
    std::lock_guard lock(FMutex);
    return FErrors;
}

int InstrumentModel::Frames() const {
    std::lock_guard lock(FMutex);
    return FFrameFaults.Frames();
}

int InstrumentModel::Replies() const {
    std::lock_guard lock(FMutex);
    return FReplies;
}

// Takes no lock: Heard and Tick already run with FMutex held, and a std::mutex must not be locked
// twice by one thread.
void InstrumentModel::Error(const std::string& what) {
    FErrors.push_back(what);
}

std::uint32_t InstrumentModel::Baud(std::uint32_t expected) const {
    return FPort ? FPort->Line().BaudRate : expected;
}

bool InstrumentModel::LineAt(std::uint32_t rate, int stopBits) const {
    if (!FPort)
        return true;
    const LineSettings line = FPort->Line();
    return line.BaudRate == rate && (stopBits == 0 || line.StopBits == stopBits);
}

bool InstrumentModel::DeviceHearsLine() const {
    return DeviceRate == 0 || LineAt(DeviceRate, DeviceStopBits);
}

InstrumentModel::Fault InstrumentModel::NextFault() {
    if (FGone)
        return Fault::Drop;
    // FReplies does not yet include the reply being decided: with VanishAfter 3, replies 0 to 2
    // pass and the fourth is dropped.
    if (FPlan.VanishAfter >= 0 && FReplies >= FPlan.VanishAfter) {
        FGone = true;
        if (FPort)
            FPort->Vanish();
        return Fault::Drop;
    }
    if (FPlan.SilentAfter >= 0 && FReplies >= FPlan.SilentAfter)
        return Fault::Drop;
    std::uniform_real_distribution<double> chance(0, 1);
    // One roll is measured against the chances laid end to end, so a reply gets at most one fault.
    // With 0.01, 0.01, 0.02 and 0.01, a roll of 0.025 shrinks to 0.015, then 0.005, which is under
    // 0.02: Delay.
    double roll = chance(FRandom);
    for (auto [kind, p] : {std::pair{Fault::Drop, FPlan.Drop}, std::pair{Fault::Corrupt, FPlan.Corrupt},
                           std::pair{Fault::Delay, FPlan.Delay}, std::pair{Fault::Nak, FPlan.Nak}}) {
        if (roll < p)
            return kind;
        roll -= p;
    }
    return Fault::None;
}

void InstrumentModel::Schedule(const std::string& reply, std::uint32_t rate, int afterMs, bool withFaults) {
    FSchedule.push_back({reply, rate, afterMs, withFaults});
}

void InstrumentModel::RunSchedule() {
    if (FSchedule.empty())
        return;
    // Just the front entry is timed, and leaving the rate restarts its wait. Two entries of 100 ms
    // therefore take at least 200 ms in all.
    Scheduled& next = FSchedule.front();
    if (!LineAt(next.Rate)) {
        next.LineAtRateSince = -1;
        return;
    }
    if (next.LineAtRateSince < 0)
        next.LineAtRateSince = NowMs();
    if (NowMs() - next.LineAtRateSince < next.AfterMs)
        return;
    // Sent at the program's rate, whatever the device listens at meanwhile.
    if (next.WithFaults)
        Deliver(next.Reply, {}, true);
    else
        FBatch.push_back(next.Reply);
    FSchedule.erase(FSchedule.begin());
}

InstrumentModel::Outcome InstrumentModel::Answer(const std::string& reply, const std::string& nak) {
    return Deliver(reply, nak, DeviceHearsLine());
}

InstrumentModel::Outcome InstrumentModel::Deliver(const std::string& reply, const std::string& nak,
                                                  bool heard) {
    // Reported as Clean because the device cannot know of the loss and must move on to the next
    // frame.
    if (FLosingAnswers) {
        ++FReplies;
        return Outcome::Clean;
    }
    // On a link that stays slow, the answers to what is not a data frame (a command, an end) leave late too.
    if (FBatchDelayMs == 0)
        FBatchDelayMs = FFrameFaults.SlowMs();
    Fault fault = NextFault();
    if (FPlan.LateReplies.count(FReplies))
        FBatchDelayMs += FPlan.LateMs;
    ++FReplies;
    // With no nak to send, the normal reply goes out and counts as Clean. Scheduled replies pass
    // none, so they are never refused.
    if (fault == Fault::Nak && nak.empty())
        fault = Fault::None;
    std::string bytes = fault == Fault::Nak ? nak : reply;
    if (fault == Fault::Corrupt && !bytes.empty()) {
        // The mask runs from 1 to 255, since XOR with 0 would leave the byte intact.
        const std::size_t at = FRandom() % bytes.size();
        bytes[at] = char(bytes[at] ^ (1 + FRandom() % 255));
    }
    // Delays add up over the step and hold its whole batch: two replies with SlowMs 20 both leave
    // after 40 ms.
    FBatchDelayMs += FPlan.SlowMs + (fault == Fault::Delay ? FPlan.DelayMs : 0);
    // A device talking at another rate than the program listens at sends only noise.
    if (fault != Fault::Drop && heard && !bytes.empty()) {
        // Noise, answer and repeat travel as one entry. The marks are then cleared, so a second
        // answer in the same step leaves plain.
        FBatch.push_back(FStrayBefore + bytes + (FRepeating ? bytes : "") + FStrayAfter);
        FRepeating = false;
        FStrayBefore.clear();
        FStrayAfter.clear();
    }
    switch (fault) {
    case Fault::Drop:
        return Outcome::Lost;
    case Fault::Corrupt:
        return Outcome::Corrupted;
    case Fault::Delay:
        return Outcome::Delayed;
    case Fault::Nak:
        return Outcome::Refused;
    default:
        return Outcome::Clean;
    }
}

// Leaves FReplies alone, so these bytes do not shift the reply faults, but they still wait out the
// step's delay.
void InstrumentModel::Send(const std::string& bytes) {
    // A device talking at another rate than the program listens at sends only noise.
    if (!bytes.empty() && DeviceHearsLine())
        FBatch.push_back(bytes);
}

} // namespace kvsim
