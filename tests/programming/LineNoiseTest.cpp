// One byte of line noise just before or just after an answer, a byte that begins no answer of the protocol:
// every routine that reads answers without a number takes it for noise, neither an answer nor a refusal.
// The block, kernel-frame and memory routines program the right image; a record writer that cannot start
// over ends the run as answered late, since after noise its end record's answer cannot be told from an older
// one come again; the staged writer starts over and programs the right image. (A noise byte equal to an
// answer byte cannot be told from that answer.)
#include "programming/Families.h"
#include "programming/InstrumentRuns.h"
#include "programming/ProgrammingProcedure.h"
#include "programming/ScaledClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace kvtest {
namespace {

// Noise for every protocol here: none of their answers begins with it.
constexpr std::uint8_t Noise = 0x00;

struct NoiseRun {
    bool Succeeded = false, Right = false;
    int Frames = 0;
    std::string Told;
    std::vector<std::uint8_t> Messages;
};

struct Family {
    std::function<NoiseRun(const kvsim::InstrumentFaults&)> Run;
    // The kernel's command frames: an answer frame spoilt by noise fails that attempt, and the command, which
    // names its place in the flash, goes again. The staged writer starts its records over.
    bool SendsAgain = false;
    // Records that cannot start over: the run ends, not programmed.
    bool NoiseEndsTheRun = false;
};

NoiseRun RecordFamilyRun(const std::string& name, const kvsim::InstrumentFaults& faults) {
    auto run = MakeFamily(name, 1500);
    run->SetInstrumentFaults(faults);
    const RunOutcome outcome = run->Rig.Run();
    return {outcome.Succeeded && !outcome.Error, run->FlashHoldsExpected(), run->FramesHeard(),
            outcome.Error.value_or(""), outcome.Messages};
}

NoiseRun InstrumentFamilyRun(const InstrumentRun& family, const kvsim::InstrumentFaults& faults) {
    EngineRig rig;
    kvsim::InstrumentModel& instrument = family.Prepare(rig, 'B');
    instrument.SetFaults(faults);
    const RunOutcome outcome = family.Routine ? rig.Run(family.Routine) : rig.Run();
    return {outcome.Succeeded && !outcome.Error, family.Written(instrument, rig), instrument.Frames(),
            outcome.Error.value_or(""), outcome.Messages};
}

// The families outside the block image (whose reader is tested on its own).
std::map<std::string, Family> Families() {
    std::map<std::string, Family> families;
    for (const std::string& name : FamilyNames())
        families[name] = {
            [name](const kvsim::InstrumentFaults& faults) { return RecordFamilyRun(name, faults); },
            name == "kernel" || name == "staged", name != "kernel" && name != "staged" && name != "acked"};
    for (const InstrumentRun& family : InstrumentFamilies())
        if (family.Name == "Memory" || family.Name == "GasBench")
            families[family.Name] = {[family](const kvsim::InstrumentFaults& faults) {
                                         return InstrumentFamilyRun(family, faults);
                                     },
                                     false, family.Name == "GasBench"};
    return families;
}

struct NoiseCase {
    std::string Family;
    bool Before;
    // At the last data frame, else at the second.
    bool AtLast;
};

void PrintTo(const NoiseCase& c, std::ostream* out) {
    *out << c.Family << (c.Before ? " before " : " after ") << (c.AtLast ? "the last" : "the second");
}

class LineNoiseTest : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(LineNoiseTest, ANoiseByteBesideAnAnswerLeavesTheRightImageOrNone) {
    const NoiseCase& c = GetParam();
    ScaledClock fast(4);
    platform::ScopedClock installed(fast);
    const Family family = Families().at(c.Family);
    const NoiseRun clean = family.Run({});
    ASSERT_TRUE(clean.Succeeded && clean.Right) << clean.Told;
    const int frame = c.AtLast ? clean.Frames - 1 : 1;
    const std::set<int> at{frame};
    const NoiseRun noisy =
        family.Run(kvsim::StrayAt(c.Before ? at : std::set<int>{}, c.Before ? std::set<int>{} : at, Noise));
    if (family.NoiseEndsTheRun) {
        EXPECT_FALSE(noisy.Succeeded);
        EXPECT_NE(std::find(noisy.Messages.begin(), noisy.Messages.end(), MessageAnsweredLate),
                  noisy.Messages.end());
        return;
    }
    EXPECT_TRUE(noisy.Succeeded) << noisy.Told;
    EXPECT_TRUE(noisy.Right);
    if (!family.SendsAgain) {
        EXPECT_EQ(noisy.Frames, clean.Frames) << "a frame went again";
    }
}

std::vector<NoiseCase> NoiseCases() {
    std::vector<NoiseCase> cases;
    for (const auto& [family, run] : Families())
        for (const bool before : {true, false})
            for (const bool atLast : {false, true})
                cases.push_back({family, before, atLast});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Families, LineNoiseTest, ::testing::ValuesIn(NoiseCases()), [](const auto& info) {
    std::string name;
    for (char ch : info.param.Family)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name + (info.param.Before ? "_Before" : "_After") + (info.param.AtLast ? "TheLast" : "TheSecond");
});

} // namespace
} // namespace kvtest
