#include "simtime/SimInstrument.h"

#include <algorithm>

namespace kvsimtime {

namespace {

// A noise byte that is no protocol's answer.
constexpr char NoiseByte = char(0xE7);

} // namespace

void SimInstrument::Reply(const std::string& bytes, std::int64_t afterUs) {
    FLine->SendToProgram(bytes, Time().NowUs() + afterUs, Rate);
}

void SimInstrument::Answer(const std::string& bytes, std::int64_t afterUs, const FrameFate& fate) {
    if (fate.AnswerLost)
        return;
    std::string answer = fate.DepartsAs.empty() ? bytes : fate.DepartsAs;
    if (fate.Altered && !answer.empty())
        answer[answer.size() / 2] = char(answer[answer.size() / 2] ^ 0x21);
    if (fate.StrayLead && !answer.empty())
        answer.insert(answer.begin(), answer.front());
    if (fate.Stray)
        answer.insert(answer.begin(), NoiseByte);
    // A device takes longer over some frames than over others: a twin's answer may leave sooner than this
    // instrument's own time, once the frame is whole.
    const std::int64_t fromUs = fate.DepartsAtUs > 0
                                    ? std::max(Time().NowUs(), fate.DepartsAtUs)
                                    : Time().NowUs() + afterUs + std::int64_t(fate.HeldMs) * 1000;
    const std::uint32_t rate = Rate;
    FLine->SendToProgram(answer, fromUs, rate);
    if (fate.RepeatAtOnce)
        FLine->SendToProgram(answer, fromUs, rate);
    if (fate.RepeatLateMs >= 0)
        Time().At(fromUs + std::int64_t(fate.RepeatLateMs) * 1000,
                  [this, answer, rate] { FLine->SendToProgram(answer, Time().NowUs(), rate); });
}

} // namespace kvsimtime
