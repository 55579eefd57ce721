#include "programming/AnswerLedger.h"

#include <algorithm>
#include <set>

void TAnswerLedger::Sent(int frame) {
    FSent.push_back(frame);
    FGaveUp.push_back(false);
}

void TAnswerLedger::Heard(bool good) {
    FGood.push_back(good);
}

void TAnswerLedger::GaveUp() {
    FGaveUp.back() = true;
    ++FGivenUp;
}

void TAnswerLedger::Waited(std::int64_t ms) {
    FLongestMs = std::max(FLongestMs, ms);
}

bool TAnswerLedger::EveryFrameTaken() const {
    const std::size_t sent = FSent.size();
    const bool eachAnswered = FGood.size() == sent;
    if (!eachAnswered && FGood.size() != sent - std::size_t(FGivenUp))
        return false;
    std::set<int> frames(FSent.begin(), FSent.end());
    std::size_t answer = 0;
    for (std::size_t i = 0; i < sent; ++i) {
        if (!eachAnswered && FGaveUp[i])
            continue;
        if (FGood[answer++])
            frames.erase(FSent[i]);
    }
    return frames.empty();
}
