/*
 * Turns a family name into a ready model. Two families have models of their own, and the rest
 * share BootRecordModel, told apart by the config filled in on the way. An unknown name or too few
 * kernels ends in std::invalid_argument. A new family needs both its name in the list and a branch
 * in MakeInstrument.
 */
#include "sim/InstrumentFamilies.h"

#include "sim/AckedBlockModel.h"
#include "sim/BootRecordModel.h"
#include "sim/KernelFrameModel.h"

#include <stdexcept>

namespace kvsim {

std::vector<std::string> InstrumentFamilies() {
    return {"records", "typed", "slow-typed", "restarting", "staged", "probed", "acked", "kernel"};
}

std::unique_ptr<InstrumentModel> MakeInstrument(const std::string& family,
                                                const std::vector<ByteString>& kernels,
                                                const std::string& processorName) {
    // Checks the count only when a branch asks for a kernel, so "kernel" works with an empty list.
    // With one kernel, "probed" passes kernel(0) and throws at kernel(1), giving 2 as the number
    // needed.
    auto kernel = [&](std::size_t n) {
        if (kernels.size() <= n)
            throw std::invalid_argument("the " + family + " instrument needs " + std::to_string(n + 1) +
                                        " kernel(s)");
        return kernels[n];
    };
    if (family == "kernel")
        return std::make_unique<KernelFrameModel>(KernelFrameConfig{});
    if (family == "acked")
        return std::make_unique<AckedBlockModel>(kernel(0));
    BootRecordConfig config;
    config.Kernel = kernel(0);
    if (family == "records" || family == "probed") {
        config.RecordSize = 32;
    } else if (family == "typed" || family == "restarting" || family == "staged") {
        config.RecordSize = 128;
        config.AnnounceAfterFailedWrite = family == "restarting";
        config.Staged = family == "staged";
    } else if (family == "slow-typed") {
        config.BootBaud = 4800;
        config.RecordBaud = 9600;
        config.RecordSize = 128;
    } else {
        throw std::invalid_argument("no instrument family " + family);
    }
    if (family == "probed") {
        config.ProbeKernel = kernel(1);
        config.ProcessorName = processorName;
    }
    return std::make_unique<BootRecordModel>(config);
}

} // namespace kvsim
