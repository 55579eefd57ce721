// The simulated devices themselves: scripts, faults, pacing and the kv-sim program.
#include "platform/SerialLineChannel.h"
#include "platform/SerialPorts.h"
#include "sim/KvSimProcess.h"
#include "sim/ScriptModel.h"
#include "sim/SimDevice.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The program's end of a simulated line.
std::unique_ptr<SerialDevice> OpenProgramSide(const std::string& path) {
    int error = 0;
    auto device = OpenSerialDevice(path, error);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
    // compile only in a function returning void.
    EXPECT_EQ(error, 0) << path;
    EXPECT_EQ(device->SetControlBlock({}), 0);
    return device;
}

// Runs one request and its answer: the write is waited for before the read starts, and the read
// ends at expect bytes, at too long a gap or at the time limit. The result is cut to the bytes
// that arrived, so a caller sees a timeout as a short or empty string.
std::string Exchange(SerialDevice& device, const std::string& request, std::size_t expect,
                     std::uint32_t intervalMs, std::uint32_t totalMs) {
    device.Wait(*device.StartWrite(request.data(), request.size()));
    device.SetTimeouts({intervalMs, 0, totalMs, 0, 0});
    std::string reply(expect, '\0');
    const auto got = device.Wait(*device.StartRead(reply.data(), expect));
    reply.resize(got);
    return reply;
}

TEST(ScriptModel, ParsesTextsAndBytes) {
    // Comment and blank lines give no rule, so these four lines make two. The second reply mixes
    // both notations: 06, then x, 7F, a quote and a backslash, five bytes in all.
    kvsim::ScriptModel model("# a comment\n"
                             "\"AT\\r\" => \"OK\\r\\n\"\n"
                             "05 32 30 => 06 \"x\\x7F\\\"\\\\\"\n"
                             "\n");
    ASSERT_EQ(model.Rules().size(), 2u);
    EXPECT_EQ(model.Rules()[0].Pattern, "AT\r");
    EXPECT_EQ(model.Rules()[0].Reply, "OK\r\n");
    EXPECT_EQ(model.Rules()[1].Pattern, "\x05\x32\x30");
    EXPECT_EQ(model.Rules()[1].Reply, "\x06x\x7F\"\\");
}

TEST(ScriptModel, MalformedRulesNameTheirLine) {
    // Each script has one flaw: no arrow, a missing closing quote, a single hex digit, an empty
    // pattern, an unknown escape, a digit that is not hexadecimal. The comment line put before it
    // makes the expected number 2, so skipped lines must be counted too.
    for (const char* script :
         {"\"AT\" OK", "\"AT => \"OK\"", "5 => 06", "\"\" => 06", "\"\\q\" => 06", "0G => 01"}) {
        try {
            kvsim::ScriptModel model(std::string("# first\n") + script);
            ADD_FAILURE() << script;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "script line 2: expected pattern => reply") << script;
        }
    }
}

TEST(ScriptModel, AnswersTheEarliestMatchAcrossPieces) {
    kvsim::ScriptModel model("\"AT\\r\" => \"OK\"\n\"ATI\\r\" => \"V1\"\n\"PING\" => \"PONG\"\n");
    EXPECT_EQ(model.Receive("xxA"), "");
    EXPECT_EQ(model.Receive("TI\r"), "V1");
    EXPECT_EQ(model.Receive("AT\rPING"), "OKPONG");
    EXPECT_EQ(model.Receive("PIN"), "");
    EXPECT_EQ(model.Receive("G"), "PONG");
}

TEST(SimDevice, InjectsFaultsIntoReplies) {
    kvsim::SimPort port;
    kvsim::SimDevice sim(port, std::make_unique<kvsim::ScriptModel>("\"?\" => \"ANSWER\"\n"));
    auto device = OpenProgramSide(port.Path());

    // The corrupted case expects the last byte changed: 'R' is 0x52, and 0x52 ^ 0x55 is 0x07. The
    // split case gets two bytes and then a pause of 300 ms, far over the 50 ms gap at which the
    // read gives up.
    const struct {
        const char* Name;
        kvsim::Faults Faults;
        std::string Reply;
    } cases[] = {
        {"clean", {}, "ANSWER"},
        {"silent", {true, 0, 0, 0, 0, 0}, ""},
        {"dropped", {false, 1, 0, 0, 0, 0}, ""},
        {"corrupted", {false, 0, 1, 0, 0, 0}, std::string("ANSWE") + char('R' ^ 0x55)},
        {"late", {false, 0, 0, 300, 0, 0}, ""},
        {"split", {false, 0, 0, 0, 2, 300}, "AN"},
    };
    for (const auto& c : cases) {
        sim.SetFaults(c.Faults);
        // 50 ms between bytes and 150 ms in all: a late or split reply misses them.
        EXPECT_EQ(Exchange(*device, "?", 6, 50, 150), c.Reply) << c.Name;
        sim.SetFaults({});
        // The late reply comes some 300 ms after the request, when the read has already given up
        // at 150 ms. This wait lets it, or the rest of a split one, arrive so that the purge can
        // discard it; otherwise it would turn up in the next case's reply.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        device->Purge(PURGE_RXCLEAR);
    }
    EXPECT_EQ(Exchange(*device, "?", 6, 50, 150), "ANSWER") << "faults counted down";
}

