#include "sim/SimDevice.h"

#include "platform/SerialDevice.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <set>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace kvsim {

namespace {

constexpr int QuietMs = 10;

std::mutex LiveLock;
std::set<const SimDevice*> Live;

} // namespace

bool LinesSettled() {
    std::lock_guard lock(LiveLock);
    for (const SimDevice* device : Live)
        if (device->Busy())
            return false;
    return true;
}

bool NothingInFlight() {
    return SerialDevice::AllSettled() && LinesSettled() && SerialDevice::AllSettled();
}

bool SimDevice::Busy() const {
    if (FPaused || FModel->Holding())
        return false;
    // Looked at in the order the bytes travel, so that bytes moving on meanwhile are still seen: the
    // program's bytes not yet read, the device answering, its answer not yet read by the program.
    return FPort.UnreadByDevice() || FBusy || FPort.UnreadByProgram();
}

void SimDevice::SetBusy(bool busy) {
    FBusy = busy;
}

SimDevice::SimDevice(SimPort& port, std::unique_ptr<DeviceModel> model)
    : FPort(port), FModel(std::move(model)) {
    FModel->Attach(FPort);
    FWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    FThread = std::thread([this] { Serve(); });
    std::lock_guard lock(LiveLock);
    Live.insert(this);
}

SimDevice::~SimDevice() {
    {
        std::lock_guard lock(LiveLock);
        Live.erase(this);
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(FWake, &one, sizeof one);
    FThread.join();
    ::close(FWake);
}

double SimDevice::CpuMs() const {
    clockid_t clock;
    timespec used{};
    if (::pthread_getcpuclockid(const_cast<std::thread&>(FThread).native_handle(), &clock) != 0 ||
        ::clock_gettime(clock, &used) != 0)
        return 0;
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

void SimDevice::SetFaults(const Faults& faults) {
    std::lock_guard lock(FMutex);
    FFaults = faults;
}

void SimDevice::SetPlan(FaultPlan plan) {
    std::lock_guard lock(FMutex);
    FPlan = std::move(plan);
}

void SimDevice::Serve() {
    // The line's pauses are modelled by sleeps: they should end on time.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    struct Idle {
        SimDevice* Device;
        ~Idle() { Device->SetBusy(false); }
    } idleWhenGone{this};
    std::string buffer(4096, '\0');
    for (;;) {
        const int master = FPort.MasterFd();
        if (master < 0)
            return;
        pollfd fds[2] = {{FWake, POLLIN, 0}, {master, POLLIN, 0}};
        // The device vanishing closes the master under us; look again now and then. A short quiet spell
        // tells the model that a frame has ended.
        const int ready = ::poll(fds, 2, QuietMs);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        if (ready == 0) {
            FReplyFrom = SimPort::LineClock::now();
            ReplyAll(FModel->Quiet());
            SetBusy(false);
            continue;
        }
        if (!(fds[1].revents & POLLIN))
            continue;
        // Busy before the bytes leave the line: they must be seen in one place or the other.
        SetBusy(true);
        const ssize_t n = ::read(master, buffer.data(), buffer.size());
        if (n <= 0)
            continue;
        // A paced line delivers the program's bytes at the line rate too: the last one is heard only then.
        FReplyFrom = SimPort::LineClock::now();
        if (FPort.Paced()) {
            FReplyFrom = std::max(FReplyFrom, FHeardUntil) +
                         std::chrono::duration_cast<SimPort::LineClock::duration>(
                             std::chrono::duration<double>(double(n) * FPort.CharSeconds()));
            FHeardUntil = FReplyFrom;
            SimPort::SleepUntilOnTime(FReplyFrom);
        }
        ReplyAll(FModel->Respond(buffer.substr(0, std::size_t(n))));
    }
}

void SimDevice::ReplyAll(const std::vector<std::string>& replies) {
    for (const std::string& reply : replies)
        if (!reply.empty())
            Reply(reply);
}

void SimDevice::Reply(std::string reply) {
    Faults faults;
    {
        std::lock_guard lock(FMutex);
        const int index = FProduced++;
        if (FFaults.Silent)
            return;
        const auto planned = FPlan.find(index);
        if (planned != FPlan.end()) {
            const PlannedFault fault = planned->second;
            FPlan.erase(planned);
            if (fault.Kind == ReplyFault::Drop)
                return;
            if (fault.Kind == ReplyFault::Corrupt)
                reply.back() = char(reply.back() ^ 0x55);
            else
                faults.DelayMs = fault.DelayMs;
        }
        if (FFaults.DropReplies > 0) {
            --FFaults.DropReplies;
            return;
        }
        if (FFaults.CorruptReplies > 0) {
            --FFaults.CorruptReplies;
            reply.back() = char(reply.back() ^ 0x55);
        }
        const int plannedDelay = faults.DelayMs;
        faults = FFaults;
        faults.DelayMs += plannedDelay;
    }
    // A late reply or a gap in one is the device's own pause: the line's time may pass meanwhile.
    const auto pause = [this](int ms) {
        FPaused = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        FPaused = false;
    };
    if (faults.DelayMs > 0) {
        pause(faults.DelayMs);
        FReplyFrom = SimPort::LineClock::now();
    }
    if (faults.SplitAt > 0 && reply.size() > faults.SplitAt) {
        FPort.Write(reply.substr(0, faults.SplitAt), FReplyFrom);
        pause(faults.SplitGapMs);
        FPort.Write(reply.substr(faults.SplitAt));
    } else {
        FPort.Write(reply, FReplyFrom);
    }
    ++FReplies;
}

} // namespace kvsim
