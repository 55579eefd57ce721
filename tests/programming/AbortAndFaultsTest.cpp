// Every family against an instrument that goes silent or answers slowly: after Abort the run asks for no
// wait that ends later than 150 ms plus the read in progress; and seeded fault campaigns: every run ends with
// the file in the flash and success, or with a reported failure; never a hang, never success over a wrong
// image; a group of its own per family answers late, another has a link that turns slow at one of the
// last data frames and stays so, in another faults meet in one run, and in another the instrument vanishes
// or falls silent at one of its frames. KV_CAMPAIGN_RUNS=N runs every group, N seeds each, and prints the
// counts. A regular run keeps, for the families that run in simulated time as well, one run with late answers
// and the device going away; the family without a simulated routine (the logo) runs every group.
#include "platform/Clock.h"
#include "programming/CampaignGroups.h"
#include "programming/InstrumentRuns.h"
#include "programming/MeetPlan.h"
#include "programming/ScaledClock.h"
#include "utilfunctions/MessagePump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

namespace kvtest {
namespace {

std::int64_t NowMs() {
    return platform::Clock().NowMs();
}

RunOutcome RunFamily(EngineRig& rig, const InstrumentRun& family) {
    return family.Routine ? rig.Run(family.Routine) : rig.Run();
}

struct AbortCase {
    InstrumentRun Family;
    bool Silent;
};

std::vector<AbortCase> AbortCases() {
    std::vector<AbortCase> cases;
    for (const auto& family : InstrumentFamilies())
        for (bool silent : {true, false})
            cases.push_back({family, silent});
    return cases;
}

void PrintTo(const AbortCase& c, std::ostream* out) {
    *out << c.Family.Name << (c.Silent ? " silent" : " slow");
}

class AbortTest : public ::testing::TestWithParam<AbortCase> {};

TEST_P(AbortTest, AbortAtRandomPointsEndsTheRunPromptly) {
    std::mt19937 random(std::uint32_t(std::hash<std::string>()(GetParam().Family.Name)) + GetParam().Silent);
    for (int round = 0; round < 3; ++round) {
        EngineRig rig;
        kvsim::InstrumentModel& instrument = GetParam().Family.Prepare(rig, 'B');
        kvsim::ReplyFaultPlan plan;
        if (GetParam().Silent)
            plan.SilentAfter = int(random() % 3);
        else
            plan.SlowMs = 300;
        instrument.SetFaults(plan);
        const std::int64_t abortAfter = 200 + std::int64_t(random() % 2500);
        const std::int64_t start = NowMs();
        std::int64_t abortAt = -1;
        // Where the last wait the run asks for after the press was to end, however long it really took.
        std::int64_t lastWaitEnd = 0;
        // The operator presses Abort at that moment, whatever the run is waiting for.
        SetMessagePump([&](std::int64_t maxWaitMs) {
            if (abortAt >= 0 && maxWaitMs > 0)
                lastWaitEnd = std::max(lastWaitEnd, NowMs() + maxWaitMs);
            const std::int64_t due = start + abortAfter;
            if (abortAt < 0 && maxWaitMs > 0 && NowMs() < due)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(maxWaitMs, due - NowMs())));
            else if (maxWaitMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::int64_t>(maxWaitMs, 5)));
            if (abortAt < 0 && NowMs() >= due) {
                abortAt = NowMs();
                rig.Host.AbortRequested = true;
            }
        });
        const RunOutcome outcome = RunFamily(rig, GetParam().Family);
        const std::int64_t end = NowMs();
        SetMessagePump(nullptr);
        if (abortAt < 0) {
            continue; // the run ended by itself first: nothing to measure
        }
        EXPECT_FALSE(outcome.Succeeded);
        const std::int64_t goalMs = 150 + GetParam().Family.ReadBoundMs;
        EXPECT_LE(std::max<std::int64_t>(lastWaitEnd - abortAt, 0), goalMs)
            << "abort after " << abortAfter << " ms";
        // Only a guard against a hang.
        EXPECT_LT(end - abortAt, std::max<std::int64_t>(10 * goalMs, 2000))
            << "abort after " << abortAfter << " ms";
        EXPECT_TRUE(outcome.Messages.empty()) << "an aborted run ends silently";
    }
}

