// Block images over a line whose faults meet in one run: an answer later than the settle wait, a refusal, a
// lost answer, an answer the adapter repeats, a byte of line noise. The answers carry no block number, so a
// fault can make an answer look like another block's: the run must end with the image in the flash or tell
// the technician that the device was not programmed, never succeed over a wrong image. One fault alone on an
// otherwise healthy line is the retries' business: those runs program the device. The routines that run in
// simulated time meet every one of these sets there; on the real port a regular run keeps one set each, the
// long campaign (KV_CAMPAIGN_RUNS) all of them.
#include "programming/BlockSubjects.h"
#include "programming/CampaignGroups.h"
#include "programming/ScaledClock.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

// Every routine here runs in simulated time too.
const FaultyFamily Families[] = {
    {"Block", [] { return BlockImage(10); }, {12}},
    // The first image is written with its report off: its failure is the run's plain one.
    {"JX4600", [] { return JX4600(10); }, {6}},
    {"Region", [] { return RegionBlocks(10); }, {12}},
    // A region through the kernel frames, whose answers name the command but not the block.
    {"KernelRegion", [] { return FromInstrumentRuns("KernelRegion"); }, {12, 13}},
};

kvsim::InstrumentFaults Late(kvsim::InstrumentFaults faults, std::set<int> frames) {
    faults.LateFrames = std::move(frames);
    faults.LateMs = 3500;
    return faults;
}

struct MeetFaults {
    const char* Name;
    kvsim::InstrumentFaults Faults;
    bool Programs;
};

const MeetFaults FaultSets[] = {
    // Frames count every block sent, copies too.
    {"LateRefusedLost",
     [] {
         kvsim::InstrumentFaults faults = Late({}, {2});
         faults.NakFrames = {5};
         faults.AnswersLostFrames = {8};
         return faults;
     }(),
     false},
    {"RepeatedThenRefused",
     [] {
         kvsim::InstrumentFaults faults = kvsim::RepeatAt({2});
         faults.NakFrames = {3};
         return faults;
     }(),
     false},
    {"LostThenRepeatedThenRefused",
     [] {
         kvsim::InstrumentFaults faults = kvsim::RepeatAt({4});
         faults.AnswersLostFrames = {1};
         faults.NakFrames = {5};
         return faults;
     }(),
     false},
    {"StrayLateRefused",
     [] {
         kvsim::InstrumentFaults faults = Late(kvsim::StrayAt({}, {1}), {3});
         faults.NakFrames = {6};
         return faults;
     }(),
     false},
    {"LateRepeatedRefused",
     [] {
         kvsim::InstrumentFaults faults = Late(kvsim::RepeatAt({5}), {2});
         faults.NakFrames = {6};
         return faults;
     }(),
     false},
    // An answer just past the kernel's answer wait answers the copy sent on silence; the copy's own answer
    // then comes after the next frame went out, and that frame is refused, twice.
    {"JustLateRepeatedRefused",
     [] {
         kvsim::InstrumentFaults faults = kvsim::RepeatAt({3});
         faults.LateFrames = {1};
         faults.LateMs = 2997;
         faults.NakFrames = {3};
         return faults;
     }(),
     false},
    // One fault alone.
    {"StrayBefore", kvsim::StrayAt({2}, {}), true},
    {"StrayAfter", kvsim::StrayAt({}, {2}), true},
    {"StrayStxAfter", kvsim::StrayAt({}, {2}, 0x02), true},
    {"Late", Late({}, {2}), true},
    {"Lost", kvsim::AnswersLostAt({2}), true},
    {"Refused", kvsim::NakAt({2}), true},
};

struct MeetCase {
    FaultyFamily Of;
    MeetFaults With;
};

void PrintTo(const MeetCase& c, std::ostream* out) {
    *out << c.Of.Name << " " << c.With.Name;
}

class MeetingFaultsTest : public ::testing::TestWithParam<MeetCase> {};

TEST_P(MeetingFaultsTest, WritesTheImageOrSaysTheDeviceWasNotProgrammed) {
    const MeetCase& c = GetParam();
    ScaledClock fast(2);
    platform::ScopedClock installed(fast);
    Subject subject = c.Of.Make();
    const bool written = RunsRightOrReportsItsFailure(subject, c.Of, c.With.Faults);
    EXPECT_TRUE(written || !c.With.Programs) << "a single fault fails a healthy device";
    EXPECT_TRUE(subject.Model->Errors().empty()) << subject.Model->Errors().front();
}

std::vector<MeetCase> MeetCases() {
    std::vector<MeetCase> cases;
    for (const FaultyFamily& family : Families)
        for (const MeetFaults& faults : FaultSets) {
            cases.push_back({family, faults});
            if (!LongCampaign())
                break;
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Families, MeetingFaultsTest, ::testing::ValuesIn(MeetCases()), [](const auto& info) {
    return std::string(info.param.Of.Name) + info.param.With.Name;
});

} // namespace
} // namespace kvtest
