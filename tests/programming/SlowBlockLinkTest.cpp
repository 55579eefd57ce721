// The routines whose answers carry no frame number (block images, acknowledged blocks, memory blocks, kernel
// frames) against a link that turns slow at one data frame and stays so: from that frame on every answer
// leaves later than the routine's answer waits, the device still takes the frames in order, and copies sent
// meanwhile pile up behind them. An answer to an older copy may then be taken for the newer frame's; the
// run must still end with the file in the flash, or tell the technician that it failed; never success over
// a wrong image, and never a restart or a rate change while the device is still working through copies.
// The routines that run in simulated time meet a slow link there from every frame near the start and the end;
// on the real port a regular run keeps one case each, the long campaign (KV_CAMPAIGN_RUNS) all of them.
#include "programming/BlockSubjects.h"
#include "programming/CampaignGroups.h"
#include "programming/ScaledClock.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

// Every routine here runs in simulated time too.
const FaultyFamily Families[] = {
    {"Block", [] { return BlockImage(); }, {12}},
    // The first image's routine and the kernel section run with their report off: their failure is the run's
    // plain one (6). The second image's handshake may not get its connect answer through the backlog (11).
    {"JX4600", [] { return JX4600(); }, {6, 11, 12}},
    {"KernelRegion", [] { return FromInstrumentRuns("KernelRegion"); }, {12, 13}},
    {"Memory", [] { return FromInstrumentRuns("Memory"); }, {12}},
    {"Acked", [] { return FromFamilies("acked"); }, {6}},
    // The section writer runs with its report off.
    {"Kernel", [] { return FromFamilies("kernel"); }, {6}},
};

struct SlowCase {
    FaultyFamily Of;
    int SlowFrom;
    int LateMs;
};

void PrintTo(const SlowCase& c, std::ostream* out) {
    *out << c.Of.Name << " from frame " << c.SlowFrom << " " << c.LateMs << " ms";
}

class SlowBlockLinkTest : public ::testing::TestWithParam<SlowCase> {};

TEST_P(SlowBlockLinkTest, WritesTheImageOrReportsTheWriteFailure) {
    const SlowCase& c = GetParam();
    // The serial reads' own time-outs keep real time (see the record writers' slow link): a larger factor
    // would stretch the program's short waits against the device's lateness.
    ScaledClock fast(2);
    platform::ScopedClock installed(fast);
    Subject subject = c.Of.Make();
    RunsRightOrReportsItsFailure(subject, c.Of, kvsim::SlowFrom(c.SlowFrom, c.LateMs));
}

std::vector<SlowCase> SlowCases() {
    std::vector<SlowCase> cases;
    for (const FaultyFamily& family : Families)
        for (int from : {2, 0})
            for (int ms : {3000, 5000})
                if (LongCampaign() || (from == 2 && ms == 3000))
                    cases.push_back({family, from, ms});
    // The second image of the block, kernel section and block image sequence.
    if (LongCampaign())
        for (int ms : {3000, 5000})
            cases.push_back({Families[1], 5, ms});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Families, SlowBlockLinkTest, ::testing::ValuesIn(SlowCases()), [](const auto& info) {
    return std::string(info.param.Of.Name) + "FromFrame" + std::to_string(info.param.SlowFrom) + "By" +
           std::to_string(info.param.LateMs) + "Ms";
});

} // namespace
} // namespace kvtest
