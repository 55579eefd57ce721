/*
 * Drives a Linux terminal device as the backend of a SerialDevice. OpenTermiosSerial checks, opens
 * and locks the device and hands its descriptors to a TermiosSerial; Attach then starts one I/O
 * thread, which sleeps in poll and passes input, line errors and modem changes to the device
 * object. Calls from the program's side change settings through ioctl and rouse the thread through
 * an eventfd. A simulated device may also have a socket channel, which then carries the control
 * and modem lines as text messages in place of the driver's ioctls. Detach must stop the thread
 * before the descriptors are closed.
 */
#include "platform/TermiosSerial.h"

#include "platform/SerialLineChannel.h"
#include "platform/SerialMarkDecoder.h"

#include <asm/termbits.h>
#include <linux/serial.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// How often the modem lines are sampled on a real device while events of theirs are wanted: the kernel
// offers no pollable notification for them.
constexpr int ModemSampleMs = 20;
// The longest wait before looking again whether written bytes have left the line.
constexpr std::uint64_t MaxDrainWaitMs = 100;
// A driver may round a rate to its nearest divisor; more than this off counts as refused.
constexpr double RateTolerance = 0.03;

// For results returned as errno values, where 0 means success: a failure that left errno at 0 must
// not look like one.
int ErrnoOr(int fallback) {
    return errno ? errno : fallback;
}

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Gives -1 when there is no socket at the path or it cannot be reached; the port then works
// without a channel, so this is no error to the caller.
int ConnectChannel(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte of sun_path must remain for the terminating zero, which the zeroed address
    // supplies.
    if (path.size() >= sizeof address.sun_path)
        return -1;
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

class TermiosSerial : public SerialBackend {
public:
    TermiosSerial(int fd, int channel, bool pseudoTerminal)
        : FFd(fd), FChannel(channel), FPseudoTerminal(pseudoTerminal) {
        FWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        // Not every driver counts line errors, and a refusal only switches CountedErrors off. The
        // counts taken here are the starting point, so errors from before the port was opened are
        // not reported.
        serial_icounter_struct counts{};
        FHaveCounts = ::ioctl(FFd, TIOCGICOUNT, &counts) == 0;
        FCounts = counts;
        int lines = 0;
        FHaveModem = ::ioctl(FFd, TIOCMGET, &lines) == 0;
        if (FChannel >= 0)
            ReadInitialLines();
    }

    ~TermiosSerial() override {
        // The thread polls and reads all three descriptors, so it must have ended before any of
        // them is closed; a closed number could be given to another file.
        Detach();
        CloseFd(FChannel);
        CloseFd(FWakeFd);
        ::ioctl(FFd, TIOCNXCL);
        ::flock(FFd, LOCK_UN);
        CloseFd(FFd);
    }

    // The eventfd is the one thing the constructor cannot do without: lacking it, nothing could
    // rouse the thread from an endless poll.
    bool Valid() const { return FWakeFd >= 0; }

    void Attach(SerialDevice& device) override {
        FDevice = &device;
        // Tells the simulated device the present state of both lines, which is raised unless
        // Configure or Escape has changed it.
        if (FChannel >= 0) {
            SendLine("DTR", FDtr);
            SendLine("RTS", FRts);
        }
        // Started last, because Run uses FDevice from its first lines on.
        FThread = std::thread([this] { Run(); });
    }

    void Detach() override {
        if (!FThread.joinable())
            return;
        // Set before the wake, so that the thread finds it when poll returns. The thread is joined
        // even if Run has already ended because the device vanished; a second Detach finds nothing
        // to join.
        FStopping = true;
        Wake();
        FThread.join();
    }

    int Configure(const SerialControlBlock& block) override {
        if (block.ByteSize < 5 || block.ByteSize > 8 || block.Parity > 4 || block.StopBits > 2 ||
            block.BaudRate == 0)
            return EINVAL;
        // One and a half stop bits exist only with five data bits, two stop bits only with more.
        if ((block.StopBits == 1 && block.ByteSize != 5) || (block.StopBits == 2 && block.ByteSize == 5))
            return EINVAL;
        // The present settings are read first so that control characters not set below keep their
        // values.
        termios2 settings{};
        if (::ioctl(FFd, TCGETS2, &settings) != 0)
            return ErrnoOr(EIO);
        // A pseudo-terminal never carries a break or a line error: its input stays on the kernel's fast path.
        settings.c_iflag = FPseudoTerminal ? 0 : INPCK | PARMRK;
        if (block.OutX)
            settings.c_iflag |= IXON;
        if (block.InX)
            settings.c_iflag |= IXOFF;
        settings.c_oflag = 0;
        settings.c_lflag = 0;
        static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
        settings.c_cflag = CREAD | CLOCAL | HUPCL | BOTHER | sizes[block.ByteSize - 5];
        if (block.StopBits != 0)
            settings.c_cflag |= CSTOPB;
        // Indexed by Parity: none, odd, even, mark, space. CMSPAR makes the parity bit constant, 1
        // with PARODD and 0 without.
        static const tcflag_t parities[] = {0, PARENB | PARODD, PARENB, PARENB | CMSPAR | PARODD,
                                            PARENB | CMSPAR};
        settings.c_cflag |= parities[block.Parity];
        if (block.OutxCtsFlow || block.RtsControl == 2)
            settings.c_cflag |= CRTSCTS;
        settings.c_ispeed = settings.c_ospeed = block.BaudRate;
        // A read needs at least one byte. As the descriptor does not block, a read with nothing
        // there fails with EAGAIN, and ReadDevice can take a result of 0 bytes for a hangup.
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        settings.c_cc[VSTART] = cc_t(block.XonChar);
        settings.c_cc[VSTOP] = cc_t(block.XoffChar);
        if (::ioctl(FFd, TCSETS2, &settings) != 0)
            return ErrnoOr(EIO);
        // The driver may accept the call and still set another rate, so the outcome is read back.
        // At 9600 the tolerance is 288: 9615 passes, 9900 gives EINVAL.
        termios2 applied{};
        if (::ioctl(FFd, TCGETS2, &applied) != 0)
            return ErrnoOr(EIO);
        const double off = double(applied.c_ospeed) - double(block.BaudRate);
        if (off > block.BaudRate * RateTolerance || -off > block.BaudRate * RateTolerance)
            return EINVAL;
        // A pseudo-terminal keeps only the rate and the stop bits; a simulated device hears the rest here.
        if (FChannel >= 0) {
            SendLine("DATABITS", block.ByteSize);
            SendLine("PARITY", block.Parity);
            SendLine("STOPBITS", block.StopBits);
        }
        {
            // Stored only once the driver has taken the settings; DrainMs and ReadDevice copy from
            // it on other threads.
            std::lock_guard lock(FBlockMutex);
            FBlock = block;
        }
        // DTR and RTS follow their control modes; the handshake and toggle modes keep the line raised.
        if (int error = SetLine(TIOCM_DTR, block.DtrControl != 0))
            return error;
        // With RtsControl 2 the CRTSCTS flag set above leaves RTS to the driver, so the line is
        // not touched here.
        if (block.RtsControl != 2)
            return SetLine(TIOCM_RTS, block.RtsControl != 0);
        return 0;
    }

    int Escape(SerialEscape function) override {
        switch (function) {
        case SerialEscape::SetDtr:
        case SerialEscape::ClrDtr:
            return SetLine(TIOCM_DTR, function == SerialEscape::SetDtr);
        case SerialEscape::SetRts:
        case SerialEscape::ClrRts:
            return SetLine(TIOCM_RTS, function == SerialEscape::SetRts);
        case SerialEscape::SetBreak:
        case SerialEscape::ClrBreak: {
            const bool on = function == SerialEscape::SetBreak;
            // A break on a simulated device travels as a message, since a pseudo-terminal does not
            // carry one.
            if (FChannel >= 0)
                return SendLine("BREAK", on);
            return ::ioctl(FFd, on ? TIOCSBRK : TIOCCBRK) == 0 ? 0 : ErrnoOr(EIO);
        }
        case SerialEscape::SetXoff:
        case SerialEscape::SetXon:
            // Suspends or resumes this side's output, as if the far end had sent the character;
            // nothing is sent.
            return ::ioctl(FFd, TCXONC, function == SerialEscape::SetXon ? TCOON : TCOOFF) == 0
                       ? 0
                       : ErrnoOr(EIO);
        }
        return EINVAL;
    }

    int ModemStatus(std::uint32_t& bits) override {
        if (FChannel >= 0) {
            bits = FChannelModem;
            return 0;
        }
        bits = 0;
        if (!FHaveModem)
            return 0; // a pseudo-terminal: no lines, all off
        int lines = 0;
        if (::ioctl(FFd, TIOCMGET, &lines) != 0)
            return ErrnoOr(EIO);
        bits = ModemBits(lines);
        return 0;
    }

    int FlushDriver(bool input, bool output) override {
        const int which = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
        // The flush may discard the rest of a marked sequence that the decoder has half seen. The
        // reset is left to the next ReadDevice, which uses the decoder under its own lock.
        if (input)
            FResetDecoder = true;
        return ::ioctl(FFd, TCFLSH, which) == 0 ? 0 : ErrnoOr(EIO);
    }

    // Gives the number of bytes taken, 0 when the driver's buffer is full, or a negated errno
    // value. Fewer bytes than asked for is a normal result, and the caller keeps the rest.
    long TryWrite(const std::uint8_t* data, std::size_t count) override {
        for (;;) {
            const ssize_t n = ::write(FFd, data, count);
            if (n >= 0)
                return n;
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN)
                return 0;
            return -ErrnoOr(EIO);
        }
    }

    std::size_t OutputQueued() override {
        int queued = 0;
        return ::ioctl(FFd, TIOCOUTQ, &queued) == 0 && queued > 0 ? std::size_t(queued) : 0;
    }

    void Wake() override {
        // The I/O thread looks at the device's state again before it next waits anyway.
        if (std::this_thread::get_id() == FThread.get_id())
            return;
        // The eventfd adds each write to a counter: several wakes before the thread looks become
        // one, and a wake sent before poll begins makes that poll return at once.
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(FWakeFd, &one, sizeof one);
    }

    bool Handling() const override { return FHandling; }

    void CollectInput() override {
        if (!FStopping)
            ReadDevice();
    }

    // The wake makes Run compute its poll timeout again; a thread already sleeping without a limit
    // would not start sampling otherwise.
    void WatchModemLines(bool watch) override {
        FWatchModem = watch;
        Wake();
    }

private:
    static std::uint32_t ModemBits(int lines) {
        std::uint32_t bits = 0;
        if (lines & TIOCM_CTS)
            bits |= MS_CTS_ON;
        if (lines & TIOCM_DSR)
            bits |= MS_DSR_ON;
        if (lines & TIOCM_RI)
            bits |= MS_RING_ON;
        if (lines & TIOCM_CD)
            bits |= MS_RLSD_ON;
        return bits;
    }

    // A port without modem lines accepts the change silently, so that Configure also succeeds on a
    // plain pseudo-terminal. TIOCMBIS and TIOCMBIC alter just the given line and leave the others
    // as they are.
    int SetLine(int line, bool on) {
        if (FChannel >= 0) {
            (line == TIOCM_DTR ? FDtr : FRts) = on;
            return SendLine(line == TIOCM_DTR ? "DTR" : "RTS", on);
        }
        if (!FHaveModem)
            return 0;
        return ::ioctl(FFd, on ? TIOCMBIS : TIOCMBIC, &line) == 0 ? 0 : ErrnoOr(EIO);
    }

    int SendLine(const char* name, long value) {
        const std::string line = FormatLineMessage(name, value);
        // Messages can come from different threads; the lock keeps their bytes from mixing.
        // MSG_NOSIGNAL turns a vanished far end into an error result instead of a SIGPIPE that
        // would end the program.
        std::lock_guard lock(FChannelMutex);
        const ssize_t n = ::send(FChannel, line.data(), line.size(), MSG_NOSIGNAL);
        return n == ssize_t(line.size()) ? 0 : ErrnoOr(EIO);
    }

    // How long the bytes still in the driver take on the wire; the I/O thread looks again then.
    int DrainMs() {
        std::uint32_t rate;
        {
            std::lock_guard lock(FBlockMutex);
            rate = FBlock.BaudRate ? FBlock.BaudRate : 9600;
        }
        // Reckons 11 bit times a byte: 10 bytes at 9600 give 11 + 1 = 12 ms, while 96 bytes give
        // 111 and are cut to 100. The added 1 keeps the timeout above zero, so the thread does not
        // spin.
        const std::uint64_t ms = OutputQueued() * 11 * 1000 / rate + 1;
        return int(std::min<std::uint64_t>(ms, MaxDrainWaitMs));
    }

    // Line errors the driver counted since the last look.
    std::uint32_t CountedErrors() {
        if (!FHaveCounts)
            return 0;
        serial_icounter_struct counts{};
        if (::ioctl(FFd, TIOCGICOUNT, &counts) != 0)
            return 0;
        std::uint32_t errors = 0;
        // Only a difference matters, not its size or sign, so a counter that wraps around still
        // shows as an error, and many errors of a kind give one flag.
        if (counts.frame != FCounts.frame)
            errors |= CE_FRAME;
        if (counts.parity != FCounts.parity)
            errors |= CE_RXPARITY;
        if (counts.overrun != FCounts.overrun || counts.buf_overrun != FCounts.buf_overrun)
            errors |= CE_OVERRUN;
        FCounts = counts;
        return errors;
    }

    // Returns 0 while the device is there, else the errno value that tells it vanished. The I/O thread and a
    // collection on the program's side read in turn, each handing over all it read before the other reads.
    int ReadDevice() {
        std::lock_guard lock(FReadMutex);
        // Reads no more than the device object has room for; the rest stays in the driver, where
        // flow control can hold the sender back.
        const std::size_t room = std::min(FDevice->InputRoom(), FRaw.size());
        if (room == 0)
            return 0;
        const ssize_t n = ::read(FFd, FRaw.data(), room);
        if (n == 0)
            return EIO;
        if (n < 0)
            return errno == EAGAIN || errno == EINTR ? 0 : ErrnoOr(EIO);
        if (FPseudoTerminal) {
            FDevice->ReceivedFromDriver(FRaw.data(), std::size_t(n));
            return 0;
        }
        // Copied so that the block's lock is not held during the calls into the device object.
        SerialControlBlock block;
        {
            std::lock_guard lock(FBlockMutex);
            block = FBlock;
        }
        if (FResetDecoder.exchange(false))
            FDecoder.Reset();
        FDecoded.clear();
        const auto marks = FDecoder.Decode(FRaw.data(), std::size_t(n), FDecoded,
                                           block.ParityCheck && block.ErrorCharEnabled, block.ErrorChar);
        FDevice->ReceivedFromDriver(FDecoded.data(), FDecoded.size());
        for (std::size_t i = 0; i < marks.Breaks; ++i)
            FDevice->BreakReceived();
        std::uint32_t errors = CountedErrors();
        // The marks do not tell a parity error from a framing error; the driver's counters do.
        // When these name neither, the error is reported as framing.
        if (marks.Errors && !(errors & (CE_FRAME | CE_RXPARITY)))
            errors |= CE_FRAME;
        // Must follow the test above: a counted parity error is dropped here when checking is off,
        // and would otherwise be turned into a framing error there.
        if (!block.ParityCheck)
            errors &= ~CE_RXPARITY;
        FDevice->LineErrors(errors);
        return 0;
    }

    // The simulated device tells its four lines first thing; the port's first look at them must see them.
    void ReadInitialLines() {
        // Runs in the constructor, before there is a thread, so the channel reader needs no lock.
        // A device that stays silent delays opening by about two seconds at most, after which
        // lines not heard of count as off.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        int seen = 0;
        while (seen < 4 && std::chrono::steady_clock::now() < end) {
            pollfd p{FChannel, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            char buffer[256];
            const ssize_t n = ::recv(FChannel, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0)
                return;
            FChannelReader.Feed(buffer, std::size_t(n));
            std::string name;
            long value = 0;
            while (seen < 4 && FChannelReader.Next(name, value)) {
                ApplyModemLine(name, value);
                ++seen;
            }
        }
    }

    bool ApplyModemLine(const std::string& name, long value) {
        static const struct {
            const char* Name;
            std::uint32_t Bit;
        } lines[] = {{"CTS", MS_CTS_ON}, {"DSR", MS_DSR_ON}, {"RING", MS_RING_ON}, {"DCD", MS_RLSD_ON}};
        for (const auto& line : lines) {
            if (name == line.Name) {
                // Keeps the other lines' bits: with CTS on, "DSR" 1 leaves both set, and "CTS" 0
                // then leaves DSR alone.
                FChannelModem = value ? (FChannelModem | line.Bit) : (FChannelModem & ~line.Bit);
                return true;
            }
        }
        return false;
    }

    // Returns false when the channel's far end went away.
    bool ReadChannel() {
        char buffer[256];
        const ssize_t n = ::recv(FChannel, buffer, sizeof buffer, MSG_DONTWAIT);
        // A result of 0 means the far end closed the socket; EAGAIN and EINTR only mean there is
        // nothing to read now.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return false;
        if (n < 0)
            return true;
        FChannelReader.Feed(buffer, std::size_t(n));
        std::string name;
        long value = 0;
        while (FChannelReader.Next(name, value)) {
            if (ApplyModemLine(name, value))
                FDevice->ModemLinesChanged(FChannelModem);
            if (name == "BREAK" && value)
                FDevice->BreakReceived();
            // The mask lets through the three line errors alone, whatever other bits the message
            // carries.
            if (name == "ERROR")
                FDevice->LineErrors(std::uint32_t(value) & (CE_FRAME | CE_RXPARITY | CE_OVERRUN));
        }
        return true;
    }

    void Run() {
        std::uint32_t sampled = 0;
        // Reports the lines once before the first wait, so that the device object starts from
        // their real state.
        ModemStatus(sampled);
        FDevice->ModemLinesChanged(sampled);
        for (;;) {
            // The port's events start empty because poll returns at once for a condition that
            // lasts: asking for input without room, or for output with nothing to send, would make
            // the loop spin. Hangups and errors are reported even when not asked for.
            pollfd fds[3] = {{FWakeFd, POLLIN, 0}, {FFd, 0, 0}, {FChannel, POLLIN, 0}};
            if (FDevice->InputRoom() > 0)
                fds[1].events |= POLLIN;
            if (FDevice->OutputPending())
                fds[1].events |= POLLOUT;
            const bool sample = FWatchModem && FHaveModem && FChannel < 0;
            // Without sampling or draining the thread sleeps until something happens.
            int timeout = sample ? ModemSampleMs : -1;
            if (FDevice->Draining()) {
                const int drain = DrainMs();
                timeout = timeout < 0 ? drain : std::min(timeout, drain);
            }
            FHandling = false;
            // Without a channel the third entry is left out and its revents stay 0, so ReadChannel
            // is not reached below.
            const int ready = ::poll(fds, FChannel >= 0 ? 3 : 2, timeout);
            FHandling = true;
            // An interrupted poll is no failure: the revents are still zero, and the pass goes on
            // to the checks at its end.
            if (ready < 0 && errno != EINTR) {
                FDevice->DeviceVanished(ErrnoOr(EIO));
                return;
            }
            if (fds[0].revents & POLLIN) {
                std::uint64_t count = 0;
                [[maybe_unused]] auto got = ::read(FWakeFd, &count, sizeof count);
            }
            if (FStopping)
                return;
            int vanished = 0;
            // Input is looked at before a hangup, so that bytes which arrived ahead of it are
            // still read.
            if (fds[1].revents & POLLIN)
                vanished = ReadDevice();
            else if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))
                vanished = EIO;
            if (fds[1].revents & POLLOUT)
                FDevice->Transmit();
            if (fds[2].revents && !ReadChannel())
                vanished = EPIPE;
            if (vanished) {
                FDevice->DeviceVanished(vanished);
                return;
            }
            if (sample && ModemStatus(sampled) == 0)
                FDevice->ModemLinesChanged(sampled);
            FDevice->CheckDrain();
        }
    }

    int FFd;
    int FChannel;
    bool FPseudoTerminal;
    int FWakeFd = -1;
    SerialDevice* FDevice = nullptr;
    std::thread FThread;
    std::atomic<bool> FStopping{false};
    // False only around the poll in Run. It starts true, so a thread that has not yet reached its
    // first wait counts as busy.
    std::atomic<bool> FHandling{true};
    std::atomic<bool> FWatchModem{false};
    bool FHaveCounts = false;
    bool FHaveModem = false;
    serial_icounter_struct FCounts{};
    std::mutex FBlockMutex;
    SerialControlBlock FBlock;
    // Guards the decoder, both buffers and, once the thread runs, FCounts, all of which ReadDevice
    // uses from two threads.
    std::mutex FReadMutex;
    SerialMarkDecoder FDecoder;
    std::atomic<bool> FResetDecoder{false};
    std::vector<std::uint8_t> FRaw = std::vector<std::uint8_t>(64 * 1024);
    std::vector<std::uint8_t> FDecoded;
    std::mutex FChannelMutex;
    SerialLineReader FChannelReader;
    // Atomic because the I/O thread changes it while ModemStatus may read it from the program's
    // side.
    std::atomic<std::uint32_t> FChannelModem{0};
    bool FDtr = true;
    bool FRts = true;
};

} // namespace

