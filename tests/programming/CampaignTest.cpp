// Seeded fault campaigns: each run of a family meets one or two faults (a reply dropped, corrupted or late;
// a frame refused or not written; the instrument falling silent or vanishing). Every run must end, and
// either succeed with the model's flash holding the section or fail with something shown to the operator.
// Never success over a wrong image, never a silent failure.
//
// The clock runs four times faster than real time; the late replies of these groups stay below the shortest
// answer wait. A group of its own per family answers one or two frames (or the end record) late, from just
// past the answer wait to well past the settle wait after it: the record protocols cannot tell a record sent
// again from the next one, and must then say so. Another group per family loses both answers to one data
// frame on the way back after the instrument took and wrote it: a record protocol without a record number
// or a read-back cannot tell this from a record lost on the way out, so for those families the wrong images
// of that group are counted, not failed. A last group per family has a link that turns slow at one of the
// last data frames and stays so: every answer from there on leaves later than the answer waits, while the
// instrument goes on taking frames in order. In the group of meeting faults per family, two to four faults
// meet in one run: answers later than the settle wait, refusals, lost answers, answers the line's adapter
// repeats and bytes of line noise; its wrong images count, not fail, only where a lost answer meets a family
// that cannot tell one. A group per family has the instrument vanish from the line or fall silent at one of
// its frames. KV_CAMPAIGN_RUNS sets the runs per family and runs every group (the long campaign), and the
// counts are printed; a regular run keeps, per family, one run with late answers and the device going away
// (the other groups' faults run over every routine in simulated time).
#include "programming/CampaignGroups.h"
#include "programming/Families.h"
#include "programming/MeetPlan.h"
#include "programming/ScaledClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>

