// The instrument's end of a simulated line: it hears the program's bytes at the rate it listens at, answers
// after its own processing time, and sends every answer to a data frame through that frame's fate.
#pragma once

#include "simtime/LineFaults.h"
#include "simtime/SimulatedLine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvsimtime {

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
        SwitchedOn();
    }
    // Whether the flash holds exactly the image the run was to write, and the instrument was left to run it.
    virtual bool ImageRight() const = 0;
    // The part has ended its work and hands the line to what the device runs next.
    virtual bool HandsOver() const { return false; }
    int FramesHeard() const { return FFates.Heard(); }
    // When each data frame was heard whole (lost on the way or not).
    const std::vector<std::int64_t>& FrameHeardUs() const { return FFrameHeardUs; }

protected:
    // The instrument is on the line and switched on: one that speaks first does so from here.
    virtual void SwitchedOn() {}
    // A reply that is no answer to a data frame, leaving afterUs from now at the instrument's rate.
    void Reply(const std::string& bytes, std::int64_t afterUs);
    // The answer to a data frame, through its fate.
    void Answer(const std::string& bytes, std::int64_t afterUs, const FrameFate& fate);
    bool NextFrameLosesLastByte() const { return FCounter->FFates.NextLosesLastByte(); }
    FrameFate NextFrame() {
        FCounter->FFrameHeardUs.push_back(Time().NowUs());
        return FCounter->FFates.Next();
    }
    SimulatedTime& Time() { return FLine->Time(); }
    SimulatedLine& Line() { return *FLine; }

    std::uint32_t Rate = 9600;

private:
    FrameFates FFates;
    std::vector<std::int64_t> FFrameHeardUs;
    SimulatedLine* FLine = nullptr;
    SimInstrument* FCounter = this;
};

} // namespace kvsimtime