std::unique_ptr<SerialBackend> OpenTermiosSerial(const std::string& path, int& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = ErrnoOr(ENOENT);
        return nullptr;
    }
    if (!S_ISCHR(info.st_mode)) {
        error = ENOTTY;
        return nullptr;
    }
    // O_NONBLOCK keeps the open from waiting for a carrier and lets later reads and writes return
    // at once; O_NOCTTY keeps the port from becoming the program's controlling terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoOr(EIO);
        return nullptr;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        error = ENOTTY;
        return nullptr;
    }
    // TIOCEXCL keeps other programs out; the lock also keeps out holders that may ignore it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        // Taken before the close, which may change errno. A lock held elsewhere shows as
        // EWOULDBLOCK and is told as EBUSY.
        error = errno == EWOULDBLOCK ? EBUSY : ErrnoOr(EIO);
        ::close(fd);
        return nullptr;
    }
    const int channel = ConnectChannel(SerialLineChannelPath(path));
    // Unix 98 pseudo-terminal slaves have majors 136 to 143.
    const unsigned deviceMajor = major(info.st_rdev);
    // From here the backend owns both descriptors, and its destructor closes them on the failure
    // path below too. A slave such as device 136:3 counts as a pseudo-terminal, whose input skips
    // the mark decoder.
    auto backend = std::make_unique<TermiosSerial>(fd, channel, deviceMajor >= 136 && deviceMajor <= 143);
    if (!backend->Valid()) {
        error = ErrnoOr(EMFILE);
        return nullptr;
    }
    error = 0;
    return backend;
}
