#include "programming/Families.h"

#include "sim/AckedBlockModel.h"
#include "sim/BootRecordModel.h"
#include "sim/KernelFrameModel.h"

#include <stdexcept>

namespace kvtest {

namespace {

template <typename Model>
class ModelRun : public FamilyRun {
public:
    template <typename Config>
    explicit ModelRun(Config config) : FModel(Rig.Serve(std::make_unique<Model>(std::move(config)))) {}
    Bytes Flash() const override { return FModel.Flash(); }
    const Bytes& Expected() const override { return Rig.SectionData(0); }
    void SetInstrumentFaults(const kvsim::InstrumentFaults& faults) override { FModel.SetFaults(faults); }
    std::vector<std::string> ModelErrors() const override { return FModel.Errors(); }
    int FramesHeard() const override { return FModel.Frames(); }

private:
    Model& FModel;
};

kvsim::BootRecordConfig RecordConfig(std::uint32_t bootBaud, std::uint32_t recordBaud, std::size_t size,
                                     const Bytes& kernel) {
    kvsim::BootRecordConfig config;
    config.BootBaud = bootBaud;
    config.RecordBaud = recordBaud;
    config.RecordSize = size;
    config.Kernel = kernel;
    return config;
}

} // namespace

std::vector<std::string> FamilyNames() {
    return {"records", "typed", "slow-typed", "restarting", "staged", "acked", "probed", "kernel"};
}

std::unique_ptr<FamilyRun> MakeFamily(const std::string& name, std::size_t sectionSize, std::uint32_t seed) {
    const Bytes kernel = SeededBytes(64, seed + 1000);
    const Bytes data = SeededBytes(sectionSize, seed);
    std::unique_ptr<FamilyRun> run;
    const char* code = nullptr;
    const char* kernelName = "kernel.dll";
    if (name == "records" || name == "typed" || name == "slow-typed" || name == "restarting" ||
        name == "staged") {
        const bool slow = name == "slow-typed";
        kvsim::BootRecordConfig config =
            RecordConfig(slow ? 4800 : 9600, slow ? 9600 : 38400, name == "records" ? 32 : 128, kernel);
        config.AnnounceAfterFailedWrite = name == "restarting";
        config.Staged = name == "staged";
        run = std::make_unique<ModelRun<kvsim::BootRecordModel>>(config);
        code = name == "records"      ? "ZAQ-270"
               : name == "typed"      ? "YQ-2189-02"
               : slow                 ? "KOJV"
               : name == "restarting" ? "WUNT-380"
                                      : "ZAVNE";
    } else if (name == "probed") {
        kvsim::BootRecordConfig config = RecordConfig(9600, 38400, 32, kernel);
        config.ProbeKernel = SeededBytes(40, seed + 2000);
        config.ProcessorName = "3337";
        run = std::make_unique<ModelRun<kvsim::BootRecordModel>>(config);
        run->Rig.AddKernel("ZELBK380.dll", kernel);
        run->Rig.AddKernel("ZLB58_46.dll", config.ProbeKernel);
        kernelName = "ZLB58_46.dll";
        code = "KXW_160";
    } else if (name == "acked") {
        run = std::make_unique<ModelRun<kvsim::AckedBlockModel>>(kernel);
        code = "9400";
    } else if (name == "kernel") {
        run = std::make_unique<ModelRun<kvsim::KernelFrameModel>>(kvsim::KernelFrameConfig{});
        code = "Compact-Flash";
        kernelName = nullptr;
    } else {
        throw std::invalid_argument("no family " + name);
    }
    std::vector<FirmwareSection> sections{{code, data}};
    if (name == "probed")
        sections.push_back({"second", SeededBytes(100, seed + 1)});
    run->Rig.UseFirmware(sections);
    if (kernelName) {
        if (name != "probed")
            run->Rig.AddKernel(kernelName, kernel);
        run->Rig.OpenKernel(kernelName);
    }
    return run;
}

} // namespace kvtest
