/*
 * Stands in for a serial port with a pseudo-terminal, reached through a symlink in a temporary
 * directory, and an optional Unix socket for what a pseudo-terminal cannot carry: modem lines,
 * breaks, errors and framing. Data bytes pass through the master with Write and Read, paced at the
 * line rate if asked. A thread in ServeChannel accepts the program on the socket and turns its
 * messages into state that the getters and WaitFor read. FMutex guards that state and FClient;
 * FWriteMutex keeps paced writes apart.
 */
#include "sim/SimPort.h"

#include "platform/SerialLineChannel.h"

#include <asm/termbits.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace kvsim {

namespace {

// Call it straight after the failing call, as the message carries the current errno.
void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::to_string(errno));
}

// A hang-up without waiting bytes does not count as readable. A timeout of 0 just looks.
bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & POLLIN);
}

// Unlike FIONREAD, a poll first waits for the bytes the kernel is still moving from the other end.
bool Readable(int fd) {
    return fd >= 0 && WaitReadable(fd, 0);
}

} // namespace

double LineSettings::CharSeconds() const {
    // The leading 1 is the start bit: 8 data bits, no parity and 1 stop bit make 10 bits, about
    // 1.04 ms at 9600 baud. A rate of 0 gives 0 and not a division by zero.
    const int bits = 1 + DataBits + (Parity == 'N' ? 0 : 1) + StopBits;
    return BaudRate ? double(bits) / BaudRate : 0.0;
}

SimPort::SimPort(bool withLineChannel) {
    FMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FMaster < 0 || ::grantpt(FMaster) != 0 || ::unlockpt(FMaster) != 0)
        Fail("pseudo-terminal");
    char name[128];
    if (::ptsname_r(FMaster, name, sizeof name) != 0)
        Fail("ptsname");
    // Holding the slave open keeps the master from seeing a hang-up between the program's opens.
    FSlaveHold = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FSlaveHold < 0)
        Fail("slave");
    // Start raw, as a fresh serial device would be.
    termios2 raw{};
    ::ioctl(FSlaveHold, TCGETS2, &raw);
    // With echo left on, bytes written to the master would come back to it as if the program had
    // sent them; line editing would hold input back until a line end.
    raw.c_iflag = 0;
    raw.c_oflag = 0;
    raw.c_lflag = 0;
    ::ioctl(FSlaveHold, TCSETS2, &raw);

    // mkdtemp writes the final name over the X's in place, so the string must be writable and dir
    // is used afterwards.
    std::string dir = (std::filesystem::temp_directory_path() / "kv-sim-XXXXXX").string();
    if (!::mkdtemp(dir.data()))
        Fail("mkdtemp");
    FDir = dir;
    FPath = FDir + "/tty";
    std::filesystem::create_symlink(name, FPath);

    FWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (withLineChannel) {
        FListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = SerialLineChannelPath(FPath);
        // Copies at most one byte less than the field holds, so the zeroed structure keeps its
        // terminating zero.
        socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(FListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(FListen, 4) != 0)
            Fail("line channel");
        // Started last, because the thread uses FWake and FListen from its first turn.
        FChannelThread = std::thread([this] { ServeChannel(); });
    }
}