namespace kvtest {
namespace {

constexpr int ClockFactor = 4;
constexpr std::size_t SectionSize = 1500;
constexpr int Groups = 4;
// Scaled milliseconds; the longest legitimate run (a restart's 20 s wait) stays well below.
constexpr std::int64_t HangMs = 120000;

struct Plan {
    kvsim::FaultPlan Replies;
    kvsim::InstrumentFaults Instrument;
    std::string Text;
};

Plan MakePlan(std::mt19937& random, int replies, int frames) {
    Plan plan;
    std::ostringstream text;
    auto pick = [&](int limit) {
        return std::uniform_int_distribution<int>(0, std::max(0, limit - 1))(random);
    };
    const int count = 1 + pick(2);
    int lastReply = -10;
    for (int i = 0; i < count; ++i) {
        switch (pick(7)) {
        case 0:
        case 1:
        case 2: {
            // Apart from one another, so that no record loses both its answers.
            int reply = pick(replies);
            if (std::abs(reply - lastReply) < 3)
                reply = lastReply + 3;
            lastReply = reply;
            const int kind = pick(3);
            const int delay = 10 + pick(90);
            plan.Replies[reply] = {kvsim::ReplyFault(kind), delay};
            text << (kind == 0 ? " drop" : kind == 1 ? " corrupt" : " delay") << "@" << reply;
            break;
        }
        case 3:
            plan.Instrument.NakFrames.insert(pick(frames));
            text << " nak";
            break;
        case 4:
            plan.Instrument.FailWriteFrames.insert(pick(frames));
            text << " failwrite";
            break;
        case 5:
            plan.Instrument.SilentFromFrame = pick(frames + 1);
            text << " silent@" << plan.Instrument.SilentFromFrame;
            break;
        default:
            plan.Instrument.VanishAtFrame = pick(frames + 1);
            text << " vanish@" << plan.Instrument.VanishAtFrame;
            break;
        }
    }
    plan.Text = text.str();
    return plan;
}

// Answers that leave late while the instrument goes on in order: in the clock's real-speed stretches, so
// the delays count in full against the program's waits.
Plan MakeLatePlan(std::mt19937& random, int frames) {
    Plan plan;
    std::ostringstream text;
    auto pick = [&](int limit) {
        return std::uniform_int_distribution<int>(0, std::max(0, limit - 1))(random);
    };
    plan.Instrument.LateMs = 300 + pick(3700);
    text << " late " << plan.Instrument.LateMs << " ms at";
    for (int i = 1 + pick(2); i > 0; --i) {
        // One in four at the end record.
        if (pick(4) == 0) {
            plan.Instrument.LateEnd = true;
            text << " end";
        } else {
            const int frame = pick(frames);
            plan.Instrument.LateFrames.insert(frame);
            text << " " << frame;
        }
    }
    plan.Text = text.str();
    return plan;
}

// A link slow on every answer from one of the last few data frames on (a backlog of copies grows with every
// frame after it, so the group starts it late to keep its runs short), by a time past the answer waits.
Plan MakeSlowPlan(std::mt19937& random, int frames) {
    Plan plan;
    auto pick = [&](int limit) {
        return std::uniform_int_distribution<int>(0, std::max(0, limit - 1))(random);
    };
    const int from = std::max(0, frames - 1 - pick(6));
    plan.Instrument = kvsim::SlowFrom(from, 3000 + pick(2000));
    plan.Text =
        " slow from " + std::to_string(from) + " by " + std::to_string(plan.Instrument.LateMs) + " ms";
    return plan;
}

// One data frame taken and written, whose answers are all lost on the way back.
Plan MakeAnswersLostPlan(std::mt19937& random, int frames) {
    Plan plan;
    const int frame = std::uniform_int_distribution<int>(0, std::max(0, frames - 1))(random);
    plan.Instrument.AnswersLostFrames.insert(frame);
    plan.Text = " answers lost at " + std::to_string(frame);
    return plan;
}

// The record protocols that carry no record number and no read-back, and cannot start over: a record
// whose answers were both lost goes out again and is written twice.
bool CannotTellLostAnswers(const std::string& family) {
    for (const char* name : {"records", "typed", "slow-typed", "restarting", "probed"})
        if (family == name)
            return true;
    return false;
}

Plan MakeMeetingPlan(std::mt19937& random, int frames) {
    MeetPlan meet = MakeMeetPlan(random, frames);
    return {{}, std::move(meet.Faults), std::move(meet.Text)};
}

Plan MakeGoingPlan(std::uint32_t seed, int frames) {
    GonePlan gone = MakeGonePlan(seed, frames);
    return {{}, std::move(gone.Faults), std::move(gone.Text)};
}

enum class GroupKind { Mixed, Late, AnswersLost, Slow, Meet, Gone };

struct Counts {
    int Succeeded = 0, Reported = 0, WrongImage = 0, Silent = 0, Hung = 0;
};

// Replies and frames of a run without faults, the range the faults are chosen from.
std::pair<int, int> CleanRunSize(const std::string& family) {
    auto run = MakeFamily(family, SectionSize);
    const RunOutcome outcome = run->Rig.Run();
    std::ostringstream told;
    for (const std::uint8_t message : outcome.Messages)
        told << " message " << int(message);
    EXPECT_TRUE(outcome.Succeeded && run->FlashHoldsExpected())
        << family << " fails without faults after " << outcome.Ms << " ms:" << told.str() << " "
        << outcome.Error.value_or("");
    return {run->Rig.Device().RepliesSent(), run->FramesHeard()};
}

struct Group {
    std::string Family;
    int Index;
    GroupKind Kind = GroupKind::Mixed;
};

// The group's row: the family, and its kind of faults when they are not the mixed ones.
std::string RowOf(const Group& group) {
    return group.Family + (group.Kind == GroupKind::Late          ? "-late"
                           : group.Kind == GroupKind::AnswersLost ? "-answers-lost"
                           : group.Kind == GroupKind::Slow        ? "-slow"
                           : group.Kind == GroupKind::Meet        ? "-meet"
                           : group.Kind == GroupKind::Gone        ? "-gone"
                                                                  : "");
}

void PrintTo(const Group& group, std::ostream* out) {
    *out << RowOf(group) << " " << group.Index;
}

// One seeded run, counted; a wrong image, a silent failure or a hang fails the test.
void RunSeed(const std::string& family, std::uint32_t seed, int replies, int frames, Counts& counts,
             GroupKind kind = GroupKind::Mixed) {
    std::mt19937 random(seed);
    const Plan plan = kind == GroupKind::Late          ? MakeLatePlan(random, frames)
                      : kind == GroupKind::AnswersLost ? MakeAnswersLostPlan(random, frames)
                      : kind == GroupKind::Slow        ? MakeSlowPlan(random, frames)
                      : kind == GroupKind::Meet        ? MakeMeetingPlan(random, frames)
                      : kind == GroupKind::Gone        ? MakeGoingPlan(seed, frames)
                                                       : MakePlan(random, replies, frames);
    // The files mix the two section headers: each routine finds its data after its own section's.
    const char sectionType = seed % 2 ? 'A' : 'B';
    auto run = MakeFamily(family, SectionSize, seed, sectionType);
    run->Rig.Device().SetPlan(plan.Replies);
    run->SetInstrumentFaults(plan.Instrument);
    const RunOutcome outcome = run->Rig.Run();
    const std::string what =
        family + " seed " + std::to_string(seed) + " type " + sectionType + ":" + plan.Text;
    if (outcome.Ms >= HangMs) {
        ++counts.Hung;
        ADD_FAILURE() << what << " took " << outcome.Ms << " ms";
    }
    if (outcome.Succeeded && !outcome.Error) {
        if (run->FlashHoldsExpected()) {
            ++counts.Succeeded;
            const auto errors = run->ModelErrors();
            EXPECT_TRUE(errors.empty()) << what << ": " << errors.front();
        } else {
            ++counts.WrongImage;
            // The limit the README states: a record written whose answers were both lost.
            const bool answersLost = kind == GroupKind::AnswersLost ||
                                     (kind == GroupKind::Meet && !plan.Instrument.AnswersLostFrames.empty());
            if (!answersLost || !CannotTellLostAnswers(family))
                ADD_FAILURE() << what << " succeeded over a wrong image";
            else if (kind == GroupKind::Meet)
                std::cout << "  " << what << ": a wrong image within the stated limit\n";
        }
    } else if (outcome.Reported()) {
        ++counts.Reported;
    } else {
        ++counts.Silent;
        ADD_FAILURE() << what << " failed without telling the operator";
    }
}

class CampaignTest : public ::testing::TestWithParam<Group> {};

TEST_P(CampaignTest, EveryRunSucceedsRightOrReportsItsFailure) {
    const std::string& family = GetParam().Family;
    ScaledClock fast(ClockFactor);
    platform::ScopedClock installed(fast);
    const auto [replies, frames] = CleanRunSize(family);
    // A vanished and a silent device; one run of the late answers.
    const int runs = CampaignRuns(GetParam().Kind == GroupKind::Gone ? 2 : 1);
    Counts counts;
    for (int i = 0; i < runs; ++i)
        RunSeed(family, std::uint32_t(GetParam().Index * 100000 + i + 1), replies, frames, counts,
                GetParam().Kind);
    std::cout << RowOf(GetParam()) << ": " << runs << " runs, " << counts.Succeeded << " succeeded, "
              << counts.Reported << " reported failures, " << counts.WrongImage
              << " wrong images reported as success, " << counts.Silent << " silent failures, " << counts.Hung
              << " hangs\n";
}

std::vector<Group> GroupsOf() {
    std::vector<Group> groups;
    for (const std::string& family : FamilyNames()) {
        if (LongCampaign()) {
            for (int i = 0; i < Groups; ++i)
                groups.push_back({family, i});
            groups.push_back({family, Groups + 1, GroupKind::AnswersLost});
            groups.push_back({family, Groups + 2, GroupKind::Slow});
            groups.push_back({family, Groups + 3, GroupKind::Meet});
        }
        groups.push_back({family, Groups, GroupKind::Late});
        groups.push_back({family, Groups + 4, GroupKind::Gone});
    }
    return groups;
}

INSTANTIATE_TEST_SUITE_P(Families, CampaignTest, ::testing::ValuesIn(GroupsOf()), [](const auto& info) {
    std::string name;
    for (char ch : info.param.Family)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    if (info.param.Kind == GroupKind::Late)
        return name + "_late";
    if (info.param.Kind == GroupKind::AnswersLost)
        return name + "_answers_lost";
    if (info.param.Kind == GroupKind::Slow)
        return name + "_slow";
    if (info.param.Kind == GroupKind::Meet)
        return name + "_meet";
    if (info.param.Kind == GroupKind::Gone)
        return name + "_gone";
    name += '_';
    name += std::to_string(info.param.Index);
    return name;
});

// Runs the long campaign once found wrong, kept as they were found.
TEST(CampaignSeeds, RunsOnceFoundWrongSucceedRightOrReportTheirFailure) {
    const struct {
        const char* Family;
        std::uint32_t Seed;
    } Cases[] = {
        // The kernel's "O" of a record that failed to write was lost: its "P" came while the program still
        // waited for "O", and the record went again to the restarted kernel as its first.
        {"restarting", 100160},
    };
    ScaledClock fast(ClockFactor);
    platform::ScopedClock installed(fast);
    for (const auto& c : Cases) {
        const auto [replies, frames] = CleanRunSize(c.Family);
        Counts counts;
        RunSeed(c.Family, c.Seed, replies, frames, counts);
        EXPECT_EQ(counts.WrongImage + counts.Silent + counts.Hung, 0) << c.Family << " seed " << c.Seed;
    }
}

} // namespace
} // namespace kvtest
