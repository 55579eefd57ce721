#include "programming/AnswerLedger.h"

#include <algorithm>
#include <map>

void TAnswerLedger::Sent(int frame, std::int64_t earliestMs) {
    FSent.push_back({frame, earliestMs, -1});
    FWaiting = true;
}

TAnswerLedger::THeard TAnswerLedger::Heard(bool good, std::int64_t atMs) {
    FAnswers.push_back({good, atMs});
    // Only an answer begun while a copy is waited for, and after that copy can have crossed the line, may be
    // its answer; any other answers a frame sent before.
    const bool tooMany = FAnswers.size() > FSent.size();
    if (tooMany || !FWaiting || atMs < FSent.back().EarliestMs) {
        FOlderHeard = true;
        return tooMany ? hTooMany : hForOlder;
    }
    FSent.back().Answer = int(FAnswers.size()) - 1;
    FWaiting = false;
    return hForFrame;
}

void TAnswerLedger::GaveUp() {
    FWaiting = false;
    ++FGivenUp;
}

void TAnswerLedger::Waited(std::int64_t ms) {
    FLongestMs = std::max(FLongestMs, ms);
}

bool TAnswerLedger::EveryFrameGood(const std::vector<int>& answerOfSend) const {
    std::map<int, bool> good;
    for (std::size_t i = 0; i < FSent.size(); ++i) {
        const int answer = answerOfSend[i];
        good[FSent[i].Frame] |= answer >= 0 && FAnswers[std::size_t(answer)].Good;
    }
    return std::all_of(good.begin(), good.end(), [](const auto& frame) { return frame.second; });
}

// The device answers the frames it took in the order it took them; the line may lose an answer, delay it, or
// (an adapter) repeat it. An image counts only under one of two pairings, each certain where it is accepted:
// - Each answer came while its copy was waited for, after that copy had crossed the line, and none came at
//   any other time (not before a frame went out, not while nothing was waited for): every answer is the one
//   of the copy it was counted for, since an answer later than its wait or a repeated one would have shown
//   itself at the next copy or frame, and the copies given up are those whose answers never came.
// - As many answers as copies sent, and the n-th answer came no sooner than the n-th copy could be read: the
//   n-th answer is the n-th copy's (the device answers in order, and nothing was lost, so nothing was made
//   up either) - the case of answers later than their waits, even on a link slow on every answer.
// A shortfall of answers after an answer came late, or an answer to spare, fits neither: the pairing is
// guesswork, and the image does not count. Left: a lost answer and a repeated one in the same transfer, the
// repeat coming as late as a real answer would, pair up as the second case and cannot be told from it.
bool TAnswerLedger::EveryFrameTaken() const {
    std::vector<int> answerOfSend(FSent.size(), -1);
    if (!FOlderHeard) {
        for (std::size_t i = 0; i < FSent.size(); ++i)
            answerOfSend[i] = FSent[i].Answer;
        return EveryFrameGood(answerOfSend);
    }
    if (FAnswers.size() != FSent.size())
        return false;
    for (std::size_t i = 0; i < FSent.size(); ++i) {
        if (FAnswers[i].AtMs < FSent[i].EarliestMs)
            return false;
        answerOfSend[i] = int(i);
    }
    return EveryFrameGood(answerOfSend);
}