// The program's end opened by hand, its line channel connected as the port component does: nothing reads
// what arrives until the test does.
struct HandHeldEnd {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    explicit HandHeldEnd(const std::string& path)
        : Fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)),
          Channel(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // std::string::copy writes no terminating null; the zeroed address and the limit of one
        // less than its size provide it.
        SerialLineChannelPath(path).copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::connect(Channel, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // The device tells its lines once it has taken the connection.
        pollfd told{Channel, POLLIN, 0};
        EXPECT_EQ(::poll(&told, 1, 20000), 1);
    }
    ~HandHeldEnd() {
        LetGo();
        ::close(Fd);
    }
    // Closes the channel but not the terminal, which is how the port learns that the program let
    // go while its bytes are still unread. The -1 makes a second call harmless, as the destructor
    // calls this again.
    void LetGo() {
        if (Channel >= 0)
            ::close(Channel);
        Channel = -1;
    }
    int Fd;
    int Channel;
};

// A clock that stands in for the line's time may move on only while nothing is on its way: not while the
// kernel still hands the program's bytes over, nor while the program has not read the device's answer.
TEST(SimDevice, TheLineSettlesOnlyOnceEveryByteWasReadAtItsEnd) {
    kvsim::SimPort port;
    kvsim::SimDevice sim(port, std::make_unique<kvsim::EchoModel>());
    HandHeldEnd program(port.Path());
    // Repeated because the moment in which the kernel holds the byte between the two ends is short
    // and a single round could miss it.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(::write(program.Fd, "p", 1), 1);
        // Holds however far the byte has got: waiting for the device, being answered, or already
        // back as an echo nobody has read.
        EXPECT_FALSE(kvsim::LinesSettled()) << "the program's byte on its way";
        ASSERT_TRUE(kvtest::Eventually([&] { return port.UnreadByProgram(); }, 20000));
        EXPECT_FALSE(kvsim::LinesSettled()) << "the echo not yet read";
        char echo = 0;
        ASSERT_EQ(::read(program.Fd, &echo, 1), 1);
        EXPECT_EQ(echo, 'p');
        // Polled rather than checked at once, since the device side may need a moment after the
        // read to come to rest.
        ASSERT_TRUE(kvtest::Eventually(kvsim::LinesSettled, 20000));
    }
    // Bytes left behind by a program that let go of the port hold nothing.
    ASSERT_EQ(::write(program.Fd, "q", 1), 1);
    ASSERT_TRUE(kvtest::Eventually([&] { return port.UnreadByProgram(); }, 20000));
    program.LetGo();
    EXPECT_TRUE(kvtest::Eventually(kvsim::LinesSettled, 20000));
}

TEST(SimDevice, PacesRepliesAtTheLineRate) {
    kvsim::SimPort port;
    port.SetPacing(true);
    kvsim::SimDevice sim(port, std::make_unique<kvsim::EchoModel>());
    auto device = OpenProgramSide(port.Path());
    SerialControlBlock block;
    block.BaudRate = 9600;
    ASSERT_EQ(device->SetControlBlock(block), 0);
    const std::string request(96, 'p'); // 96 characters of 10 bits: 100 ms at 9600 baud
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(*device, request, request.size(), 0, 2000), request);
    // The bound lies 10 ms under the computed 100 ms, and there is no tight upper one, so a busy
    // machine that runs slower does not fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
}

TEST(KvSim, ServesEchoOnThePathItPrints) {
    kvsim::KvSimProcess sim({"echo"});
    {
        // The inner scope closes the program's end before the simulator is told to stop.
        auto device = OpenProgramSide(sim.Path());
        EXPECT_EQ(Exchange(*device, "ping", 4, 0, 2000), "ping");
    }
    EXPECT_TRUE(sim.Stop());
}

TEST(KvSim, ServesAProgrammingInstrumentAndWritesItsFlash) {
    // A writable array, because mkstemp replaces the X's in place; it also creates and opens the
    // file, whose descriptor is closed at once as only the name is needed.
    char flash[] = "/tmp/kv-sim-flash-XXXXXX";
    ::close(::mkstemp(flash));
    {
        kvsim::KvSimProcess sim({"--flash", flash, "device", "block"});
        auto device = OpenProgramSide(sim.Path());
        SerialControlBlock block;
        block.BaudRate = 9600;
        ASSERT_EQ(device->SetControlBlock(block), 0);
        EXPECT_EQ(Exchange(*device, "\x05", 1, 0, 2000), "\x06");
        // The literals are split because a hex escape takes every hex digit that follows: "\x020"
        // would be the single byte 0x20. The expected answer is given its length of 5, since its
        // zero bytes would otherwise end the string after two characters.
        EXPECT_EQ(Exchange(*device,
                           "\x02"
                           "0\x03",
                           5, 0, 2000),
                  std::string("\x02"
                              "0\x00\x00\x03",
                              5));
        EXPECT_TRUE(sim.Stop()) << "no frame broke the protocol";
    }
    EXPECT_TRUE(std::filesystem::exists(flash));
    std::filesystem::remove(flash);
}

} // namespace
