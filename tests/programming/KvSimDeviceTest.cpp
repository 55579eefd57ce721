// kv-sim serves an instrument in a process of its own: a run programs it through the serial map, and the
// flash it writes at its end holds the section.
#include "programming/EngineRig.h"

#include <gtest/gtest.h>

#include "sim/KvSimProcess.h"

#include <fstream>
#include <iterator>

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

    kvsim::KvSimProcess sim(
        {"--port", "COM90", "--kernel", kernelPath, "--flash", flashPath, "device", "records"});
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

} // namespace
} // namespace kvtest
