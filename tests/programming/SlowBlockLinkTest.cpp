// The routines whose answers carry no frame number (block images, acknowledged blocks, memory blocks, kernel
// frames) against a link that turns slow at one data frame and stays so: from that frame on every answer
// leaves later than the routine's answer waits, the device still takes the frames in order, and copies sent
// meanwhile pile up behind them. An answer to an older copy may then be taken for the newer frame's; the
// run must still end with the file in the flash, or tell the technician that it failed; never success over
// a wrong image, and never a restart or a rate change while the device is still working through copies.
#include "programming/BlockSubjects.h"
#include "programming/ScaledClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace kvtest {
namespace {

struct SlowFamily {
    const char* Name;
    std::function<Subject()> Make;
    // The messages a failed write of this family shows.
    std::vector<std::uint8_t> Failures;
};

const SlowFamily Families[] = {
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
    SlowFamily Of;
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
    const kvsim::InstrumentFaults faults = kvsim::SlowFrom(c.SlowFrom, c.LateMs);
    if (subject.Family)
        subject.Family->SetInstrumentFaults(faults);
    else
        subject.Model->SetFaults(faults);

    const RunOutcome outcome = subject.Routine ? subject.Rig().Run(subject.Routine) : subject.Rig().Run();

    std::ostringstream told;
    for (std::uint8_t message : outcome.Messages)
        told << " " << int(message);
    EXPECT_FALSE(outcome.Error) << *outcome.Error;
    EXPECT_FALSE(outcome.Succeeded && !subject.Written()) << "success over a wrong image";
    if (!outcome.Succeeded) {
        ASSERT_EQ(outcome.Messages.size(), 1u) << "messages" << told.str();
        EXPECT_TRUE(std::count(c.Of.Failures.begin(), c.Of.Failures.end(), outcome.Messages[0]))
            << "message" << told.str();
    }
}

std::vector<SlowCase> SlowCases() {
    std::vector<SlowCase> cases;
    for (const SlowFamily& family : Families)
        for (int from : {0, 2})
            for (int ms : {3000, 5000})
                cases.push_back({family, from, ms});
    // The second image of the block, kernel section and block image sequence.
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
