// kv-sim serves an instrument in a process of its own: a run programs it through the serial map, and the
// flash it writes at its end holds the section.
#include "programming/EngineRig.h"

#include <gtest/gtest.h>

#include "sim/KvSimProcess.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kvtest {
namespace {

struct SimCase {
    const char* Name;
    const char* Family;
    const char* Code;
    const char* Kernel;
    std::vector<std::string> Faults;
};

void PrintTo(const SimCase& c, std::ostream* out) {
    *out << c.Name;
}

class KvSimDevice : public ::testing::TestWithParam<SimCase> {};

TEST_P(KvSimDevice, AnInstrumentInItsOwnProcessIsProgrammed) {
    const SimCase& c = GetParam();
    EngineRig rig;
    const Bytes kernel = SeededBytes(64, 3);
    rig.AddKernel(c.Kernel, kernel);
    rig.UseFirmware({{c.Code, SeededBytes(900, 4)}});
    rig.OpenKernel(c.Kernel);
    TempDir folder;
    const std::string kernelPath = rig.Host.KernelFolder + "/" + c.Kernel;
    const std::string flashPath = folder.Path("flash.bin");

    std::vector<std::string> args{"--port", "COM90", "--kernel", kernelPath, "--flash", flashPath};
    args.insert(args.end(), c.Faults.begin(), c.Faults.end());
    args.insert(args.end(), {"device", c.Family});
    kvsim::KvSimProcess sim(args);
    rig.Host.Comm->SetPort("COM90");
    const RunOutcome outcome = rig.Run();
    EXPECT_TRUE(sim.Stop());
    EXPECT_TRUE(outcome.Succeeded) << (outcome.Error ? *outcome.Error : "");
    std::ifstream in(flashPath, std::ios::binary);
    const Bytes flash{std::istreambuf_iterator<char>(in), {}};
    const Bytes& data = rig.SectionData(0);
    ASSERT_GE(flash.size(), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), flash.begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Families, KvSimDevice,
    ::testing::Values(SimCase{"Records", "records", "ZAQ-270", "ZELBK380.dll", {}},
                      // The third record written and both its answers lost: the staged kernel starts over.
                      SimCase{
                          "StagedAnswersLost", "staged", "ZAVNE", "ZLB71538.DLL", {"--answers-lost-at", "3"}},
                      // Line noise beside answers, in both forms of "device": the staged kernel starts
                      // its records over after it.
                      SimCase{"StagedLineNoise",
                              "staged",
                              "ZAVNE",
                              "ZLB71538.DLL",
                              {"--stray-before", "2", "--stray-after", "5", "--stray-byte", "0x00"}},
                      SimCase{"MemoryLineNoise",
                              "memory",
                              "vuxlEMA-640",
                              "ZELBK380.dll",
                              {"--stray-before", "1", "--stray-after", "0", "--stray-byte", "0xFE"}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace kvtest
