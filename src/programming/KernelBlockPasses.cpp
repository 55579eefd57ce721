// Blocks written through the kernel's command 23. An answer names the command, not the block's address: after
// a copy sent on silence, or an answer repeated or late, the device may stay one answer behind for as long as
// a link stalls, every write answered by the answer of the one before, until a refused or lost answer evens
// the count over a region with a block missing. A block carries its address, and one written twice is
// harmless: so the blocks count only after a pass over all of them without doubt, and another pass follows
// any other, once the line has been quiet longer than the latest answer seen.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/SerialPort.h"
#include "utilfunctions/MessagePump.h"

namespace {

constexpr int BlockFrameLength = 4 + 1024;
constexpr int WriteAnswerMs = 3000;
constexpr std::uint8_t EndCommand = 19;
constexpr int EndAnswerMs = 3000;

} // namespace

bool ProgrammingProcedure::WriteKernelBlocks(const std::vector<TKernelBuffer>& blocks, bool report,
                                             const std::function<void(int)>& progress) {
    for (int pass = 0; pass < MostWritePasses; ++pass) {
        if (pass > 0 && !AwaitQuietLine(WriteAnswerMs + AnswerSettleMs, FKernelSentMs))
            break;
        FKernelDoubt = false;
        FKernelPassLongestMs = 0;
        // Once anything but a write's own answer came, the pass does not count: the next starts sooner.
        for (std::size_t i = 0; i < blocks.size() && !FKernelDoubt; ++i) {
            ProcessMessages();
            if (Aborted())
                return false;
            TKernelBuffer buffer = blocks[i];
            if (KernelCommand(23, BlockFrameLength, WriteAnswerMs, buffer) != 0) {
                // Answers that came glued, or cut at the end of a copy's wait, leave the device answering:
                // the next pass tells. A device that refused the write or stayed silent through every copy
                // did not take it.
                if (Aborted())
                    return false;
                if (!FKernelAnswerGarbled) {
                    Report(report, 12);
                    return false;
                }
                FKernelDoubt = true;
            }
            // A port whose write returns once the bytes have left hides when an answer came meanwhile: a
            // device one answer behind answers each write within the next one's, and still owes the last
            // write's answer, which may come after any listen.
            FKernelDoubt |= i + 1 == blocks.size() && FKernelInputAfterWrite;
            progress(int(i));
        }
        if (!FKernelDoubt) {
            if (!Pause(int(LastAnswerListenMs(FKernelPassLongestMs, 0))))
                return false;
            // The end goes once. A last write that lost a byte on the way takes the end's first byte for its
            // own last, while an answer the line repeated passed for its own: the end goes unanswered, and a
            // copy of it would be answered over a region with that write missing.
            TKernelBuffer buffer{};
            if (frmMain->Comm->InputCount() == 0 && KernelCommand(EndCommand, 0, EndAnswerMs, buffer, 1) == 0)
                return true;
        }
        if (Aborted())
            return false;
    }
    Report(report, 12);
    return false;
}
