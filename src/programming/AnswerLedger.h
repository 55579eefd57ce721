// The answers of frames that carry no number of their own in their answer (blocks, records). The device
// answers the frames in the order it took them, but one answer cannot be told from another: a copy sent
// after an answer wait that expired may be answered by the late answer of the frame before it, and its own
// answer then comes later still. So a transfer keeps count of every frame it sent, copies included, and of
// every answer that came back, in order.
#pragma once

#include <cstdint>
#include <vector>

class TAnswerLedger {
public:
    // A frame went out; frame numbers the transfer's frames, the same for every copy of one.
    void Sent(int frame);
    // The next answer came: good when it says the frame was taken.
    void Heard(bool good);
    // Nothing answered the copy just sent within its answer wait and the settle wait after it.
    void GaveUp();
    // A frame's answer was counted this long after its first copy went out.
    void Waited(std::int64_t ms);

    int Owed() const { return int(FSent.size() - FGood.size()); }
    bool AnyGivenUp() const { return FGivenUp > 0; }
    std::int64_t LongestMs() const { return FLongestMs; }
    // Answers and frames pair up without doubt, and every frame has a good answer: either every frame
    // answered (each answer is its own frame's, in order), or every frame given up never answered (each
    // answer counted during the transfer was the one for the copy waiting).
    bool EveryFrameTaken() const;

private:
    std::vector<int> FSent;
    std::vector<bool> FGood;
    std::vector<bool> FGaveUp;
    int FGivenUp = 0;
    std::int64_t FLongestMs = 0;
};
