// What goes wrong in one simulated run, frame by frame: the data frames (blocks, records, write commands)
// are counted as the instrument hears them, copies included, and each fault names the frame it strikes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvsimtime {

enum class FaultKind {
    LostOnWay,    // the frame never reaches the instrument
    Refused,      // the instrument does not take it and says so
    AnswerLost,   // the instrument took it; its answers are lost on the way back
    Altered,      // a byte of its answer is changed on the way back
    Held,         // its answers leave Ms late, and everything after them waits behind them
    RepeatAtOnce, // the adapter sends its answer twice
    RepeatLate,   // the adapter sends its answer again Ms later
    Stray,        // a byte of noise just before its answer
    StrayLead,    // a byte of noise just before its answer, equal to the answer's first byte
    LastByteLost, // its last byte never reaches the instrument, which takes the next byte it hears for it
    DepartsAt,    // its answer leaves at the moment AtUs, sooner or later than the instrument's own time
                  // but not before the frame is whole, as Bytes when given (a twin run's answer, to the
                  // microsecond and the byte)
    // Its answer leaves in two parts, Ms apart.
    Split,
    // Its answer is held until the instrument's next reply has left, then follows it.
    Overtaken,
    // Its answer is held until the instrument's next reply, and leaves just before it, without a gap.
    Glued,
    // Its answer loses its last byte on the way back, or gains a noise byte at its end, or in its middle.
    ShortByte,
    LongByte,
    NoiseInside,
    // Byte Byte of its answer is changed on the way back (none when the answer is shorter).
    AlteredByte,
    // The instrument refuses it, and its refusal arrives in the shape of its good answer.
    RefusedAsGood,
    // The instrument restarts as it hears it, without a word or saying so as it does on starting.
    ResetSilent,
    ResetAnnounced,
    // The program is busy when its answer comes: its reads see nothing of it until Ms after it came.
    ReadsLate,
    // How the line behaves over the whole run (Frame is ignored): an adapter hands the program what it
    // received once every Ms.
    UsbChunks,
    ByteLost,    // its byte at Byte (0: its first) never reaches the instrument, which is then misframed
    ByteDoubled, // its byte at Byte reaches the instrument twice
    // As DepartsAt, and the instrument's later answers to the frame follow it at once where it left after
    // their own time (a twin of an answer glued to the next).
    DepartsWithNext,
    // As DepartsAt, but at a moment the frame is whole only on a line a little fast (an adapter whose
    // clock runs fast, within what a UART still hears): the frame is heard whole by then, its answer leaves.
    DepartsFast,
    // The device answers nothing from this frame or command on, but the answers its routine requires (a
    // twin's kernel whose answers may all be nothing): never drawn by the fault space.
    Silent,
    // The program is busy over the whole run from Ms before AtUs until AtUs: its reads see nothing that
    // comes meanwhile until then (a twin's machine, busy when the first run's was). Never drawn.
    Busy,
};

// Faults that are no fault of a frame but how the whole line behaves: a run with one of them only is a
// run without faults.
bool IsLineCondition(FaultKind kind);

struct Fault {
    int Frame = 0;
    FaultKind Kind = FaultKind::Held;
    int Ms = 0;
    std::int64_t AtUs = 0;
    // The answer that leaves at AtUs, when not the instrument's own.
    std::string Bytes = {};
    // The answer's byte that AlteredByte changes; the place in the frame of the byte a ByteLost or
    // ByteDoubled strikes.
    int Byte = 0;
    // The fault strikes the Frame-th command the instrument hears (a frame that carries no data: an enquiry,
    // a connect, a rate, an erase, an end, a start), counted apart from the data frames.
    bool Command = false;
};

using FaultSet = std::vector<Fault>;

std::string Describe(const FaultSet& faults);

// Where in an answer of that many bytes the line alters one byte (Altered), and puts a noise byte
// (NoiseInside).
std::size_t AlteredPlace(std::size_t answerBytes);
std::size_t NoisePlace(std::size_t answerBytes);

// The faults of one frame, for the instrument that heard it.
struct FrameFate {
    bool LostOnWay = false;
    bool Refused = false;
    bool AnswerLost = false;
    bool Altered = false;
    bool Stray = false;
    bool StrayLead = false;
    int HeldMs = 0;
    bool RepeatAtOnce = false;
    int RepeatLateMs = -1;
    std::int64_t DepartsAtUs = 0;
    bool DepartsWithNext = false;
    std::string DepartsAs;
    int SplitMs = -1;
    bool Overtaken = false;
    bool Glued = false;
    bool ShortByte = false;
    bool LongByte = false;
    bool NoiseInside = false;
    int AlteredByte = -1;
    bool RefusedAsGood = false;
    // The instrument restarts (announcing itself or not) instead of taking the frame.
    bool Resets = false;
    bool ResetAnnounced = false;
    int ReadsLateMs = 0;
    // The device has gone silent: it sends no answer it may leave out.
    bool Silent = false;

    // The fate of a later answer to the same frame: late as the first, and refused as good if it was, but
    // the line's damage to one answer (altered, cut, noisy, repeated, reordered, read late) struck the first.
    FrameFate LaterAnswer() const;
};

// How the line behaves over a whole run.
struct LineConditions {
    // An adapter that hands over what it received in chunks, once every this long; 0: byte by byte.
    std::int64_t ChunkUs = 0;
    // Moments by which a frame is heard whole on a line a little fast: a write whose last byte would reach
    // the instrument a little after one of them reaches it then.
    std::vector<std::int64_t> HeardFastByUs;
    // When the program reads nothing: from, until.
    std::vector<std::pair<std::int64_t, std::int64_t>> BusyUs;
};

// Counts the data frames an instrument hears and tells the fate of each.
class FrameFates {
public:
    explicit FrameFates(FaultSet faults) : FFaults(std::move(faults)) {}
    FrameFate Next();
    FrameFate NextCommand();
    int Heard() const { return FHeard; }
    int CommandsHeard() const { return FCommands; }
    // Whether the next frame's last byte is lost on the way: the instrument must know before the frame ends.
    bool NextLosesLastByte() const;
    LineConditions Line() const;

private:
    FrameFate FateOf(int frame, bool command) const;
    // Once silent, the device stays so for every frame and command after.
    FrameFate Silenced(FrameFate fate);

    FaultSet FFaults;
    int FHeard = 0;
    int FCommands = 0;
    bool FSilent = false;
};

} // namespace kvsimtime