INSTANTIATE_TEST_SUITE_P(Families, AbortTest, ::testing::ValuesIn(AbortCases()), [](const auto& info) {
    return info.param.Family.Name + (info.param.Silent ? "Silent" : "Slow");
});

struct CampaignCounts {
    int Programmed = 0, Reported = 0, WrongButSucceeded = 0, Silent = 0, Hung = 0;
};

enum class GroupKind { Mixed, Late, Slow, Meet, Gone };

// A clean run's replies and data frames: the range that late replies and a slow link are chosen from.
struct CleanRun {
    int Replies = 0, Frames = 0;
};

// One seeded run; counts what it ended in. With late replies: one or two of a clean run's replies leave
// up to four seconds late, past the protocols' answer waits. With a slow link: from one of the clean run's
// last few data frames on, every answer leaves three to five seconds late. Where faults meet: two to four
// of a late answer, a refusal, lost answers, a repeated answer and line noise, at the clean run's frames.
void CampaignRun(const InstrumentRun& family, std::uint32_t seed, char sectionType, CampaignCounts& counts,
                 GroupKind kind = GroupKind::Mixed, CleanRun clean = {}) {
    EngineRig rig;
    kvsim::InstrumentModel& instrument = family.Prepare(rig, sectionType);
    std::string plan;
    // The limit the README states: the gas bench's records cannot tell a record written whose answers were
    // both lost from one lost on the way out.
    bool withinTheLimit = false;
    if (kind == GroupKind::Meet) {
        std::mt19937 random(seed);
        MeetPlan meet = MakeMeetPlan(random, clean.Frames);
        instrument.SetFaults(meet.Faults);
        plan = meet.Text;
        withinTheLimit = family.Name == "GasBench" && !meet.Faults.AnswersLostFrames.empty();
    } else if (kind == GroupKind::Gone) {
        GonePlan gone = MakeGonePlan(seed, clean.Frames);
        instrument.SetFaults(gone.Faults);
        plan = gone.Text;
    } else if (kind == GroupKind::Slow) {
        std::mt19937 random(seed);
        instrument.SetFaults(
            kvsim::SlowFrom(std::max(0, clean.Frames - 1 - int(random() % 6)), 3000 + int(random() % 2000)));
    } else {
        instrument.SetFaults(kind == GroupKind::Late ? kvsim::ReplyFaultPlan::Late(seed, clean.Replies)
                                                     : kvsim::ReplyFaultPlan::Random(seed));
    }
    const RunOutcome outcome = RunFamily(rig, family);
    const bool written = family.Written(instrument, rig);
    if (outcome.Ms > 120000)
        ++counts.Hung;
    // A success may carry a notice (an unknown greeting text) and still have programmed the device.
    if (outcome.Succeeded && written)
        ++counts.Programmed;
    else if (outcome.Succeeded)
        ++counts.WrongButSucceeded;
    else if (outcome.Reported())
        ++counts.Reported;
    else
        ++counts.Silent;
    const std::string what = family.Name + " seed " + std::to_string(seed) + " type " + sectionType + plan;
    if (outcome.Succeeded && !written && withinTheLimit)
        std::cout << "  " << what << ": a wrong image within the stated limit\n";
    else
        EXPECT_FALSE(outcome.Succeeded && !written) << what << ": success over a wrong image";
    EXPECT_TRUE(outcome.Succeeded || outcome.Reported()) << what << ": silent failure";
}

struct CampaignCase {
    InstrumentRun Family;
    int Group;
    GroupKind Kind = GroupKind::Mixed;
    int RunsInCheck = 6;
};

CleanRun RunWithoutFaults(const InstrumentRun& family) {
    EngineRig rig;
    kvsim::InstrumentModel& instrument = family.Prepare(rig, 'B');
    const RunOutcome outcome = RunFamily(rig, family);
    EXPECT_TRUE(outcome.Succeeded && family.Written(instrument, rig))
        << family.Name << " fails without faults";
    return {instrument.Replies(), instrument.Frames()};
}

