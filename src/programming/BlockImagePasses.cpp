// The blocks of an image, in passes. A block answer carries no block number: after a copy sent on silence, a
// repeated answer or one that came late, the device may stay one answer behind for as long as a link
// stalls, each answer coming in the next block's wait and looking like its own, until a refusal or a lost
// answer evens the count. No rule about single answers can tell. But a block carries its number, and a block
// written twice is harmless: so an image counts only when one pass over all its blocks went without doubt,
// every block sent once and taken by one answer that came in its own wait, after the block could have crossed
// the line, and nothing else came. A pass ends at anything else, and another pass over every block follows in
// a new session, once the line has been quiet longer than the latest answer seen.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "platform/Clock.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <algorithm>
#include <array>

namespace {

constexpr int BlockSize = 1024;
// An answer that has not come this long after its block ends the pass.
constexpr int BlockAnswerBoundMs = 1000;
// The device restarts into its image no sooner than this after the last block's answer.
constexpr int BlockLastListenMs = 500;

} // namespace

ProgrammingProcedure::TBlockPass ProgrammingProcedure::WriteBlockPass(std::int64_t& lastSentMs) {
    std::array<std::uint8_t, BlockSize + 8> frame{};
    // The device reads a block no faster than its line's rate: an answer begun sooner answers an older one.
    const int deviceRate =
        BaudRateValue(TBaudRate(frmMain->FixedBaud57600 ? br57600 : BaudOfItem(frmMain->BaudItemIndex())));
    const std::int64_t frameLineUs = ShortestCrossingUs(std::int64_t(frame.size()), deviceRate);
    const std::int64_t frameLineMs = frameLineUs / 1000;
    std::int64_t passLongestMs = 0;
    const auto erased = [this](int position) {
        const std::uint8_t* data = ImageData.data() + position;
        return std::all_of(data, data + BlockSize, [](std::uint8_t b) { return b == 0xFF; });
    };
    int lastPosition = ImageLength - BlockSize;
    while (lastPosition > 0 && erased(lastPosition))
        lastPosition -= BlockSize;
    for (int position = 0; position < ImageLength; position += BlockSize) {
        ProcessMessages();
        if (Aborted())
            return bpAborted;
        const int block = position / BlockSize;
        const std::uint8_t* data = ImageData.data() + position;
        if (erased(position))
            continue;
        frame[0] = 0x02;
        frame[1] = '1';
        frame[2] = std::uint8_t(block >> 8);
        frame[3] = std::uint8_t(block);
        frame[4] = std::uint8_t(~frame[2]);
        frame[5] = std::uint8_t(~frame[3]);
        std::uint8_t sum = 0;
        for (int i = 0; i < BlockSize; ++i)
            sum = std::uint8_t(sum + (frame[6 + i] = data[i]));
        frame[6 + BlockSize] = sum;
        frame[7 + BlockSize] = 0x03;
        // An answer already waiting answers a block sent before.
        if (frmMain->Comm->InputCount() > 0)
            return bpDoubtful;
        lastSentMs = ClockMilliseconds();
        const std::int64_t sentUs = platform::Clock().NowUs();
        WriteBytes(frame.data(), int(frame.size()));
        if (AnsweredBeforeCrossing(sentUs, frameLineUs))
            return bpDoubtful;
        // A port whose write returns once the bytes have left hides when an answer came meanwhile: a device
        // one answer behind answers each block within the next one's write, and still owes the last block's
        // answer, which may come after any listen. So every block's answer must come after its write (unless
        // the write returned late, when it may be the block's own), the last block's always.
        if (frmMain->Comm->InputCount() > 0 &&
            (position == lastPosition || WriteReturnedOnTime(sentUs, std::int64_t(frame.size()), deviceRate)))
            return bpDoubtful;
        ProcessMessages();
        const TAnswerAt answer = AwaitBlockAnswer(BlockAnswerBoundMs);
        if (Aborted())
            return bpAborted;
        // Nothing, a refusal, noise before the answer, or an answer begun before the block can have crossed
        // the line (it answers one sent before): this pass does not count.
        if (answer.Heard != ahTaken || answer.Noise || answer.AtMs < lastSentMs + frameLineMs)
            return bpDoubtful;
        passLongestMs = std::max(passLongestMs, answer.AtMs - lastSentMs - frameLineMs);
        SetProgress(std::uint8_t(block * 100 / 512));
    }
    // The device is restarted into a whole image even when Abort comes now.
    WaitMilliseconds(std::uint32_t(LastAnswerListenMs(passLongestMs, BlockLastListenMs)));
    return frmMain->Comm->InputCount() > 0 ? bpDoubtful : bpClean;
}

bool ProgrammingProcedure::WriteImageBlocks(bool report) {
    std::int64_t lastSentMs = ClockMilliseconds();
    for (int pass = 0; pass < MostWritePasses; ++pass) {
        // Every pass is a session of its own: a device may take a session's blocks only in order.
        if (pass > 0 &&
            (!AwaitQuietLine(BlockAnswerBoundMs + AnswerSettleMs, lastSentMs) || !ConnectBlockSession()))
            break;
        switch (WriteBlockPass(lastSentMs)) {
        case bpClean:
            return true;
        case bpAborted:
            return false;
        case bpDoubtful:
            break;
        }
        if (Aborted())
            return false;
    }
    Report(report, 12);
    return false;
}
