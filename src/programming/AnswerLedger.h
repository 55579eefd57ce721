// The answers of frames whose answers carry no frame number (blocks, records). The device answers the frames
// in the order it took them, but one answer cannot be told from another: a copy sent after an answer wait
// that expired may be answered by the late answer of the frame before it, and its own answer then comes
// later still; an adapter may repeat an answer, and the line may lose one. So a transfer keeps every frame
// it sent, copies included, with the earliest moment its answer can come (once the frame has crossed the
// line at the device's rate), and every answer that came back, in order, with the moment it came.
#pragma once

#include <cstdint>
#include <vector>

class TAnswerLedger {
public:
    // What an answer heard is, for the transfer.
    enum THeard {
        hForFrame, // the answer to the copy being waited for
        hForOlder, // an answer to a frame sent before: it came after its wait, or was repeated
        hTooMany   // more answers than frames sent: the line made one up
    };

    // A frame went out, and its answer is waited for; frame numbers the transfer's frames, the same for
    // every copy of one. Its answer cannot begin before earliestMs.
    void Sent(int frame, std::int64_t earliestMs = 0);
    // The next answer, good when it says the frame was taken, begun at atMs.
    THeard Heard(bool good, std::int64_t atMs);
    // Nothing answered the copy waited for within its answer wait and the settle wait after it.
    void GaveUp();
    // A frame's answer was counted this long after its first copy went out.
    void Waited(std::int64_t ms);

    bool AnyGivenUp() const { return FGivenUp > 0; }
    // An answer came that was not the one waited for at the time.
    bool AnyOlder() const { return FOlderHeard; }
    std::int64_t LongestMs() const { return FLongestMs; }
    // Whether every frame was certainly taken by the device; see the comment in the source.
    bool EveryFrameTaken() const;

private:
    struct TSent {
        int Frame;
        std::int64_t EarliestMs;
        int Answer; // the answer counted for it while it was waited for; -1 none
    };
    struct TAnswer {
        bool Good;
        std::int64_t AtMs;
    };
    bool EveryFrameGood(const std::vector<int>& answerOfSend) const;

    std::vector<TSent> FSent;
    std::vector<TAnswer> FAnswers;
    bool FWaiting = false;
    bool FOlderHeard = false;
    int FGivenUp = 0;
    std::int64_t FLongestMs = 0;
};
