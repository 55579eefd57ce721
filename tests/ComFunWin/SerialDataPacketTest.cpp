// The packet splitter: start and stop strings, sizes, handlers, the bounded buffer, and packets from a port.
#include "ComFunWin/SerialDataPacket.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Events = std::vector<std::string>;

// A splitter whose packets ("P:") and discards ("D:") are logged in order.
struct LoggedPacket {
    // The handlers capture this, so the object has to stay where it was built: a handler copied to
    // another object would still write to the first one's Log.
    LoggedPacket() {
        Packet.OnPacket = [this](TObject*, const AnsiString& s) {
            Log.push_back("P:" + s);
        };
        Packet.OnDiscard = [this](TObject*, const AnsiString& s) {
            Log.push_back("D:" + s);
        };
    }
    TSerialDataPacket Packet{nullptr};
    Events Log;
};

// One row of the table: the rules to set, the chunks to feed in order, and what must then be in
// the log and in the buffer.
struct SplitCase {
    const char* Name;
    std::string Start, Stop;
    // In characters; 0 turns the size rule off, as in the first row, where the stop ends the
    // packet after two characters.
    int Size;
    // In the row with limit 8, "<abc" and "defgh" make 9 characters without a stop, so all 9 are
    // discarded, start string included, and "<x>" begins afresh.
    int MaxBuffer;
    bool Include, CaseInsensitive;
    // Each chunk is one AddData call, so a packet or even its stop string may be spread over
    // several.
    std::vector<std::string> Chunks;
    Events Expected;
    std::string Left; // still buffered
};