SimPort::~SimPort() {
    {
        // The flag is set before the wake-up, so the thread finds it when poll returns. Nobody
        // reads the eventfd, so it stays readable even if the thread was not yet polling.
        // Descriptors are closed after the join, when the thread can no longer use them.
        std::lock_guard lock(FMutex);
        FStopping = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(FWake, &one, sizeof one);
    if (FChannelThread.joinable())
        FChannelThread.join();
    for (int fd : {FClient, FListen, FWake, FSlaveHold, FMaster})
        if (fd >= 0)
            ::close(fd);
    std::error_code ignored;
    std::filesystem::remove_all(FDir, ignored);
}

LineSettings SimPort::Line() const {
    termios2 t{};
    LineSettings line;
    // The master reports its slave's settings.
    if (::ioctl(FMaster >= 0 ? FMaster : FSlaveHold, TCGETS2, &t) != 0)
        return line;
    line.BaudRate = t.c_ospeed;
    static const int sizes[] = {5, 6, 7, 8};
    // The size field counts up in steps of 16 from CS5, so CS7 (20 hex) shifts down to index 2,
    // which is 7 bits.
    line.DataBits = sizes[(t.c_cflag & CSIZE) >> 4];
    if (!(t.c_cflag & PARENB))
        line.Parity = 'N';
    else if (t.c_cflag & CMSPAR)
        line.Parity = (t.c_cflag & PARODD) ? 'M' : 'S';
    else
        line.Parity = (t.c_cflag & PARODD) ? 'O' : 'E';
    line.StopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    // The pseudo-terminal forces eight data bits and no parity; the program tells its framing on the channel.
    std::lock_guard lock(FMutex);
    // FDataBits stays 0 until the program reports its framing. A parity of 2 then picks 'E', and
    // any stop-bit code other than 0 counts as 2 stop bits.
    if (FDataBits) {
        line.DataBits = FDataBits;
        line.Parity = "NOEMS"[FParity % 5];
        line.StopBits = FStopBits == 0 ? 1 : 2;
    }
    line.HardwareFlow = t.c_cflag & CRTSCTS;
    line.XonXoffOut = t.c_iflag & IXON;
    line.XonXoffIn = t.c_iflag & IXOFF;
    return line;
}

double SimPort::CharSeconds() const {
    // A positive offset makes the line faster: 0.02 shortens a character of 1.042 ms to about
    // 1.021 ms.
    return Line().CharSeconds() / (1.0 + FRateOffset);
}

void SimPort::Write(const std::string& bytes, LineClock::time_point from) {
    if (FMaster < 0)
        return;
    if (!FPacing) {
        std::size_t done = 0;
        // A write may take part of the bytes, so the rest is offered again until all are gone or a
        // write fails.
        while (done < bytes.size()) {
            const ssize_t n = ::write(FMaster, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return;
            done += std::size_t(n);
        }
        return;
    }
    // Deadlines on the line's own time line: a sleep that ends late delays no later byte.
    std::lock_guard lock(FWriteMutex);
    const auto perChar =
        std::chrono::duration_cast<LineClock::duration>(std::chrono::duration<double>(CharSeconds()));
    // Starts at the later of the moment asked for and the end of the previous write, so replies
    // queue up as on a real wire. Ten characters of 1.04 ms then end 10.4 ms after that start.
    auto due = std::max(from, FToProgramFreeAt);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        due += perChar;
        // Just the last byte, which completes the reply, is worth the exact but processor-hungry
        // wait.
        if (i + 1 < bytes.size())
            std::this_thread::sleep_until(due);
        else
            SleepUntilOnTime(due);
        if (::write(FMaster, &bytes[i], 1) != 1)
            break;
    }
    FToProgramFreeAt = due;
}

void SimPort::SleepUntilOnTime(LineClock::time_point due) {
    // A sleep may end late, so it stops 150 microseconds short and the loop spins through the
    // rest.
    constexpr auto Spun = std::chrono::microseconds(150);
    if (LineClock::now() < due - Spun)
        std::this_thread::sleep_until(due - Spun);
    while (LineClock::now() < due) {
    }
}

std::string SimPort::Read(std::size_t max, int timeoutMs) {
    if (FMaster < 0 || !WaitReadable(FMaster, timeoutMs))
        return "";
    std::string bytes(max, '\0');
    const ssize_t n = ::read(FMaster, bytes.data(), max);
    bytes.resize(n > 0 ? std::size_t(n) : 0);
    return bytes;
}

std::string SimPort::ReadExactly(std::size_t count, int timeoutMs) {
    // One deadline spans all the reads, so bytes trickling in do not extend the time. What has
    // come by then is returned, even if short of count.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string bytes;
    while (bytes.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            break;
        bytes += Read(count - bytes.size(), int(left));
    }
    return bytes;
}

bool SimPort::UnreadByDevice() const {
    // The lock keeps Vanish from closing the descriptor during the look.
    std::lock_guard lock(FMutex);
    return Readable(FMaster);
}

bool SimPort::UnreadByProgram() const {
    std::lock_guard lock(FMutex);
    // The held slave shares its input queue with the program's own open, so it shows what the
    // program has yet to read. Without a program on the channel nothing counts as unread.
    return FClient >= 0 && Readable(FSlaveHold);
}

bool SimPort::Dtr() const {
    std::lock_guard lock(FMutex);
    return FDtr;
}

int SimPort::DtrRises() const {
    std::lock_guard lock(FMutex);
    return FDtrRises;
}

bool SimPort::Rts() const {
    std::lock_guard lock(FMutex);
    return FRts;
}

bool SimPort::BreakOn() const {
    std::lock_guard lock(FMutex);
    return FBreak;
}

bool SimPort::WaitFor(const std::function<bool()>& condition, int timeoutMs) const {
    std::unique_lock lock(FMutex);
    return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        // The condition may call getters such as Dtr, which take FMutex themselves and would
        // deadlock if it were still held. The condition is tried once more when the time runs out.
        lock.unlock();
        const bool met = condition();
        lock.lock();
        return met;
    });
}

