// The serial port's cost: a 64 KiB echo through a pseudo-terminal against a bare terminal loop on the same
// line, and the processor time an open port spends waiting idle.
#include "ComFunWin/SerialPort.h"
#include "ComFunWin/SerialTestSupport.h"
#include "platform/SerialPorts.h"
#include "sim/SimDevice.h"
#include "support/ProcessCpu.h"

#include <benchmark/benchmark.h>

#include <asm/termbits.h>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t EchoBytes = 64 * 1024;

std::string Pattern() {
    std::string bytes(EchoBytes, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 1);
    return bytes;
}

// The same echo device serves both loops.
struct EchoLine {
    EchoLine() : Device(Port, std::make_unique<kvsim::EchoModel>()) {
        kvtest::UsePrivateStore();
        static int next = 200;
        Name = "COM" + std::to_string(next++);
        SetSerialMapEntry(Port.Path(), Name);
    }
    kvsim::SimPort Port{false};
    kvsim::SimDevice Device;
    std::string Name;
};

// One echo over a bare raw terminal and a poll loop, the way a program without the port would do it.
class BareEcho {
public:
    explicit BareEcho(const std::string& path)
        : FFd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
        termios2 raw{};
        ::ioctl(FFd, TCGETS2, &raw);
        raw.c_iflag = raw.c_oflag = raw.c_lflag = 0;
        ::ioctl(FFd, TCSETS2, &raw);
    }
    ~BareEcho() { ::close(FFd); }

    void Run(const std::string& out, std::string& in) {
        std::size_t sent = 0, got = 0;
        while (got < EchoBytes) {
            pollfd p{FFd, short(POLLIN | (sent < EchoBytes ? POLLOUT : 0)), 0};
            ::poll(&p, 1, 1000);
            if ((p.revents & POLLOUT) && sent < EchoBytes) {
                const ssize_t n = ::write(FFd, out.data() + sent, EchoBytes - sent);
                sent += n > 0 ? std::size_t(n) : 0;
            }
            if (p.revents & POLLIN) {
                const ssize_t n = ::read(FFd, in.data() + got, EchoBytes - got);
                got += n > 0 ? std::size_t(n) : 0;
            }
        }
    }

private:
    int FFd;
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Both loops take turns in every iteration, each on its own echo line, so that the machine's load falls on
// both alike; the ratio is the port's time over the bare loop's.
void BM_EchoOverhead(benchmark::State& state) {
    EchoLine bareLine, portLine;
    BareEcho bare(bareLine.Port.Path());
    TSerialPort port(nullptr);
    port.SetPort(portLine.Name);
    port.SetEvents({});
    port.Timeouts()->SetReadInterval(0);
    port.Timeouts()->SetReadTotalConstant(5000);
    port.Timeouts()->SetWriteTotalMultiplier(0);
    port.Timeouts()->SetWriteTotalConstant(0);
    port.Open();
    const std::string out = Pattern();
    std::string in(EchoBytes, '\0');
    double bareSeconds = 0, portSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bare.Run(out, in);
        bareSeconds += Seconds(std::chrono::steady_clock::now() - start);
        if (in != out)
            state.SkipWithError("bare echo differs");
        in.assign(EchoBytes, '\0');
        start = std::chrono::steady_clock::now();
        port.Write(out.data(), std::int32_t(EchoBytes));
        port.Read(in.data(), std::int32_t(EchoBytes));
        portSeconds += Seconds(std::chrono::steady_clock::now() - start);
        if (in != out)
            state.SkipWithError("port echo differs");
    }
    port.Close();
    const double bytes = double(state.iterations()) * EchoBytes;
    state.counters["bare_MBps"] = bytes / bareSeconds / 1e6;
    state.counters["port_MBps"] = bytes / portSeconds / 1e6;
    state.counters["overhead"] = portSeconds / bareSeconds;
}
BENCHMARK(BM_EchoOverhead)->UseRealTime()->Unit(benchmark::kMillisecond);

// An open port with every event wanted and its event thread waiting, nothing arriving for 10 s.
void BM_IdlePortCpu(benchmark::State& state) {
    kvsim::SimPort sim;
    kvtest::UsePrivateStore();
    SetSerialMapEntry(sim.Path(), "COM250");
    TSerialPort port(nullptr);
    port.SetPort("COM250");
    port.Open();
    for (auto _ : state) {
        const double before = kvtest::ProcessCpuMs();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["cpu_ms"] = kvtest::ProcessCpuMs() - before;
    }
    port.Close();
}
BENCHMARK(BM_IdlePortCpu)->Iterations(1)->Repetitions(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
