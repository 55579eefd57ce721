// The instrument's end of a simulated line: it hears the program's bytes at the rate it listens at, answers
// after its own processing time, and sends every answer to a data frame through that frame's fate.
//
// What a device tells the line of its answers:
//  - Answer(bytes, afterUs, fate, good): good is the answer that says a frame was taken. A refusal (bytes
//    other than good) whose fate turns refusals into good answers leaves as good; without good it leaves as
//    it is, and that fault is then no more than a refusal.
//  - Reset(announce): a frame's fate may restart the device as it hears the frame; the frame is then lost.
//    A device overrides Reset with its own restart (back to its loader or its firmware, saying so when
//    announce is set, as it does on switching on); the default restarts into silence: the device hears and
//    answers nothing more, which is what a restart into a state the program cannot reach looks like.
//  - A fate that has the device go silent drops its answers from then on; a device gives an answer its
//    routine requires all the same by clearing the fate's Silent before it answers.
#pragma once

#include "simtime/LineFaults.h"
#include "simtime/SimulatedLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvsimtime {

// The kind of a data frame, as the instrument tells it: a routine waits for the answers of each kind as long
// as that kind's own wait.
enum class FrameStage { Data, KernelWrite, Record, EndRecord, BenchExchange, BenchPrepare };

// A command whose answer the program waits for as long as WaitMs (an echo, a start announced, a name); where
// it ReadsPast, it reads past whatever else comes until its answer does; SentAgain: the program sends it
// again until it is answered (a sync); MayBeNothing: no answer, or another the line made of it, leads the
// program where this one does (a bench's kernel that names no layout has the long one, and so has one whose
// answer is anything but the short one's). Copies: how many times at most the program sends it again, on
// silence or on an answer it cannot take, dropping whatever came before each (a kernel frame's connect, open,
// erase); ChangesDevice: once answered the device is no longer where the copy finds it (another rate, another
// part running), as it is where the command never reached it. FromFirstByte: the program takes the answer
// from its first byte on, past whatever else comes before it, and drops what follows it; only a byte alike
// that first one, or one inside the answer, misleads it (the memory protocol's start). AnswerBytes and
// ValuesRead: an answer the program needs only to come, AnswerBytes long, of which it reads the values of the
// first ValuesRead bytes only (a kernel frame's echo, status and length) and merely counts the rest.
// DropsWhatTrails: the program takes the answer by its length and pauses before it goes on, and its next
// purge drops what came behind the answer meanwhile (the rate command's: a byte more, the answer again, the
// answer to a copy the device heard before it left its rate); read with the answer, such bytes garble it. A
// command of no such exchange has no WaitMs.
struct ByteExchange {
    int WaitMs = 0;
    bool ReadsPast = false;
    bool SentAgain = false;
    bool MayBeNothing = false;
    int Copies = 0;
    bool ChangesDevice = false;
    bool FromFirstByte = false;
    int AnswerBytes = 0;
    int ValuesRead = 0;
    bool DropsWhatTrails = false;
};

