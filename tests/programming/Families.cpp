/*
 * Builds a ready-to-run rig for a named device family. MakeFamily creates the instrument model,
 * looks up the family's device code and kernel file, and loads matching firmware and kernels into
 * the rig. The caller then runs the rig and compares the model's flash with section 0 through the
 * FamilyRun interface.
 */
#include "programming/Families.h"

#include "sim/InstrumentFamilies.h"

#include <stdexcept>

namespace kvtest {

namespace {

class InstrumentRun : public FamilyRun {
public:
    // Rig belongs to the base class and is therefore constructed before FModel, which lets this
    // initialiser call Serve on it.
    explicit InstrumentRun(std::unique_ptr<kvsim::InstrumentModel> model)
        : FModel(Rig.Serve(std::move(model))) {}
    Bytes Flash() const override { return FModel.Flash(); }
    const Bytes& Expected() const override { return Rig.SectionData(0); }
    void SetInstrumentFaults(const kvsim::InstrumentFaults& faults) override { FModel.SetFaults(faults); }
    std::vector<std::string> ModelErrors() const override { return FModel.Errors(); }
    int FramesHeard() const override { return FModel.Frames(); }

private:
    // Refers to the model that Rig owns, so serving another model on the same rig would leave it
    // dangling.
    kvsim::InstrumentModel& FModel;
};

struct FamilyFile {
    const char* Code;
    const char* Kernel; // nil: none
};

FamilyFile FileOf(const std::string& family) {
    static const std::pair<const char*, FamilyFile> files[] = {
        {"records", {"ZAQ-270", "ZELBK380.dll"}}, {"typed", {"YQ-2189-02", "ZELB5183.dll"}},
        {"slow-typed", {"KOJV", "ZLB5183B.dll"}}, {"restarting", {"WUNT-380", "ZLB71538.DLL"}},
        {"staged", {"ZAVNE", "ZLB71538.DLL"}},    {"probed", {"KXW_160", "ZLB58_46.dll"}},
        {"acked", {"9400", "ZELB9400.dll"}},      {"kernel", {"Compact-Flash", nullptr}},
    };
    for (const auto& [name, file] : files)
        if (family == name)
            return file;
    // An unknown name stops the test here instead of running with a wrong device code.
    throw std::invalid_argument("no family " + family);
}

} // namespace

std::vector<std::string> FamilyNames() {
    return kvsim::InstrumentFamilies();
}

std::unique_ptr<FamilyRun> MakeFamily(const std::string& name, std::size_t sectionSize, std::uint32_t seed,
                                      char sectionType) {
    // The offsets keep the contents apart: seed 1 gives the section data from 1, the kernel from
    // 1001 and the probe from 2001.
    const Bytes kernel = SeededBytes(64, seed + 1000);
    const Bytes probe = SeededBytes(40, seed + 2000);
    auto run = std::make_unique<InstrumentRun>(kvsim::MakeInstrument(name, {kernel, probe}));
    const FamilyFile file = FileOf(name);
    std::vector<FirmwareSection> sections{{file.Code, SeededBytes(sectionSize, seed), "01.000", sectionType}};
    if (name == "probed") {
        // The processor the probe names takes section 0 through this kernel.
        sections.push_back({"second", SeededBytes(100, seed + 1), "01.000", sectionType});
        run->Rig.AddKernel("ZELBK380.dll", kernel);
        // For this family the file named in the table holds the probe. It is the one opened below,
        // while the kernel is just placed in the folder.
        run->Rig.AddKernel(file.Kernel, probe);
    } else if (file.Kernel) {
        run->Rig.AddKernel(file.Kernel, kernel);
    }
    run->Rig.UseFirmware(sections);
    if (file.Kernel)
        run->Rig.OpenKernel(file.Kernel);
    return run;
}

} // namespace kvtest
