// Faults an instrument model makes on purpose, counted over the data frames it receives (records, blocks,
// write commands; a frame sent again counts again): refuse some (NAK), fail to write some, answer some late,
// answer late from one on, lose the answers to some, lose the last byte of some on the way in, fall silent
// from one on, or vanish from the line at one; and the line's own faults on the answers: an answer the
// adapter repeats, a byte of noise beside an answer.
#pragma once

#include "sim/SimPort.h"

#include <cstdint>
#include <set>
#include <string>

namespace kvsim {

struct InstrumentFaults {
    std::set<int> NakFrames;
    std::set<int> FailWriteFrames;
    int SilentFromFrame = -1;
    int VanishAtFrame = -1;
    // Frames taken whole whose answers leave LateMs late, as through a slow radio link or a busy adapter:
    // the answers keep their order, and what the program sends meanwhile is heard after them. LateEnd: the
    // answer to a session's first end record as well, for the models that have one.
    std::set<int> LateFrames;
    bool LateEnd = false;
    int LateMs = 0;
    // From this frame on, every answer the device gives leaves LateMs late, as through a link that stays
    // slow: the device still takes the frames in order, and a backlog of what the program sent meanwhile
    // builds up.
    int SlowFromFrame = -1;
    // Frames taken and written whose answers are all lost on the way back: the device cannot know, and goes
    // on as if they had arrived.
    std::set<int> AnswersLostFrames;
    // Frames whose last byte is lost on the way in (the record models): the device, which counts a frame's
    // bytes, takes the next byte the program sends as that frame's last one.
    std::set<int> CutFrames;
    // Frames whose answers the line's adapter repeats: each leaves twice, back to back.
    std::set<int> RepeatedFrames;
    // Frames whose answers have one byte of line noise just before them, or just after them.
    std::set<int> StrayBeforeFrames;
    std::set<int> StrayAfterFrames;
    std::uint8_t StrayByte = 0x06;
};

inline InstrumentFaults NakAt(std::set<int> frames) {
    InstrumentFaults faults;
    faults.NakFrames = std::move(frames);
    return faults;
}
inline InstrumentFaults FailWriteAt(std::set<int> frames) {
    InstrumentFaults faults;
    faults.FailWriteFrames = std::move(frames);
    return faults;
}
inline InstrumentFaults SilentFrom(int frame) {
    InstrumentFaults faults;
    faults.SilentFromFrame = frame;
    return faults;
}
inline InstrumentFaults LateAt(std::set<int> frames, bool end, int ms) {
    InstrumentFaults faults;
    faults.LateFrames = std::move(frames);
    faults.LateEnd = end;
    faults.LateMs = ms;
    return faults;
}
inline InstrumentFaults SlowFrom(int frame, int ms) {
    InstrumentFaults faults;
    faults.SlowFromFrame = frame;
    faults.LateMs = ms;
    return faults;
}
inline InstrumentFaults AnswersLostAt(std::set<int> frames) {
    InstrumentFaults faults;
    faults.AnswersLostFrames = std::move(frames);
    return faults;
}
inline InstrumentFaults CutAt(std::set<int> frames) {
    InstrumentFaults faults;
    faults.CutFrames = std::move(frames);
    return faults;
}
inline InstrumentFaults RepeatAt(std::set<int> frames) {
    InstrumentFaults faults;
    faults.RepeatedFrames = std::move(frames);
    return faults;
}
inline InstrumentFaults StrayAt(std::set<int> before, std::set<int> after, std::uint8_t byte = 0x06) {
    InstrumentFaults faults;
    faults.StrayBeforeFrames = std::move(before);
    faults.StrayAfterFrames = std::move(after);
    faults.StrayByte = byte;
    return faults;
}
inline InstrumentFaults VanishAt(int frame) {
    InstrumentFaults faults;
    faults.VanishAtFrame = frame;
    return faults;
}

// What to do with the data frame that just arrived.
enum class FrameFate { Accept, Nak, FailWrite, Ignore };

class FrameFaultCounter {
public:
    void Set(const InstrumentFaults& faults) { FFaults = faults; }
    // Counts the frame; a vanish happens here, through the port.
    FrameFate Next(SimPort* port) {
        const int index = FCount++;
        FLate = FFaults.LateFrames.count(index) > 0 ||
                (FFaults.SlowFromFrame >= 0 && index >= FFaults.SlowFromFrame);
        FAnswersLost = FFaults.AnswersLostFrames.count(index) > 0;
        FRepeated = FFaults.RepeatedFrames.count(index) > 0;
        FStrayBefore = FFaults.StrayBeforeFrames.count(index) > 0;
        FStrayAfter = FFaults.StrayAfterFrames.count(index) > 0;
        if (index == FFaults.VanishAtFrame && port)
            port->Vanish();
        if (index == FFaults.VanishAtFrame ||
            (FFaults.SilentFromFrame >= 0 && index >= FFaults.SilentFromFrame))
            return FrameFate::Ignore;
        if (FFaults.NakFrames.count(index))
            return FrameFate::Nak;
        if (FFaults.FailWriteFrames.count(index))
            return FrameFate::FailWrite;
        return FrameFate::Accept;
    }
    // Whether the frame now arriving loses its last byte; a frame cut counts as a frame heard.
    bool Cuts() {
        if (!FFaults.CutFrames.count(FCount))
            return false;
        ++FCount;
        return true;
    }
    bool Silent() const { return FFaults.SilentFromFrame >= 0 && FCount >= FFaults.SilentFromFrame; }
    int Frames() const { return FCount; }
    // Once the slow link's first frame came, every answer is late: how late.
    int SlowMs() const {
        return FFaults.SlowFromFrame >= 0 && FCount > FFaults.SlowFromFrame ? FFaults.LateMs : 0;
    }
    // How late the answers to the frame just counted, or to the end record, leave.
    int LateMs() const { return FLate ? FFaults.LateMs : 0; }
    int EndLateMs() const { return FFaults.LateEnd ? FFaults.LateMs : 0; }
    // Whether the answers to the frame just counted are lost on the way back.
    bool AnswersLost() const { return FAnswersLost; }
    // The line's faults on the answers to the frame just counted: the answer again, and noise before and
    // after it (empty when none).
    bool Repeated() const { return FRepeated; }
    std::string StrayBefore() const { return FStrayBefore ? std::string(1, char(FFaults.StrayByte)) : ""; }
    std::string StrayAfter() const { return FStrayAfter ? std::string(1, char(FFaults.StrayByte)) : ""; }

private:
    InstrumentFaults FFaults;
    int FCount = 0;
    bool FLate = false;
    bool FAnswersLost = false;
    bool FRepeated = false;
    bool FStrayBefore = false;
    bool FStrayAfter = false;
};

} // namespace kvsim
