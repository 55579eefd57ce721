/*
 * Makes two byte strings from fixed seeds and, on the first request for the folder's path, writes
 * them there as files. Files and accessors share the same static strings, so their bytes agree.
 */
#include "simtime/KernelFolder.h"

#include "programming/FirmwareFixture.h"
#include "support/TempDir.h"

#include <fstream>

namespace kvsimtime {

namespace {

std::string Text(const kvtest::Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

class KernelFiles : public kvtest::TempDir {
public:
    KernelFiles() {
        for (const char* name : {"kernel.bin", "ZELBK380.dll", "WOTNK380.dll"})
            std::ofstream(Path(name), std::ios::binary) << RecordKernel();
        std::ofstream(Path("probe.bin"), std::ios::binary) << ProbeKernel();
    }
};

} // namespace

const std::string& RecordKernel() {
    static const std::string kernel = Text(kvtest::SeededBytes(12, 99));
    return kernel;
}

const std::string& ProbeKernel() {
    static const std::string kernel = Text(kvtest::SeededBytes(10, 98));
    return kernel;
}

const std::string& KernelFolder() {
    // The constructor finishes both kernel strings first, so they are destroyed after this object.
    static const KernelFiles files;
    return files.Root();
}

} // namespace kvsimtime
