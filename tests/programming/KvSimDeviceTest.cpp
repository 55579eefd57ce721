// kv-sim serves an instrument in a process of its own: a run programs it through the serial map, and the
// flash it writes at its end holds the section.
#include "programming/EngineRig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kvtest {
namespace {

TEST(KvSimDevice, AnInstrumentInItsOwnProcessIsProgrammed) {
    EngineRig rig;
    const Bytes kernel = SeededBytes(64, 3);
    rig.AddKernel("ZELBK380.dll", kernel);
    rig.UseFirmware({{"ZAQ-270", SeededBytes(900, 4)}});
    rig.OpenKernel("ZELBK380.dll");
    TempDir folder;
    const std::string kernelPath = rig.Host.KernelFolder + "/ZELBK380.dll";
    const std::string flashPath = folder.Path("flash.bin");

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = std::string(KV_BINARY_DIR) + "/bin/kv-sim";
    std::vector<std::string> args{program,   "--port",  "COM90",  "--kernel", kernelPath,
                                  "--flash", flashPath, "device", "records"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') {
    }
    ::close(out[0]);

    rig.Host.Comm->SetPort("COM90");
    const RunOutcome outcome = rig.Run();
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(outcome.Succeeded) << (outcome.Error ? *outcome.Error : "");
    std::ifstream in(flashPath, std::ios::binary);
    const Bytes flash{std::istreambuf_iterator<char>(in), {}};
    const Bytes& data = rig.SectionData(0);
    ASSERT_GE(flash.size(), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), flash.begin()));
}

} // namespace
} // namespace kvtest
