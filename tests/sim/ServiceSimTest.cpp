// kv-sim serving the Bluetooth modules and service-data instruments, with its silence and vanishing faults.
#include "platform/SerialPorts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// kv-sim with the given arguments; the path it prints is the device to open.
class KvSimProcess {
public:
    explicit KvSimProcess(std::vector<std::string> args) {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = std::string(KV_BINARY_DIR) + "/bin/kv-sim";
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&FPid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            Path += c;
        ::close(out[0]);
    }
    ~KvSimProcess() {
        ::kill(FPid, SIGTERM);
        int status = 0;
        ::waitpid(FPid, &status, 0);
    }

    // Sends the request and reads what comes back within the time.
    std::string Exchange(const std::string& request, std::size_t expect, std::uint32_t totalMs = 2000) {
        int error = 0;
        auto device = OpenSerialDevice(Path, error);
        EXPECT_EQ(error, 0) << Path;
        if (!device)
            return "";
        device->SetControlBlock({});
        device->Wait(*device->StartWrite(request.data(), request.size()));
        device->SetTimeouts({0, 0, totalMs, 0, 0});
        std::string reply(expect, '\0');
        reply.resize(device->Wait(*device->StartRead(reply.data(), expect)));
        return reply;
    }

    std::string Path;

private:
    pid_t FPid = 0;
};

TEST(KvSimServices, ModulesAndInstrumentsAnswer) {
    struct Case {
        std::vector<std::string> Args;
        std::string Request;
        std::string Reply;
    };
    const std::string escape = "!<PVRU>!\r";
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
        EXPECT_EQ(sim.Exchange(c.Request, c.Reply.size()), c.Reply) << c.Args[1];
    }
}

TEST(KvSimServices, SilentAndVanishingDevices) {
    KvSimProcess silent({"--silent", "instrument", "kxw"});
    EXPECT_EQ(silent.Exchange("\x05"
                              "10\x02"
                              "152\x03"
                              "FF\x04",
                              1, 300),
              "");

    KvSimProcess vanishing({"--vanish-after", "100", "module", "free2move"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int error = 0;
    auto device = OpenSerialDevice(vanishing.Path, error);
    EXPECT_TRUE(!device || error != 0);
}

TEST(KvSimServices, UnknownNamesAreRefused) {
    const std::string program = std::string(KV_BINARY_DIR) + "/bin/kv-sim";
    for (const char* name : {"module", "instrument"}) {
        const std::string command = program + " " + name + " nothing >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << name;
    }
}

} // namespace
