// A simulated instrument: the device side of a programming protocol, played on its own thread against a
// simulated port. A model reads what the program sends at the rate its line is set to, checks every frame
// (lengths, checksums, order), keeps its flash as bytes, and answers through Answer, where the fault plan can
// drop, corrupt, delay or refuse (NAK) a reply, fall silent or make the device vanish.
#pragma once

#include "sim/SimPort.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace kvsim {

using Bytes = std::vector<std::uint8_t>;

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

    // A mix for seeded campaigns: mostly clean replies, now and then a fault of each kind.
    static ReplyFaultPlan Random(std::uint32_t seed);
};

class Instrument {
public:
    explicit Instrument(SimPort& port);
    virtual ~Instrument();
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    void SetFaults(const ReplyFaultPlan& plan);
    // Reading the program's bytes at the line rate (the port's pacing sets it for both directions).
    void SetPacing(bool pace);

    // Frames that broke the protocol, in words; a correct program leaves none.
    std::vector<std::string> Violations() const;
    int Replies() const { return FReplies; }
    // Processor time the instrument's thread has used.
    double CpuMs() const;

protected:
    // The device's whole life; the most derived constructor calls Start.
    virtual void Run() = 0;
    void Start();
    // Ends the thread before the derived object goes: the destructor of every model calls it.
    void Stop();

    struct Stopped {};
    // Up to count bytes, waiting at most timeoutMs for them; bytes that arrived while the line ran at another
    // rate than the device's are noise and dropped. Throws Stopped when the instrument ends or vanished.
    std::string Read(std::size_t count, int timeoutMs);
    // One byte, or -1 after timeoutMs.
    int ReadByte(int timeoutMs);
    // A pause of the device's own; stopping the instrument cuts it short.
    void Idle(int ms);
    // Waits for the program's line to run at rate; false when it does not within timeoutMs.
    bool WaitForRate(std::uint32_t rate, int timeoutMs);

    // What became of a reply under the fault plan. Refused: the device did not take the frame (the nak went
    // out when there is one). A device whose frames carry no number must not take a frame whose reply was
    // lost or corrupted either: the program sends it again.
    enum class Outcome { Clean, Lost, Corrupted, Delayed, Refused };
    Outcome Answer(const std::string& reply, const std::string& nak = {});
    // Sends without faults (bytes the device sends on its own, such as echoes of a boot loader).
    void Send(const std::string& bytes);
    void Violation(const std::string& what);

    // The rate the device listens and talks at; bytes at another rate are lost both ways.
    std::uint32_t DeviceRate = 9600;
    int DeviceStopBits = 0; // 0: any
    SimPort& Port;
    mutable std::mutex Mutex; // guards the model's flash for readers outside the thread

private:
    enum class Fault { None, Drop, Corrupt, Delay, Nak };
    Fault NextFault();
    bool LineMatches() const;
    void Pace(std::size_t bytes);

    std::thread FThread;
    std::atomic<bool> FStopping{false};
    std::atomic<bool> FPacing{false};
    std::atomic<int> FReplies{0};
    std::mutex FPlanMutex;
    ReplyFaultPlan FPlan;
    std::mt19937 FRandom{1};
    std::vector<std::string> FViolations;
    double FLineFreeAt = 0;
};

// Bytes as text and back, for frames built in models and tests.
inline std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}
inline std::uint8_t Sum(const std::string& bytes, std::size_t from = 0,
                        std::size_t count = std::string::npos) {
    std::uint8_t sum = 0;
    for (std::size_t i = from; i < bytes.size() && i - from < count; ++i)
        sum = std::uint8_t(sum + std::uint8_t(bytes[i]));
    return sum;
}

} // namespace kvsim
