/*
 * Runs a simulated instrument on its own thread and spoils its replies by plan. Start calls Run
 * there; Stop sets FStopping, which Read, Idle and WaitForRate notice and turn into a Stopped
 * exception that unwinds the thread. A reply given through Answer gets its fate from NextFault,
 * waits, is sent unless dropped, and its outcome goes back to the caller. Bytes count in either
 * direction only while LineMatches holds. Mutex guards the violations and FPlanMutex the fault
 * plan.
 */
#include "sim/Instrument.h"

#include <chrono>
#include <ctime>
#include <pthread.h>

namespace kvsim {

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reads wait in slices this long, so that stopping the instrument never waits for a long time-out.
constexpr int SliceMs = 20;

} // namespace

// The same seed gives the same plan, and SetFaults seeds the choice of reply faults with it as
// well. DelayMs falls between 50 and 249.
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

Instrument::Instrument(SimPort& port) : Port(port) {}

Instrument::~Instrument() {
    Stop();
}

void Instrument::Start() {
    FThread = std::thread([this] {
        try {
            Run();
        } catch (const Stopped&) {
        }
    });
}

void Instrument::Stop() {
    // Must be set before the join, which would otherwise wait until Run ends by itself. A second
    // call finds no thread left to join.
    FStopping = true;
    if (FThread.joinable())
        FThread.join();
}

double Instrument::CpuMs() const {
    clockid_t clock;
    timespec used{};
    if (::pthread_getcpuclockid(const_cast<std::thread&>(FThread).native_handle(), &clock) != 0 ||
        ::clock_gettime(clock, &used) != 0)
        return 0;
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

void Instrument::SetFaults(const ReplyFaultPlan& plan) {
    std::lock_guard lock(FPlanMutex);
    FPlan = plan;
    FRandom.seed(plan.Seed);
}

void Instrument::SetPacing(bool pace) {
    FPacing = pace;
    Port.SetPacing(pace);
}

std::vector<std::string> Instrument::Violations() const {
    std::lock_guard lock(Mutex);
    return FViolations;
}

void Instrument::Violation(const std::string& what) {
    std::lock_guard lock(Mutex);
    FViolations.push_back(what);
}

bool Instrument::LineMatches() const {
    const LineSettings line = Port.Line();
    return line.BaudRate == DeviceRate && (DeviceStopBits == 0 || line.StopBits == DeviceStopBits);
}

void Instrument::Pace(std::size_t bytes) {
    if (!FPacing)
        return;
    // Counts from the later of now and the end of the previous bytes, so a line that stood idle
    // earns no credit and bytes close behind each other queue up.
    FLineFreeAt = std::max(FLineFreeAt, Now()) + double(bytes) * Port.Line().CharSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(FLineFreeAt - Now()));
}

std::string Instrument::Read(std::size_t count, int timeoutMs) {
    const double end = Now() + timeoutMs / 1000.0;
    std::string bytes;
    while (bytes.size() < count) {
        if (FStopping || Port.MasterFd() < 0)
            throw Stopped{};
        // The conversion cuts towards zero, so a time-out of 0 normally still tries the port once.
        const int left = int((end - Now()) * 1000);
        if (left < 0)
            break;
        std::string piece = Port.Read(count - bytes.size(), std::min(left, SliceMs));
        if (piece.empty())
            continue;
        Pace(piece.size());
        // Bytes that arrive at other line settings are used up but left out, as a real device
        // could not read them.
        if (LineMatches())
            bytes += piece;
    }
    return bytes;
}

int Instrument::ReadByte(int timeoutMs) {
    const std::string byte = Read(1, timeoutMs);
    return byte.empty() ? -1 : std::uint8_t(byte[0]);
}

void Instrument::Idle(int ms) {
    for (int waited = 0; waited < ms; waited += SliceMs) {
        if (FStopping)
            throw Stopped{};
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(SliceMs, ms - waited)));
    }
}

bool Instrument::WaitForRate(std::uint32_t rate, int timeoutMs) {
    const double end = Now() + timeoutMs / 1000.0;
    while (Port.Line().BaudRate != rate) {
        if (FStopping)
            throw Stopped{};
        if (Now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

Instrument::Fault Instrument::NextFault() {
    std::lock_guard lock(FPlanMutex);
    const int reply = FReplies;
    // The count is taken before this reply is added, so a VanishAfter of 0 strikes at the first
    // reply; a negative value turns it off.
    if (FPlan.VanishAfter >= 0 && reply >= FPlan.VanishAfter) {
        Port.Vanish();
        throw Stopped{};
    }
    if (FPlan.SilentAfter >= 0 && reply >= FPlan.SilentAfter)
        return Fault::Drop;
    std::uniform_real_distribution<double> chance(0, 1);
    // One roll is shared out among the kinds: in a plan from Random, 0.025 gets past Drop and
    // Corrupt, is then down to 0.005 and falls within Delay's 0.02. A roll that no kind claims
    // means a clean reply.
    double roll = chance(FRandom);
    for (auto [kind, p] : {std::pair{Fault::Drop, FPlan.Drop}, std::pair{Fault::Corrupt, FPlan.Corrupt},
                           std::pair{Fault::Delay, FPlan.Delay}, std::pair{Fault::Nak, FPlan.Nak}}) {
        if (roll < p)
            return kind;
        roll -= p;
    }
    return Fault::None;
}

Instrument::Outcome Instrument::Answer(const std::string& reply, const std::string& nak) {
    Fault fault = NextFault();
    ++FReplies;
    int slowMs, delayMs;
    {
        // Copied out so that the lock is not held while Idle sleeps.
        std::lock_guard lock(FPlanMutex);
        slowMs = FPlan.SlowMs;
        delayMs = FPlan.DelayMs;
    }
    if (fault == Fault::Nak && nak.empty())
        fault = Fault::None;
    std::string bytes = fault == Fault::Nak ? nak : reply;
    if (fault == Fault::Corrupt && !bytes.empty()) {
        const std::size_t at = FRandom() % bytes.size();
        // The mask lies between 1 and 255, so the byte always changes.
        bytes[at] = char(bytes[at] ^ (1 + FRandom() % 255));
    }
    Idle(slowMs + (fault == Fault::Delay ? delayMs : 0));
    if (fault != Fault::Drop)
        Send(bytes);
    // The outcome tells the fate chosen for the reply; Send may still have kept the bytes back
    // because the line settings differ.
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

void Instrument::Send(const std::string& bytes) {
    // A device talking at another rate than the program listens at sends only noise.
    if (LineMatches())
        Port.Write(bytes);
}

} // namespace kvsim