// In the first row "xx" goes before the start, "ab" is the packet and "yy" goes before the next
// start; "<c" stays, start string included, because its stop has not come. Text with no start in
// it is not discarded at once either: "tail" stays buffered, since a start may still follow.
TEST(SerialDataPacket, SplitsByStringsAndSize) {
    const SplitCase cases[] = {
        {"start and stop in one chunk",
         "<",
         ">",
         0,
         1024,
         false,
         false,
         {"xx<ab>yy<c"},
         {"D:xx", "P:ab", "D:yy"},
         "<c"},
        {"strings kept", "<", ">", 0, 1024, true, false, {"xx<ab>yy<c"}, {"D:xx", "P:<ab>", "D:yy"}, "<c"},
        {"stop across chunks", "<", ">", 0, 1024, false, false, {"<a", "b", "c>"}, {"P:abc"}, ""},
        {"stop split across chunks", "<<", ">>", 0, 1024, false, false, {"<<ab>", ">tail"}, {"P:ab"}, "tail"},
        {"size alone", "", "", 4, 1024, false, false, {"abcdefghij"}, {"P:abcd", "P:efgh"}, "ij"},
        {"size wins over an earlier stop", "", ";", 4, 1024, false, false, {"a;bcd"}, {"P:a;bc"}, "d"},
        {"no stop rule: chunks as they come",
         "<",
         "",
         0,
         1024,
         false,
         false,
         {"x<y", "z"},
         {"P:x<y", "P:z"},
         ""},
        {"stop without start",
         "",
         "\r\n",
         0,
         1024,
         false,
         false,
         {"OK\r\nERR", "OR\r\n"},
         {"P:OK", "P:ERROR"},
         ""},
        {"stop not searched inside the start", "##", "#", 0, 1024, false, false, {"##a#"}, {"P:a"}, ""},
        {"case-insensitive strings",
         "stx",
         "ETX",
         0,
         1024,
         false,
         true,
         {"--STXdataetx"},
         {"D:--", "P:data"},
         ""},
        {"case counts by default", "stx", "etx", 0, 1024, false, false, {"STXa", "etx"}, {}, "STXaetx"},
        {"full buffer is discarded",
         "<",
         ">",
         0,
         8,
         false,
         false,
         {"<abc", "defgh", "<x>"},
         {"D:<abcdefgh", "P:x"},
         ""},
        {"only the first stop ending the packet is cut",
         "",
         "ab",
         0,
         1024,
         true,
         false,
         {"xab"},
         {"P:xab"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new splitter for each row, so that neither rules nor leftover text reach the next one.
        LoggedPacket p;
        p.Packet.SetStartString(c.Start);
        p.Packet.SetStopString(c.Stop);
        p.Packet.SetSize(c.Size);
        p.Packet.SetMaxBufferSize(c.MaxBuffer);
        p.Packet.SetIncludeStrings(c.Include);
        p.Packet.SetCaseInsensitive(c.CaseInsensitive);
        for (const auto& chunk : c.Chunks)
            p.Packet.AddData(chunk);
        // Packets and discards share one log, so this checks their order among each other too.
        EXPECT_EQ(p.Log, c.Expected);
        EXPECT_EQ(p.Packet.Buffered(), c.Left);
    }
}

// Positions given by the handlers count from 1, and 0 means not found yet. In the first chunk the
// 0x02 is at index 2, so the start is 3 and "zz" is discarded. The stop handler then sees text
// that begins at the start: length 3 gives 5, the whole frame.
TEST(SerialDataPacket, HandlersDecideStartAndEnd) {
    LoggedPacket p;
    // A frame: 0x02, a length byte, that many bytes.
    p.Packet.OnCustomStart = [](TObject*, const AnsiString& s, int& pos) {
        const auto at = s.find('\x02');
        pos = at == AnsiString::npos ? 0 : int(at) + 1;
    };
    p.Packet.OnCustomStop = [](TObject*, const AnsiString& s, int& pos) {
        // The length byte is read only once two characters are there. For the second frame it is
        // 1, so 3 characters are needed; with 2 the answer stays 0 until "q" arrives.
        pos = s.size() >= 2 && s.size() >= std::size_t(2 + s[1]) ? 2 + s[1] : 0;
    };
    // The literals are joined at run time because a, b and c are hex digits: written as one
    // literal they would become part of the \x03 escape.
    p.Packet.AddData(std::string("zz\x02\x03") + "abc" + "\x02\x01");
    p.Packet.AddData("q");
    EXPECT_EQ(p.Log, (Events{"D:zz", std::string("P:\x02\x03") + "abc", std::string("P:\x02\x01") + "q"}));
}

TEST(SerialDataPacket, HandlerThatClaimsMoreThanTheBufferTakesWhatIsThere) {
    LoggedPacket p;
    p.Packet.OnCustomStart = [](TObject*, const AnsiString&, int& pos) {
        // Far past the three characters buffered, so the splitter has to cut the position down to
        // what it holds.
        pos = 1000;
    };
    p.Packet.OnCustomStop = [](TObject*, const AnsiString&, int& pos) {
        pos = 1000;
    };
    p.Packet.AddData("abc");
    // The start past the end discards everything; an empty buffer makes no packet.
    EXPECT_EQ(p.Log, (Events{"D:abc"}));
    EXPECT_TRUE(p.Packet.Buffered().empty());
}

TEST(SerialDataPacket, ARaisingHandlerStillLeavesTheBufferBounded) {
    LoggedPacket p;
    p.Packet.SetStopString(">");
    p.Packet.SetMaxBufferSize(4);
    // Replaces the logging handler, so the packet "a" leaves no entry. It is already out of the
    // buffer when the handler raises: the 5 characters "bcdef" remain, more than the limit of 4,
    // and are discarded before the exception reaches the caller.
    p.Packet.OnPacket = [](TObject*, const AnsiString&) {
        throw Exception("handler failed");
    };
    EXPECT_THROW(p.Packet.AddData("a>bcdef"), Exception);
    EXPECT_EQ(p.Log, (Events{"D:bcdef"}));
    EXPECT_TRUE(p.Packet.Buffered().empty());
}

TEST(SerialDataPacket, ChangingARuleDiscardsWhatWasBuffered) {
    LoggedPacket p;
    p.Packet.SetStartString("<");
    p.Packet.SetStopString(">");
    p.Packet.AddData("<abc");
    // Setting the value it already has is no change, so "<abc" stays buffered.
    p.Packet.SetStopString(">");
    EXPECT_TRUE(p.Log.empty());
    p.Packet.SetStopString("]");
    EXPECT_EQ(p.Log, (Events{"D:<abc"}));
    EXPECT_FALSE(p.Packet.InPacket());
}

TEST(SerialDataPacket, WithoutALimitTheBufferStillStopsAtTheHardLimit) {
    LoggedPacket p;
    p.Packet.SetStopString("END");
    // 0 lifts the adjustable limit and leaves PacketBufferLimit as the only bound.
    p.Packet.SetMaxBufferSize(0);
    const std::string chunk(4096, 'x');
    const int chunks = TSerialDataPacket::PacketBufferLimit / int(chunk.size());
    for (int i = 0; i < chunks - 1; ++i)
        p.Packet.AddData(chunk);
    EXPECT_TRUE(p.Log.empty());
    // This chunk brings the buffer exactly to the limit: reaching it is enough for the discard.
    // The 2 added to the expected size below is the "D:" prefix.
    p.Packet.AddData(chunk);
    ASSERT_EQ(p.Log.size(), 1u);
    EXPECT_EQ(p.Log[0].size(), 2u + std::size_t(TSerialDataPacket::PacketBufferLimit));
    EXPECT_TRUE(p.Packet.Buffered().empty());
}

TEST(SerialDataPacket, ManyPacketsInOneChunkAreAllDelivered) {
    TSerialDataPacket packet(nullptr);
    packet.SetStartString("<");
    packet.SetStopString(">");
    packet.SetMaxBufferSize(0);
    int delivered = 0;
    packet.OnPacket = [&](TObject*, const AnsiString& s) {
        // Adds 1 only when the packet is exactly "a", so a wrongly cut packet is missing from the
        // count.
        delivered += s == "a";
    };
    std::string chunk;
    for (int i = 0; i < 200000; ++i)
        chunk += "<a>";
    packet.AddData(chunk);
    EXPECT_EQ(delivered, 200000);
}

class SerialDataPacketOnPort : public kvtest::GuiTest {};

TEST_F(SerialDataPacketOnPort, ReceivesPacketsAndForgetsAPortThatGoes) {
    kvtest::SimulatedDevice device;
    auto port = std::make_unique<TSerialPort>(nullptr);
    port->SetPort(device.Name);
    LoggedPacket p;
    p.Packet.SetStopString("\r");
    p.Packet.SetSerialPort(port.get());
    // Attaching the packet is enough to turn the trigger off, even before the port opens: the
    // bytes now go to the packet.
    EXPECT_FALSE(port->TriggersOnRxChar());
    port->Open();
    device.Sim.Write("ONE\rTW");
    device.Sim.Write("O\r");
    EXPECT_TRUE(kvtest::PumpUntil([&] { return p.Log.size() == 2; }));
    EXPECT_EQ(p.Log, (Events{"P:ONE", "P:TWO"}));
    // The port goes first while the packet lives on, so the packet must drop its pointer or it
    // would keep a dangling one.
    port.reset();
    EXPECT_EQ(p.Packet.SerialPort(), nullptr);
}

} // namespace