class SimInstrument : public LineListener {
public:
    explicit SimInstrument(FaultSet faults) : FFates(std::move(faults)) {}
    void Attach(SimulatedLine& line) {
        FLine = &line;
        line.Listen(this);
        SwitchedOn();
    }
    // On the line as one part of a device (its firmware, a kernel it runs): whole hears for it, and counts
    // its data frames with the others'.
    void AttachAsPart(SimulatedLine& line, SimInstrument& whole) {
        FLine = &line;
        FCounter = &whole;
        FPart = ++whole.FParts;
        FCommandPart = FPart;
        SwitchedOn();
    }
    // Whether the flash holds exactly the image the run was to write, and the instrument was left to run it.
    virtual bool ImageRight() const = 0;
    // The part has ended its work and hands the line to what the device runs next.
    virtual bool HandsOver() const { return false; }
    // Or it hands the line over once the program speaks at this rate: what runs next hears those bytes.
    virtual bool HandsOverAt(std::uint32_t) const { return HandsOver(); }
    int FramesHeard() const { return FFates.Heard(); }
    int CommandsHeard() const { return FFates.CommandsHeard(); }
    LineConditions LineConditionsOfRun() const { return FFates.Line(); }
    // When each data frame was heard whole (lost on the way or not).
    const std::vector<std::int64_t>& FrameHeardUs() const { return FFrameHeardUs; }
    // The kind of each data frame.
    const std::vector<FrameStage>& FrameStages() const { return FFrameStages; }
    // The part of the device that heard each data frame: each part takes a transfer of its own.
    const std::vector<int>& FrameParts() const { return FFrameParts; }
    // Whether each data frame holds the start of a frame inside it: a device that lost count of its bytes,
    // looking for the next frame's start, finds that one in the frame's copy.
    const std::vector<bool>& FrameHoldsFrameStart() const { return FFrameHoldsFrameStart; }
    // When each command was heard whole.
    const std::vector<std::int64_t>& CommandHeardUs() const { return FCommandHeardUs; }
    // The part of the device that heard each command, and the byte exchange each was.
    const std::vector<int>& CommandParts() const { return FCommandParts; }
    const std::vector<ByteExchange>& CommandExchanges() const { return FCommandExchanges; }

protected:
    // The instrument is on the line and switched on: one that speaks first does so from here.
    virtual void SwitchedOn() {}
    // A reply that is no answer to a data frame, leaving afterUs from now at the instrument's rate.
    void Reply(const std::string& bytes, std::int64_t afterUs);
    // The answer to a data frame, through its fate; good: the answer that says the frame was taken.
    void Answer(const std::string& bytes, std::int64_t afterUs, const FrameFate& fate,
                const std::string& good = {});
    // The device restarts: it forgets the transfer, and says so when announce is set.
    virtual void Reset(bool announce);
    bool NextFrameLosesLastByte() const { return FCounter->FFates.NextLosesLastByte(); }
    // The fate of the frame just heard; a fate that restarts the device has restarted it already.
    FrameFate NextFrame();
    // The fate of the command just heard: lost on the way, or what the line does to its answer.
    FrameFate NextCommand(ByteExchange exchange = {}) {
        FCounter->FCommandHeardUs.push_back(Time().NowUs());
        FCounter->FCommandParts.push_back(FCommandPart);
        FCounter->FCommandExchanges.push_back(exchange);
        return FCounter->FFates.NextCommand();
    }
    // The fate of the command just heard; none when it was lost on the way and the device never heard it.
    std::optional<FrameFate> CommandHeard(ByteExchange exchange = {}) {
        const FrameFate fate = NextCommand(exchange);
        return fate.LostOnWay ? std::nullopt : std::optional<FrameFate>(fate);
    }
    // What the device says of its own accord (a kernel started, a processor's name, a layout): the line may
    // lose it, or do to it what it does to any answer.
    void Announce(const std::string& bytes, std::int64_t afterUs, ByteExchange exchange = {}) {
        if (const std::optional<FrameFate> fate = CommandHeard(exchange))
            Answer(bytes, afterUs, *fate);
    }
    // The commands from here on are another part's (a kernel the loader started): the fault space takes the
    // first and last commands of each part apart.
    void StartCommandPart() { FCommandPart = ++FCounter->FParts; }
    // The frame counted last turned out to be of another kind than the one it was counted as.
    void RelabelLastFrame(FrameStage stage) { FCounter->FFrameStages.back() = stage; }
    void RelabelFrame(std::size_t frame, FrameStage stage) { FCounter->FFrameStages.at(frame) = stage; }
    void LastFrameHoldsFrameStart() { FCounter->FFrameHoldsFrameStart.back() = true; }
    SimulatedTime& Time() { return FLine->Time(); }
    SimulatedLine& Line() { return *FLine; }

    std::uint32_t Rate = 9600;
    // The kind of the frames the instrument hears now.
    FrameStage Stage = FrameStage::Data;

private:
    // Bytes towards the program; an answer held for the next reply leaves with it.
    void Send(const std::string& bytes, std::int64_t fromUs, std::uint32_t rate);
    // The answer leaves from fromUs as the fate has it: held for the next reply, split, repeated, read late.
    void Depart(const std::string& answer, std::int64_t fromUs, std::uint32_t rate, const FrameFate& fate);
    void SendSplit(const std::string& bytes, std::int64_t fromUs, std::uint32_t rate, int splitMs);
    void ReleaseHeld(std::uint64_t which);

    // An answer held until the device's next reply.
    struct HeldAnswer {
        std::string Bytes;
        std::uint32_t Rate = 0;
        bool Glued = false;
        std::uint64_t Which = 0;
    };
    std::optional<HeldAnswer> FHeld;
    std::uint64_t FHeldCount = 0;
    FrameFates FFates;
    std::vector<std::int64_t> FFrameHeardUs;
    std::vector<FrameStage> FFrameStages;
    std::vector<int> FFrameParts;
    std::vector<bool> FFrameHoldsFrameStart;
    std::vector<std::int64_t> FCommandHeardUs;
    std::vector<int> FCommandParts;
    std::vector<ByteExchange> FCommandExchanges;
    int FPart = 0;
    int FCommandPart = 0;
    int FParts = 0;
    SimulatedLine* FLine = nullptr;
    SimInstrument* FCounter = this;
};

} // namespace kvsimtime
