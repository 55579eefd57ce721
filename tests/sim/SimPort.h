// The device side of a simulated serial port: a pseudo-terminal whose master end plays the instrument or
// module, plus the line side channel that carries the modem lines and BREAK. Path() is what goes into the
// serial map; the program opens it like any serial device.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace kvsim {

// What the program set on its end of the line.
struct LineSettings {
    std::uint32_t BaudRate = 0;
    int DataBits = 8;
    char Parity = 'N'; // N, O, E, M, S
    int StopBits = 1;  // 1 or 2 (two with five data bits means one and a half)
    bool HardwareFlow = false;
    bool XonXoffOut = false;
    bool XonXoffIn = false;

    // Time one character takes on the wire.
    double CharSeconds() const;
};

class SimPort {
public:
    explicit SimPort(bool withLineChannel = true);
    ~SimPort();
    SimPort(const SimPort&) = delete;
    SimPort& operator=(const SimPort&) = delete;

    const std::string& Path() const { return FPath; }
    LineSettings Line() const;

    // Bytes to the program; with pacing they leave at the line's character rate (and the device hears the
    // program's bytes only once they have had time to cross the line, see SimDevice): back to back after
    // the bytes before them, and the first no earlier than a character time after from.
    using LineClock = std::chrono::steady_clock;
    void SetPacing(bool pace) { FPacing = pace; }
    bool Paced() const { return FPacing; }
    // An adapter whose rate is off by this fraction of the rate set (0.03: three percent fast): a paced
    // line's characters cross it that much sooner.
    void SetRateOffset(double fraction) { FRateOffset = fraction; }
    // Time one character takes on this line.
    double CharSeconds() const;
    void Write(const std::string& bytes, LineClock::time_point from = LineClock::now());
    // Sleeps end 60-100 us late on a busy machine: the moments that the program reacts to (a reply's last
    // byte, the end of the program's bytes on the line) are met by spinning the last stretch.
    static void SleepUntilOnTime(LineClock::time_point due);
    // Bytes from the program: up to max, waiting at most timeoutMs for the first; ReadExactly keeps reading
    // until count bytes or the time is up.
    std::string Read(std::size_t max, int timeoutMs);
    std::string ReadExactly(std::size_t count, int timeoutMs);

    // The program's lines, and a wait for a condition on them.
    bool Dtr() const;
    // How often DTR went on: a pulse shorter than a watcher's wake-up still counts.
    int DtrRises() const;
    bool Rts() const;
    bool BreakOn() const;
    bool WaitFor(const std::function<bool()>& condition, int timeoutMs) const;
    // The device's lines towards the program.
    void SetCts(bool on) { SetModemLine("CTS", on); }
    void SetDsr(bool on) { SetModemLine("DSR", on); }
    void SetRing(bool on) { SetModemLine("RING", on); }
    void SetDcd(bool on) { SetModemLine("DCD", on); }
    void SendBreak();
    void SendErrors(std::uint32_t errors);

    // The device goes away: the master end closes, the program's reads end.
    void Vanish();

    int MasterFd() const { return FMaster; }
    // Bytes on their way that the device has not read yet; bytes the device sent that the program, while it
    // holds the port open (known through the line channel), has not read yet. Both count bytes the kernel
    // still hands from one end to the other.
    bool UnreadByDevice() const;
    bool UnreadByProgram() const;

private:
    void SetModemLine(const std::string& name, bool on);
    void SendToProgram(const std::string& line);
    void ServeChannel();

    std::string FDir;
    std::string FPath;
    int FMaster = -1;
    int FSlaveHold = -1;
    int FListen = -1;
    int FClient = -1;
    int FWake = -1;
    std::atomic<bool> FPacing{false};
    std::atomic<double> FRateOffset{0.0};
    std::mutex FWriteMutex;
    LineClock::time_point FToProgramFreeAt{};
    std::thread FChannelThread;
    mutable std::mutex FMutex;
    mutable std::condition_variable FChanged;
    bool FDtr = false;
    int FDtrRises = 0;
    bool FRts = false;
    bool FBreak = false;
    int FDataBits = 0; // framing heard through the channel; 0: none heard
    int FParity = 0;
    int FStopBits = 0;
    bool FStopping = false;
    bool FCts = false, FDsr = false, FRing = false, FDcd = false;
};

} // namespace kvsim
