#include "simtime/SimInstrument.h"

#include <algorithm>

namespace kvsimtime {

namespace {

// A noise byte that is no protocol's answer.
constexpr char NoiseByte = char(0xE7);
// An answer held for the device's next reply leaves at the latest this long after its own time.
constexpr std::int64_t HeldForNextReplyUs = 10'000'000;

std::string Damaged(std::string answer, const FrameFate& fate) {
    if (fate.Altered && !answer.empty())
        answer[AlteredPlace(answer.size())] = char(answer[AlteredPlace(answer.size())] ^ 0x21);
    if (fate.AlteredByte >= 0 && std::size_t(fate.AlteredByte) < answer.size())
        answer[std::size_t(fate.AlteredByte)] = char(answer[std::size_t(fate.AlteredByte)] ^ 0x5A);
    if (fate.ShortByte && !answer.empty())
        answer.pop_back();
    if (fate.NoiseInside)
        answer.insert(answer.begin() + std::ptrdiff_t(NoisePlace(answer.size())), NoiseByte);
    if (fate.LongByte)
        answer.push_back(NoiseByte);
    if (fate.StrayLead && !answer.empty())
        answer.insert(answer.begin(), answer.front());
    if (fate.Stray)
        answer.insert(answer.begin(), NoiseByte);
    return answer;
}

} // namespace

FrameFate SimInstrument::NextFrame() {
    FCounter->FFrameHeardUs.push_back(Time().NowUs());
    FCounter->FFrameStages.push_back(Stage);
    FCounter->FFrameParts.push_back(FPart);
    FCounter->FFrameHoldsFrameStart.push_back(false);
    FrameFate fate = FCounter->FFates.Next();
    if (fate.Resets) {
        Reset(fate.ResetAnnounced);
        fate.LostOnWay = true;
    }
    return fate;
}

void SimInstrument::Reset(bool) {
    FLine->Listen(nullptr);
}

void SimInstrument::Reply(const std::string& bytes, std::int64_t afterUs) {
    Send(bytes, Time().NowUs() + afterUs, Rate);
}

void SimInstrument::Send(const std::string& bytes, std::int64_t fromUs, std::uint32_t rate) {
    std::optional<HeldAnswer>& held = FCounter->FHeld;
    if (!held) {
        FLine->SendToProgram(bytes, fromUs, rate);
        return;
    }
    const HeldAnswer answer = *std::exchange(held, std::nullopt);
    if (answer.Glued)
        FLine->SendToProgram(answer.Bytes, fromUs, answer.Rate);
    FLine->SendToProgram(bytes, fromUs, rate);
    if (!answer.Glued)
        FLine->SendToProgram(answer.Bytes, fromUs, answer.Rate);
}

void SimInstrument::ReleaseHeld(std::uint64_t which) {
    std::optional<HeldAnswer>& held = FCounter->FHeld;
    if (!held || held->Which != which)
        return;
    const HeldAnswer answer = *std::exchange(held, std::nullopt);
    FLine->SendToProgram(answer.Bytes, Time().NowUs(), answer.Rate);
}

void SimInstrument::SendSplit(const std::string& bytes, std::int64_t fromUs, std::uint32_t rate,
                              int splitMs) {
    if (splitMs < 0 || bytes.size() < 2) {
        Send(bytes, fromUs, rate);
        return;
    }
    const std::size_t half = bytes.size() / 2;
    Send(bytes.substr(0, half), fromUs, rate);
    FLine->SendToProgram(bytes.substr(half), FLine->ToProgramFreeUs() + std::int64_t(splitMs) * 1000, rate);
}

void SimInstrument::Answer(const std::string& bytes, std::int64_t afterUs, const FrameFate& fate,
                           const std::string& good) {
    if (fate.AnswerLost || fate.Silent)
        return;
    std::string answer = fate.DepartsAs.empty() ? bytes : fate.DepartsAs;
    if (fate.RefusedAsGood && !good.empty())
        answer = good;
    answer = Damaged(std::move(answer), fate);
    // A device takes longer over some frames than over others: a twin's answer may leave sooner than this
    // instrument's own time, once the frame is whole.
    const std::uint32_t rate = Rate;
    // An answer that leaves at a moment of its own holds no line before then: what the adapter sends
    // meanwhile goes first. One held by a stalled adapter holds everything behind it until it leaves.
    if (fate.DepartsAtUs > Time().NowUs() && fate.HeldMs == 0) {
        Time().At(fate.DepartsAtUs,
                  [this, answer, fate, rate] { Depart(answer, Time().NowUs(), rate, fate); });
        return;
    }
    Depart(answer,
           fate.DepartsAtUs > 0 ? std::max(Time().NowUs(), fate.DepartsAtUs)
                                : Time().NowUs() + afterUs + std::int64_t(fate.HeldMs) * 1000,
           rate, fate);
}

void SimInstrument::Depart(const std::string& answer, std::int64_t fromUs, std::uint32_t rate,
                           const FrameFate& fate) {
    if (fate.Overtaken || fate.Glued) {
        // An answer held already leaves before this one is held in its turn.
        if (FCounter->FHeld)
            ReleaseHeld(FCounter->FHeld->Which);
        const std::uint64_t which = ++FCounter->FHeldCount;
        FCounter->FHeld = HeldAnswer{answer, rate, fate.Glued && !fate.Overtaken, which};
        Time().At(fromUs + HeldForNextReplyUs, [this, which] { ReleaseHeld(which); });
        return;
    }
    SendSplit(answer, fromUs, rate, fate.SplitMs);
    if (fate.ReadsLateMs > 0)
        FLine->HoldReads(fromUs, FLine->ToProgramFreeUs() + std::int64_t(fate.ReadsLateMs) * 1000);
    if (fate.RepeatAtOnce)
        FLine->SendToProgram(answer, fromUs, rate);
    if (fate.RepeatLateMs >= 0)
        Time().At(fromUs + std::int64_t(fate.RepeatLateMs) * 1000,
                  [this, answer, rate] { FLine->SendToProgram(answer, Time().NowUs(), rate); });
}

} // namespace kvsimtime
