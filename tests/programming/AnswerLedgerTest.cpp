// The pairing of unnumbered answers with the frames sent: which transfers count as certainly taken. Each case
// is a transfer as the block writer records it: "s<frame>@<ms>" a copy sent whose answer cannot begin
// before ms, "x" the copy given up, "g@<ms>" / "r@<ms>" an answer (taken / refused) begun at ms, marked
// "^" when it must count for an older copy and "*" when it is one too many.
#include "programming/AnswerLedger.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct LedgerCase {
    const char* Name;
    const char* Transfer;
    bool Taken;
};

void PrintTo(const LedgerCase& c, std::ostream* out) {
    *out << c.Name;
}

class AnswerLedgerTest : public ::testing::TestWithParam<LedgerCase> {};

TEST_P(AnswerLedgerTest, CountsTheImageOnlyWhenEachAnswersFrameIsCertain) {
    TAnswerLedger ledger;
    std::istringstream steps(GetParam().Transfer);
    for (std::string step; steps >> step;) {
        if (step == "x") {
            ledger.GaveUp();
            continue;
        }
        const std::size_t at = step.find('@');
        const long long ms = std::stoll(step.substr(at + 1));
        if (step[0] == 's') {
            ledger.Sent(std::stoi(step.substr(1, at - 1)), ms);
            continue;
        }
        const TAnswerLedger::THeard expected = step.back() == '^'   ? TAnswerLedger::hForOlder
                                               : step.back() == '*' ? TAnswerLedger::hTooMany
                                                                    : TAnswerLedger::hForFrame;
        EXPECT_EQ(ledger.Heard(step[0] == 'g', ms), expected) << step;
    }
    EXPECT_EQ(ledger.EveryFrameTaken(), GetParam().Taken);
}

const LedgerCase Cases[] = {
    {"Healthy", "s0@90 g@100 s1@190 g@200", true},
    {"Refused", "s0@90 r@100 s0@190 g@200", true},
    {"RefusedForGood", "s0@90 r@100 s0@190 r@200", false},
    {"LostAnswer", "s0@90 x s0@2590 g@2600 s1@2690 g@2700", true},
    // Answered after its copy went out, the copy's answer at once behind it.
    {"LateAnswer", "s0@90 x s0@2590 g@3500 g@3501^ s1@3590 g@3600", true},
    {"LateAnswerAndRefusal", "s0@90 x s0@2590 g@3500 g@3501^ s1@3590 r@3600 s1@3690 g@3700", true},
    // Late, refused, lost: a shortfall after an answer came late.
    {"LateRefusedLost",
     "s0@90 x s0@2590 g@3500 g@3501^ s1@3590 r@3600 s1@3690 g@3700 s2@3790 x s2@6290 g@6300", false},
    // The late answer is taken for the copy's, the copy's for the next frame's (no sooner than it could be
    // read), and the next frame's refusal for a third's: the count is one over, heard when the run listens
    // last.
    {"LateAnswerUnseenUntilTheEnd",
     "s0@90 x s0@2590 g@3500 s1@3590 g@3600 s2@3690 r@3700 s2@3790 g@3800 g@9000^", false},
    {"RepeatedAnswer", "s0@90 g@100 g@101*", false},
    // Answers pair in order once the repeat made up for the lost one.
    {"RepeatedAnswerAfterALostOne",
     "s0@90 x s0@2590 g@2600 s1@2690 g@2700 g@2701^ s2@2790 r@2800 s2@2890 g@2900", true},
    // The copy's answer repeated, or the first copy's answer late: the same block either way.
    {"CopysAnswerRepeatedAfterALostOne", "s0@90 x s0@2590 g@2600 g@2601^ s1@2690 g@2700", true},
    {"AnswerSoonerThanItsFrameCrossedTheLine", "s0@90 g@50^", false},
    // Every answer 3 s after its frame: each counted for the frame after its own, the last one heard when
    // the run listens last.
    {"SlowOnEveryAnswer", "s0@90 x s0@2590 g@3000 s1@3090 g@5490 s2@5590 g@6000 s3@6090 g@8500 g@9000^",
     true},
    {"SlowWithARefusal", "s0@90 x s0@2590 g@3000 s1@3090 g@5490 s2@5590 r@6000 s2@6090 g@8500 g@9000^",
     false},
};

INSTANTIATE_TEST_SUITE_P(Transfers, AnswerLedgerTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
