#include "sim/SimDevice.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kvsim {

SimDevice::SimDevice(SimPort& port, std::unique_ptr<DeviceModel> model)
    : FPort(port), FModel(std::move(model)) {
    FWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    FThread = std::thread([this] { Serve(); });
}

SimDevice::~SimDevice() {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(FWake, &one, sizeof one);
    FThread.join();
    ::close(FWake);
}

void SimDevice::SetFaults(const Faults& faults) {
    std::lock_guard lock(FMutex);
    FFaults = faults;
}

void SimDevice::Serve() {
    std::string buffer(4096, '\0');
    for (;;) {
        const int master = FPort.MasterFd();
        if (master < 0)
            return;
        pollfd fds[2] = {{FWake, POLLIN, 0}, {master, POLLIN, 0}};
        // The device vanishing closes the master under us; look again now and then.
        if (::poll(fds, 2, 100) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        if (!(fds[1].revents & POLLIN))
            continue;
        const ssize_t n = ::read(master, buffer.data(), buffer.size());
        if (n <= 0)
            continue;
        std::string reply = FModel->Receive(buffer.substr(0, std::size_t(n)));
        if (!reply.empty())
            Reply(std::move(reply));
    }
}

void SimDevice::Reply(std::string reply) {
    Faults faults;
    {
        std::lock_guard lock(FMutex);
        if (FFaults.Silent)
            return;
        if (FFaults.DropReplies > 0) {
            --FFaults.DropReplies;
            return;
        }
        if (FFaults.CorruptReplies > 0) {
            --FFaults.CorruptReplies;
            reply.back() = char(reply.back() ^ 0x55);
        }
        faults = FFaults;
    }
    if (faults.DelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(faults.DelayMs));
    if (faults.SplitAt > 0 && reply.size() > faults.SplitAt) {
        FPort.Write(reply.substr(0, faults.SplitAt));
        std::this_thread::sleep_for(std::chrono::milliseconds(faults.SplitGapMs));
        FPort.Write(reply.substr(faults.SplitAt));
    } else {
        FPort.Write(reply);
    }
    ++FReplies;
}

} // namespace kvsim
