// Feeds arbitrary bytes to every parser of what Bluetooth modules and service-data instruments send back.
// The first byte picks the parser; the rest is the reply. Each parser must stay within its input and keep
// its own promises.
#include "ComFunWin/DeviceDataFrame.h"
#include "ComFunWin/EzurioReplies.h"
#include "ComFunWin/Free2MoveReplies.h"
#include "tools/ToolFrames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The length is passed explicitly, so zero bytes stay in the reply. An input of one byte gives
    // an empty reply, which the parsers must take as well.
    const AnsiString reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6) {
    case 0: {
        const TFree2MoveInquiry walk = WalkFree2MoveInquiry(reply);
        for (const auto& entry : walk.Entries)
            if (entry.Name.size() > reply.size() || entry.Name.find('\0') != AnsiString::npos)
                std::abort();
        // The second byte counts what follows the first two: with 5 there, 7 bytes make a complete
        // reply. The cast keeps 0xFF at 255 where char is signed, and the size test comes first so
        // that reply[1] exists.
        if (Free2MoveReplyComplete(reply) !=
            (reply.size() >= 2 && reply.size() >= std::uint8_t(reply[1]) + 2u))
            std::abort();
        break;
    }
    case 1: {
        // Taking the command from the front of the reply, 10 bytes of 40, makes the reply begin
        // with it, which random bytes would seldom do.
        const AnsiString command = reply.substr(0, reply.size() / 4);
        const TEzurioReply lines = ParseEzurioLines(reply, command);
        if (lines.Complete && !lines.Error && lines.Lines.back() != "OK")
            std::abort();
        const TEzurioReply single = ParseEzurioReply(reply, command);
        // Written as a sum because size() - 4 would wrap round for a reply under four bytes.
        if (single.Complete && single.Text.size() + 4 > reply.size())
            std::abort();
        EzurioErrorText(single.Text);
        for (const AnsiString& line : lines.Lines)
            ParseEzurioModuleLine(line);
        break;
    }
    case 2:
        if (EzurioUnquote(EzurioQuote(reply)) != reply)
            std::abort();
        break;
    case 3: {
        DeviceDataFrame::TReplyBuffer buffer;
        buffer.Clear();
        buffer.Add(reply);
        const AnsiString address = "20";
        const int result = DeviceDataFrame::Classify(buffer.Reply(), "254", &address);
        if (result < ddOk || result > ddBadReply)
            std::abort();
        // Takes the path without an address, on the raw reply rather than the buffered one.
        DeviceDataFrame::Classify(reply, "000", nullptr);
        // From offset 200 only 56 bytes remain up to 256, so asking for 100 must give a shortened
        // piece.
        if (buffer.At(200, 100).size() > 56)
            std::abort();
        break;
    }
    case 4:
        ToolFrames::KhReadReplyOk(reply, 0x02, 15);
        ToolFrames::PfReadReplyOk(reply, 'R', 'T', 126);
        ToolFrames::PfReadReplyOk(reply, 'R', 'S', reply.size());
        break;
    case 5:
        ToolFrames::VaviReplyOk(reply, ToolFrames::VaviRequest("GAS", "123"), "123");
        // The reply stands in as its own request; substr from 0 just gives less when there are
        // under three bytes.
        ToolFrames::VaviReplyOk(reply, reply, reply.substr(0, 3));
        break;
    }
    return 0;
}
