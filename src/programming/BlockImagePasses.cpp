// The blocks of an image, in passes. A block answer carries no block number: after a copy sent on silence, a
// repeated answer or one that came late, the device may stay one answer behind for as long as a link
// stalls, each answer coming in the next block's wait and looking like its own, until a refusal or a lost
// answer evens the count. No rule about single answers can tell. But a block carries its number, and a block
// written twice is harmless: so an image counts only when one pass over all its blocks went without doubt,
// every block taken at its first copy by one answer that came in its own wait, after the block could have
// crossed the line, and nothing else came. A pass with anything else is followed, once the line has been
// quiet longer than the latest answer seen, by another pass over every block.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <algorithm>
#include <array>

namespace {

constexpr int BlockSize = 1024;
// An answer that has not come this long after its block counts as a failed attempt.
constexpr int BlockAnswerBoundMs = 1000;
// The device restarts into its image no sooner than this after the last block's answer.
constexpr int BlockLastListenMs = 500;

} // namespace

ProgrammingProcedure::TBlockPass ProgrammingProcedure::WriteBlockPass(bool report, std::int64_t& longestMs) {
    std::array<std::uint8_t, BlockSize + 8> frame{};
    // The device reads a block no faster than its line's rate: an answer begun sooner answers an older one.
    const int deviceRate =
        BaudRateValue(TBaudRate(frmMain->FixedBaud57600 ? br57600 : BaudOfItem(frmMain->BaudItemIndex())));
    const std::int64_t frameLineMs = ShortestCrossingMs(std::int64_t(frame.size()), deviceRate);
    bool doubtful = false;
    std::int64_t passLongestMs = 0;
    for (int position = 0; position < ImageLength; position += BlockSize) {
        ProcessMessages();
        if (Aborted())
            return bpFailed;
        const int block = position / BlockSize;
        const std::uint8_t* data = ImageData.data() + position;
        if (std::all_of(data, data + BlockSize, [](std::uint8_t b) { return b == 0xFF; }))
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
        const std::int64_t firstSentMs = ClockMilliseconds();
        bool taken = false;
        for (int attempt = 0; attempt < 10 && !taken; ++attempt) {
            ProcessMessages();
            if (Aborted())
                return bpFailed;
            // An answer already waiting answers a block sent before.
            while (AwaitBlockAnswer(0).Heard != ahNone)
                doubtful = true;
            const std::int64_t sentMs = ClockMilliseconds();
            WriteBytes(frame.data(), int(frame.size()));
            // A port whose write returns only once the bytes have left hides when an answer came meanwhile:
            // one already there cannot be this block's, which the device answers only once it has it whole.
            doubtful |= frmMain->Comm->InputCount() > 0;
            ProcessMessages();
            TAnswerAt answer = AwaitBlockAnswer(BlockAnswerBoundMs);
            // Begun before the block can have crossed the line: it answers a block sent before.
            while (answer.Heard != ahNone && answer.AtMs < sentMs + frameLineMs) {
                doubtful = true;
                answer = AwaitBlockAnswer(
                    int(std::max<std::int64_t>(0, sentMs + BlockAnswerBoundMs - ClockMilliseconds())));
            }
            // An answer later than its wait may still come: a copy sent at once would be answered by it.
            if (answer.Heard == ahNone && !Aborted())
                answer = AwaitBlockAnswer(AnswerSettleMs);
            if (Aborted())
                return bpFailed;
            taken = answer.Heard == ahTaken;
            doubtful |= !taken || attempt > 0 || answer.AtMs - sentMs > BlockAnswerBoundMs;
            if (answer.Heard != ahNone) {
                longestMs = std::max(longestMs, answer.AtMs - firstSentMs);
                passLongestMs = std::max(passLongestMs, answer.AtMs - sentMs - frameLineMs);
            }
        }
        if (!taken) {
            Report(report, 12);
            return bpFailed;
        }
        SetProgress(std::uint8_t(block * 100 / 512));
    }
    if (doubtful || LastAnswerHeard(passLongestMs, BlockLastListenMs))
        return bpDoubtful;
    return bpClean;
}

bool ProgrammingProcedure::WriteImageBlocks(bool report) {
    std::int64_t longestMs = BlockAnswerBoundMs;
    for (int pass = 0; pass < MostWritePasses; ++pass) {
        if (pass > 0 && !AwaitQuietLine(longestMs + AnswerSettleMs))
            break;
        switch (WriteBlockPass(report, longestMs)) {
        case bpClean:
            return true;
        case bpFailed:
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
