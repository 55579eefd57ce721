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
        for (const auto& [name, bytes] :
             {std::pair{"kernel.bin", RecordKernel()}, std::pair{"ZELBK380.dll", RecordKernel()},
              std::pair{"probe.bin", ProbeKernel()}})
            std::ofstream(Path(name), std::ios::binary) << bytes;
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
    static const KernelFiles files;
    return files.Root();
}

} // namespace kvsimtime
