// A block image written in passes recovers from one answer that comes late, within the connect's word: the
// next pass waits for a quiet line, and its connect passes over an answer that still comes inside it.
#include "simtime/RoutineCases.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kvsimtime {
namespace {

struct LateAnswer {
    const char* Routine;
    int Frame;
    int HeldMs;
};

void PrintTo(const LateAnswer& c, std::ostream* out) {
    *out << c.Routine << ": frame " << c.Frame << " held " << c.HeldMs << " ms";
}

// Past the answer bound and the quiet line after it, the answer comes within the next pass's connect, or
// within its first frames.
const LateAnswer Cases[] = {
    {"BlockImage", 0, 3700},  {"BlockImage", 4, 4000}, {"BlockImage", 9, 6000},    {"BlockImage", 2, 6500},
    {"BlockRegion", 5, 3800}, {"CableLink", 3, 3700},  {"BlockThenBoot", 2, 3900},
};

class LateBlockAnswer : public ::testing::TestWithParam<LateAnswer> {};

TEST_P(LateBlockAnswer, CostsAnotherPassAndEndsInTheImage) {
    const LateAnswer& c = GetParam();
    const std::vector<RoutineCase> routines = RoutineCases();
    const auto routine = std::find_if(routines.begin(), routines.end(),
                                      [&c](const RoutineCase& r) { return r.Name == c.Routine; });
    ASSERT_NE(routine, routines.end());

    for (const WriteReturns writes : {WriteReturns::AtOnce, WriteReturns::WhenSent}) {
        const RunResult result = RunCase(*routine, {{c.Frame, FaultKind::Held, c.HeldMs}}, writes);
        EXPECT_TRUE(result.Succeeded && result.ImageRight)
            << (writes == WriteReturns::AtOnce ? "writes at once: " : "writes when sent: ") << result.Why;
    }
}

INSTANTIATE_TEST_SUITE_P(Passes, LateBlockAnswer, ::testing::ValuesIn(Cases), [](const auto& info) {
    return std::string(info.param.Routine) + "Frame" + std::to_string(info.param.Frame) + "Held" +
           std::to_string(info.param.HeldMs);
});

} // namespace
} // namespace kvsimtime
