/*
 * Carries bytes between a radio link and an instrument's serial line. Receive writes the program's
 * bytes on the caller's thread, while Relay, on FThread, passes answers to the attached port as
 * long as the link carries them. Writing to FWake ends Relay.
 */
#include "sim/RadioBridge.h"

#include <asm/termbits.h>

#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kvsim {

RadioBridge::RadioBridge(SimPort& instrumentLine, std::uint32_t rate) {
    FModuleSide = ::open(instrumentLine.Path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    FWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FModuleSide < 0 || FWake < 0)
        throw std::runtime_error("cannot open the instrument's line");
    termios2 line{};
    ::ioctl(FModuleSide, TCGETS2, &line);
    // With these flags clear the line is raw: no echo, no line editing, no CR or LF translation.
    line.c_iflag = 0;
    line.c_oflag = 0;
    line.c_lflag = 0;
    // BOTHER takes the rate as a plain number from the speed fields.
    line.c_cflag = (line.c_cflag & ~(CBAUD | CSIZE | PARENB | CSTOPB)) | BOTHER | CS8 | CREAD | CLOCAL;
    line.c_ispeed = line.c_ospeed = rate;
    ::ioctl(FModuleSide, TCSETS2, &line);
    // Started last, since Relay uses both descriptors.
    FThread = std::thread([this] { Relay(); });
}

RadioBridge::~RadioBridge() {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(FWake, &one, sizeof one);
    // The thread must be gone before the descriptors it polls are closed.
    FThread.join();
    ::close(FModuleSide);
    ::close(FWake);
}

std::string RadioBridge::Receive(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::write(FModuleSide, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += std::size_t(n);
        } else {
            // The line's buffer is full: after 100 ms without room the remaining bytes are
            // dropped.
            pollfd p{FModuleSide, POLLOUT, 0};
            if (::poll(&p, 1, 100) <= 0)
                break;
        }
    }
    return "";
}

void RadioBridge::Attach(SimPort& programPort) {
    std::lock_guard lock(FMutex);
    FProgramPort = &programPort;
}

void RadioBridge::Relay() {
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{FModuleSide, POLLIN, 0}, {FWake, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
            return;
        const ssize_t n = ::read(FModuleSide, buffer, sizeof buffer);
        // A hang-up makes poll return at once each time, so looping on would spin.
        if (n <= 0 && (fds[0].revents & (POLLHUP | POLLERR))) {
            // The instrument went away: nothing more comes until the end.
            pollfd wake{FWake, POLLIN, 0};
            ::poll(&wake, 1, -1);
            return;
        }
        if (n <= 0)
            continue;
        std::lock_guard lock(FMutex);
        // Without a link the instrument's answers go nowhere.
        if (FCarrying && FProgramPort)
            FProgramPort->Write(std::string(buffer, std::size_t(n)));
    }
}

} // namespace kvsim
