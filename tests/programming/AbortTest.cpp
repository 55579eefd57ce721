// Abort pressed at random moments, against an instrument that never answers and one that answers slowly:
// every family's run ends soon after, silently and without success.
#include "platform/Clock.h"
#include "programming/Families.h"
#include "utilfunctions/MessagePump.h"

#include <gtest/gtest.h>

#include <random>

namespace kvtest {
namespace {

// The longest read a routine may have in progress when Abort comes (the acknowledged blocks' 200 ms).
constexpr std::int64_t ReadInProgressMs = 200;
constexpr std::int64_t AbortLatencyMs = 150;
// Only a guard against a hang: how soon the abort ends the run is proved by the waits it still asks for.
constexpr std::int64_t AbortHangGuardMs = 10 * (AbortLatencyMs + ReadInProgressMs);

// Plays the operator: the window's event loop, in which Abort is pressed at the chosen moment, noting where
// the waits the run asks for after the press were to end.
class AbortingOperator {
public:
    AbortingOperator(TProgrammingHost& host, std::int64_t afterMs)
        : FHost(host), FAbortAt(platform::Clock().NowMs() + afterMs) {
        SetMessagePump([this](std::int64_t maxWaitMs) { Pump(maxWaitMs); });
    }
    ~AbortingOperator() { SetMessagePump(nullptr); }
    std::int64_t PressedAt() const { return FPressedAt; }
    // How far after the press the waits that the run asked for then were to end, however long they took.
    std::int64_t WaitsAskedUntilMs() const { return std::max<std::int64_t>(FLastWaitEnd - FPressedAt, 0); }

private:
    void Pump(std::int64_t maxWaitMs) {
        if (FPressedAt >= 0 && maxWaitMs > 0)
            FLastWaitEnd = std::max(FLastWaitEnd, platform::Clock().NowMs() + maxWaitMs);
        std::int64_t now = platform::Clock().NowMs();
        if (FPressedAt < 0 && maxWaitMs > 0 && now < FAbortAt) {
            platform::Clock().Sleep(std::min(maxWaitMs, FAbortAt - now));
            maxWaitMs -= platform::Clock().NowMs() - now;
            now = platform::Clock().NowMs();
        }
        if (FPressedAt < 0 && now >= FAbortAt) {
            FHost.AbortRequested = true;
            FPressedAt = now;
        }
        if (maxWaitMs > 0)
            platform::Clock().Sleep(maxWaitMs);
    }
    TProgrammingHost& FHost;
    std::int64_t FAbortAt;
    std::int64_t FPressedAt = -1;
    std::int64_t FLastWaitEnd = 0;
};

struct AbortCase {
    std::string Family;
    bool Slow; // answers late instead of never
    std::uint32_t Seed;
};

void PrintTo(const AbortCase& c, std::ostream* out) {
    *out << c.Family << (c.Slow ? " slow " : " silent ") << c.Seed;
}

class AbortTest : public ::testing::TestWithParam<AbortCase> {};

TEST_P(AbortTest, EndsTheRunAtOnceAndSilently) {
    const AbortCase& c = GetParam();
    auto run = MakeFamily(c.Family, 2000, c.Seed);
    kvsim::Faults faults;
    faults.Silent = !c.Slow;
    faults.DelayMs = c.Slow ? 80 : 0;
    run->Rig.Device().SetFaults(faults);
    std::mt19937 random(c.Seed);
    const std::int64_t after = std::uniform_int_distribution<std::int64_t>(20, 2500)(random);
    AbortingOperator person(run->Rig.Host, after);
    const RunOutcome outcome = run->Rig.Run();
    const std::int64_t ended = platform::Clock().NowMs();
    ASSERT_GE(person.PressedAt(), 0) << "the run ended before Abort, after " << outcome.Ms << " ms";
    EXPECT_FALSE(outcome.Succeeded);
    EXPECT_FALSE(outcome.Error) << *outcome.Error;
    EXPECT_TRUE(outcome.Messages.empty()) << int(outcome.Messages.front());
    EXPECT_LE(person.WaitsAskedUntilMs(), AbortLatencyMs + ReadInProgressMs)
        << "Abort after " << after << " ms";
    EXPECT_LT(ended - person.PressedAt(), AbortHangGuardMs) << "Abort after " << after << " ms";
}

std::vector<AbortCase> Cases() {
    std::vector<AbortCase> cases;
    std::uint32_t seed = 1;
    for (const std::string& family : FamilyNames())
        for (bool slow : {false, true})
            for (int i = 0; i < 2; ++i)
                cases.push_back({family, slow, seed++});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Families, AbortTest, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name;
    for (char ch : info.param.Family)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name + (info.param.Slow ? "_slow_" : "_silent_") + std::to_string(info.param.Seed);
});

} // namespace
} // namespace kvtest