void SimPort::SetModemLine(const std::string& name, bool on) {
    {
        std::lock_guard lock(FMutex);
        // Any name other than CTS, DSR and RING sets DCD. The block ends before SendToProgram,
        // which takes the same lock.
        bool& line = name == "CTS" ? FCts : name == "DSR" ? FDsr : name == "RING" ? FRing : FDcd;
        line = on;
    }
    SendToProgram(FormatLineMessage(name, on));
}

void SimPort::SendBreak() {
    SendToProgram(FormatLineMessage("BREAK", 1));
}

void SimPort::SendErrors(std::uint32_t errors) {
    SendToProgram(FormatLineMessage("ERROR", long(errors)));
}

void SimPort::SendToProgram(const std::string& line) {
    std::lock_guard lock(FMutex);
    // Without a client the message is lost; modem lines are sent again on connecting, breaks and
    // errors are not. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    if (FClient >= 0) [[maybe_unused]]
        auto n = ::send(FClient, line.data(), line.size(), MSG_NOSIGNAL);
}

void SimPort::Vanish() {
    std::lock_guard lock(FMutex);
    for (int* fd : {&FMaster, &FSlaveHold}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    // Shut down but not closed: the channel thread may be polling this descriptor, and it closes
    // it itself once recv reports the end.
    if (FClient >= 0)
        ::shutdown(FClient, SHUT_RDWR);
}

void SimPort::ServeChannel() {
    SerialLineReader reader;
    for (;;) {
        int client;
        {
            std::lock_guard lock(FMutex);
            if (FStopping)
                return;
            // Copied under the lock so that poll can wait without holding it.
            client = FClient;
        }
        pollfd fds[3] = {{FWake, POLLIN, 0}, {FListen, POLLIN, 0}, {client, POLLIN, 0}};
        if (::poll(fds, client >= 0 ? 3 : 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents & POLLIN) {
            const int accepted = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted >= 0) {
                std::lock_guard lock(FMutex);
                if (FClient >= 0)
                    ::close(FClient);
                FClient = accepted;
                // A fresh reader keeps half a line from the previous client from running into the
                // new one's first message.
                reader = SerialLineReader();
                const std::string state = FormatLineMessage("CTS", FCts) + FormatLineMessage("DSR", FDsr) +
                                          FormatLineMessage("RING", FRing) + FormatLineMessage("DCD", FDcd);
                [[maybe_unused]] auto n = ::send(FClient, state.data(), state.size(), MSG_NOSIGNAL);
            }
            // The polled client may just have been closed and replaced, so its result is not
            // looked at; the next turn polls the new one.
            continue;
        }
        if (client >= 0 && fds[2].revents) {
            char buffer[256];
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            std::lock_guard lock(FMutex);
            if (n <= 0) {
                if (FClient == client) {
                    ::close(FClient);
                    FClient = -1;
                }
                FDtr = FRts = FBreak = false; // the program closed its end
                FChanged.notify_all();
                continue;
            }
            reader.Feed(buffer, std::size_t(n));
            std::string name;
            long value = 0;
            // One recv can bring several messages or part of one; the reader hands out those that
            // are complete.
            while (reader.Next(name, value)) {
                if (name == "DTR") {
                    // Counts a change from off to on: DTR values 1, 1, 0, 1 make two rises. A
                    // pulse that arrives within one recv is thus still counted, though Dtr never
                    // shows it.
                    FDtrRises += !FDtr && value;
                    FDtr = value;
                } else if (name == "RTS")
                    FRts = value;
                else if (name == "BREAK")
                    FBreak = value;
                else if (name == "DATABITS")
                    FDataBits = int(value);
                else if (name == "PARITY")
                    FParity = int(value);
                else if (name == "STOPBITS")
                    FStopBits = int(value);
            }
            FChanged.notify_all();
        }
    }
}

} // namespace kvsim