constexpr int ClockFactor = 4;
constexpr int Groups = 4;

std::vector<CampaignCase> CampaignCases() {
    std::vector<CampaignCase> cases;
    for (const auto& family : InstrumentFamilies()) {
        // The logo's routine has no simulated twin: its groups keep their seeds in every run.
        const bool simulated = family.Name != "Logo";
        if (LongCampaign() || !simulated) {
            for (int group = 0; group < Groups; ++group)
                cases.push_back({family, group});
            cases.push_back({family, Groups + 1, GroupKind::Slow});
            cases.push_back({family, Groups + 2, GroupKind::Meet});
        }
        cases.push_back({family, Groups, GroupKind::Late, simulated ? 1 : 6});
        // A vanished and a silent device.
        cases.push_back({family, Groups + 3, GroupKind::Gone, 2});
    }
    return cases;
}

void PrintTo(const CampaignCase& c, std::ostream* out) {
    *out << c.Family.Name << " group " << c.Group;
}

// The row a group's counts are printed in.
std::string RowSuffix(GroupKind kind) {
    return kind == GroupKind::Late   ? "-late"
           : kind == GroupKind::Slow ? "-slow"
           : kind == GroupKind::Meet ? "-meet"
           : kind == GroupKind::Gone ? "-gone"
                                     : "";
}

class FaultCampaignTest : public ::testing::TestWithParam<CampaignCase> {};

TEST_P(FaultCampaignTest, EveryRunProgramsOrSaysWhyItFailed) {
    // The waits of a run shrink while nothing is on the line; the instruments answer at their own speed.
    ScaledClock fast(ClockFactor);
    platform::ScopedClock installed(fast);
    CampaignCounts counts;
    const int runs = CampaignRuns(GetParam().RunsInCheck);
    const GroupKind kind = GetParam().Kind;
    const CleanRun clean = kind == GroupKind::Mixed ? CleanRun{} : RunWithoutFaults(GetParam().Family);
    for (int i = 0; i < runs; ++i) {
        const auto seed = std::uint32_t(GetParam().Group * 100000 + i + 1);
        // The files mix the two section headers.
        CampaignRun(GetParam().Family, seed, seed % 2 ? 'A' : 'B', counts, kind, clean);
    }
    std::cout << GetParam().Family.Name << RowSuffix(kind) << ": " << runs << " runs, " << counts.Programmed
              << " programmed, " << counts.Reported << " reported failures, " << counts.WrongButSucceeded
              << " wrong images reported as success, " << counts.Silent << " silent failures, " << counts.Hung
              << " hangs\n";
    EXPECT_EQ(counts.Hung, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, FaultCampaignTest, ::testing::ValuesIn(CampaignCases()),
                         [](const auto& info) {
                             return info.param.Family.Name +
                                    (info.param.Kind == GroupKind::Late   ? std::string("Late")
                                     : info.param.Kind == GroupKind::Slow ? std::string("Slow")
                                     : info.param.Kind == GroupKind::Meet ? std::string("Meet")
                                     : info.param.Kind == GroupKind::Gone
                                         ? std::string("Gone")
                                         : "Group" + std::to_string(info.param.Group));
                         });

// Runs the long campaign once found wrong, kept as they were found.
TEST(FaultCampaignSeeds, RunsOnceFoundWrongSucceedRightOrReportTheirFailure) {
    const struct {
        const char* Family;
        std::uint32_t Seed;
    } Cases[] = {
        // The kernel's layout answer came garbled: the program guessed "no answer" and wrote the section
        // of benches that name themselves.
        {"GasBench", 100086},
        {"GasBench", 200159},
        // The layout answer was lost: that section went in, and a bench that named itself all the same
        // was taken as programmed.
        {"GasBench", 200200},
    };
    for (const auto& c : Cases)
        for (const auto& family : InstrumentFamilies())
            if (family.Name == c.Family) {
                CampaignCounts counts;
                CampaignRun(family, c.Seed, 'B', counts);
            }
}

} // namespace
} // namespace kvtest
