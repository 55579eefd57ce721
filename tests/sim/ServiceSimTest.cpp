// kv-sim serving the Bluetooth modules and service-data instruments, with its silence and vanishing faults.
#include "platform/SerialPorts.h"
#include "sim/KvSimProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using kvsim::KvSimProcess;

// Sends the request to the device at Path and reads what comes back within the time.
std::string Exchange(const std::string& Path, const std::string& request, std::size_t expect,
                     std::uint32_t totalMs = 2000) {
    int error = 0;
    auto device = OpenSerialDevice(Path, error);
    EXPECT_EQ(error, 0) << Path;
    if (!device)
        return "";
    device->SetControlBlock({});
    // The write is waited for before the read starts, so the read time is not spent on sending.
    device->Wait(*device->StartWrite(request.data(), request.size()));
    device->SetTimeouts({0, 0, totalMs, 0, 0});
    std::string reply(expect, '\0');
    // Wait gives the number of bytes that came, so a device that stays quiet yields an empty
    // string and not a run of zeros.
    reply.resize(device->Wait(*device->StartRead(reply.data(), expect)));
    return reply;
}

TEST(KvSimServices, ModulesAndInstrumentsAnswer) {
    struct Case {
        std::vector<std::string> Args;
        std::string Request;
        std::string Reply;
    };
    const std::string escape = "!<PVRU>!\r";
    // Strings with a zero byte give their length, or they would end there. Literals are split
    // after a hex escape because "\x0520" would read as one escape. The zaq checksum is the low
    // byte of the sum 107 hex, hence "07".
    const Case cases[] = {
        {{"module", "free2move"}, std::string("\x01\x04\xFF\x00\x55\xAA", 6), std::string("\x01\x01\x00", 3)},
        {{"module", "ezurio"}, escape + escape + escape, "\r\nOK\r\n"},
        {{"instrument", "zaq"},
         "\x05"
         "20\x02"
         "254\x03"
         "07\x04",
         "\x06"
         "20\x02"
         "254050614123456\x03"},
        {{"instrument", "kh9400"},
         "\x03\x02\x02",
         "\x03\x02"
         "123456789012"},
        {{"instrument", "pf9700"}, "\x02RS00\x03", "\x02RS123456789012"},
    };
    for (const Case& c : cases) {
        KvSimProcess sim(c.Args);
        // Reads no more than the expected length, so what follows it, such as the checksum and EOT
        // of the zaq reply, is not compared.
        EXPECT_EQ(Exchange(sim.Path(), c.Request, c.Reply.size()), c.Reply) << c.Args[1];
    }
}

TEST(KvSimServices, SilentAndVanishingDevices) {
    // A frame with a wrong checksum would still draw a NAK from this instrument, so a single byte
    // within 300 ms is enough to fail the test.
    KvSimProcess silent({"--silent", "instrument", "kxw"});
    EXPECT_EQ(Exchange(silent.Path(),
                       "\x05"
                       "10\x02"
                       "152\x03"
                       "FF\x04",
                       1, 300),
              "");

    // Gone 100 ms after it started; a busy machine may take a while to let it go.
    KvSimProcess vanishing({"--vanish-after", "100", "module", "free2move"});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int error = 0;
        // Either a missing device or an error code counts as gone; a successful open is closed
        // again before the next try.
        gone = !OpenSerialDevice(vanishing.Path(), error) || error != 0;
    }
    EXPECT_TRUE(gone);
}

TEST(KvSimServices, UnknownNamesAreRefused) {
    const std::string program = std::string(KV_BINARY_DIR) + "/bin/kv-sim";
    for (const char* name : {"module", "instrument"}) {
        const std::string command = program + " " + name + " nothing >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code. A program that cannot be found
        // makes the shell exit with 127, so it does not pass for a refusal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << name;
    }
}

} // namespace
