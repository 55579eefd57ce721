// Frames of the service-data protocol: the requests, how replies are judged, and the bounded reply buffer.
#include "ComFunWin/DeviceDataFrame.h"
#include "sim/ServiceDataInstrument.h"

#include <gtest/gtest.h>

namespace {

using namespace DeviceDataFrame;
using kvsim::ServiceDataInstrument;

// The two digits before the final byte are the low byte, in hex, of the sum of the bytes ahead of
// them. For "20" and "254" that is 05 + 62 + 02 + 9B + 03 = 107, so "07". The literals are split
// because a \x escape swallows the hex digits that follow it.
TEST(DeviceDataFrame, RequestsCarryTheirChecksum) {
    EXPECT_EQ(Request("20", "254"), "\x05"
                                    "20\x02"
                                    "254\x03"
                                    "07\x04");
    // 05 + 67 + 02 + C0 + 03 = 131 in hex, so "31" once the carry is dropped.
    EXPECT_EQ(Request("70", "0000"), "\x05"
                                     "70\x02"
                                     "0000\x03"
                                     "31\x04");
}

TEST(DeviceDataFrame, RepliesAreJudgedInOrder) {
    const AnsiString address = "20";
    const AnsiString good = ServiceDataInstrument::Frame(ACK, "20", "254", "12345678");
    AnsiString badSum = good;
    badSum[badSum.size() - 2] ^= 1;
    struct Case {
        const char* What;
        AnsiString Reply;
        TDeviceDataResult WithAddress;
        TDeviceDataResult WithoutAddress;
    };
    // The first byte and the address decide whether there is a reply at all. After that a wrong
    // sum outranks a refusal, so a NAK with a bad sum gives ddBadReply and not ddRefused.
    const Case cases[] = {
        {"accepted", good, ddOk, ddOk},
        {"refused", ServiceDataInstrument::Frame(NAK, "20", "254", ""), ddRefused, ddRefused},
        {"refused, bad sum", badSum.replace(0, 1, 1, NAK), ddBadReply, ddBadReply},
        {"bad sum", good.substr(0, good.size() - 2) + "00\x04", ddBadReply, ddBadReply},
        {"other code", ServiceDataInstrument::Frame(ACK, "20", "255", "1"), ddBadReply, ddBadReply},
        {"busy", ServiceDataInstrument::Frame(ACK, "20", "254", "\x7F"), ddBusy, ddBusy},
        {"neither ACK nor NAK", ServiceDataInstrument::Frame('X', "20", "254", ""), ddNoReply, ddNoReply},
        {"ACK EOT", AnsiString{ACK, EOT}, ddNoReply, ddBadReply},
        {"another address", ServiceDataInstrument::Frame(ACK, "21", "254", "1"), ddNoReply, ddOk},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Classify(c.Reply, "254", &address), c.WithAddress) << c.What;
        // Null leaves the address unjudged, which is how the frame from 21 becomes ddOk.
        EXPECT_EQ(Classify(c.Reply, "254", nullptr), c.WithoutAddress) << c.What;
    }
}

TEST(DeviceDataFrame, ReplyBufferWrapsInsteadOfOverflowing) {
    TReplyBuffer buffer;
    buffer.Clear();
    buffer.Add(AnsiString(300, 'x'));
    EXPECT_FALSE(buffer.Complete());
    const AnsiString reply = ServiceDataInstrument::Frame(ACK, "20", "254", "1");
    buffer.Restart();
    buffer.Add(reply + "trailing");
    EXPECT_TRUE(buffer.Complete());
    EXPECT_EQ(buffer.Reply(), reply);
    // Of the 20 bytes asked for, 6 lie inside: 250 + 6 = 256, the buffer's end. A start beyond it,
    // such as 300, gives an empty string.
    EXPECT_EQ(buffer.At(250, 20).size(), 6u);
    EXPECT_EQ(buffer.At(300, 1), "");
}

} // namespace
