// The runs whose answers carry no frame number, each against its simulated instrument: what the flash must
// hold after success, and how to run it. Shared by the tests of faulty links.
#pragma once

#include "programming/Families.h"
#include "programming/InstrumentRuns.h"

#include <functional>
#include <memory>
#include <string>

namespace kvtest {

// A block image with a few blocks of data: the rest is erased flash and not sent.
inline Bytes FewBlocksImage(int blocks, std::uint32_t seed) {
    Bytes image = SeededBytes(512 * 1024, seed);
    std::fill(image.begin() + blocks * 1024, image.end(), 0xFF);
    return image;
}

// One device family's run: its instrument, what the flash must hold after success, and its routine when it
// is not the whole run.
struct Subject {
    std::unique_ptr<FamilyRun> Family; // the boot-mode families bring their own rig
    std::unique_ptr<EngineRig> OwnRig;
    kvsim::InstrumentModel* Model = nullptr;
    std::function<bool()> Written;
    std::function<bool(ProgrammingProcedure&)> Routine;
    EngineRig& Rig() { return Family ? Family->Rig : *OwnRig; }
};

// A block image, the kernel section and another block image.
inline Subject JX4600(int firstBlocks = 3) {
    Subject s;
    s.OwnRig = std::make_unique<EngineRig>();
    EngineRig& rig = *s.OwnRig;
    auto& device = rig.Serve(std::make_unique<kvsim::FirmwareInstrument>());
    rig.UseFirmware({{"JX-4600", FewBlocksImage(firstBlocks, 1)},
                     {"kernel", SeededBytes(1500, 2)},
                     {"unused", SeededBytes(10, 3)},
                     {"second", FewBlocksImage(2, 4)}});
    s.Model = &device;
    s.Written = [&device, &rig] {
        const auto images = device.Images();
        return images.size() == 2 && images[0] == rig.SectionData(0) && images[1] == rig.SectionData(3) &&
               device.Memory(0, 1500) == rig.SectionData(1);
    };
    return s;
}

// One block image, the run's only section.
inline Subject BlockImage(int blocks = 4) {
    Subject s;
    s.OwnRig = std::make_unique<EngineRig>();
    EngineRig& rig = *s.OwnRig;
    auto& device = rig.Serve(std::make_unique<kvsim::FirmwareInstrument>());
    rig.UseFirmware({{"3860", FewBlocksImage(blocks, 5)}});
    s.Model = &device;
    s.Written = [&device, &rig] {
        const auto images = device.Images();
        return images.size() == 1 && images[0] == rig.SectionData(0);
    };
    return s;
}

// A region of a section, through the block protocol of a device that answers the enquiry.
inline Subject RegionBlocks(int blocks) {
    Subject s;
    s.OwnRig = std::make_unique<EngineRig>();
    EngineRig& rig = *s.OwnRig;
    auto& device = rig.Serve(std::make_unique<kvsim::FirmwareInstrument>());
    const std::uint32_t start = 2048, end = start + std::uint32_t(blocks) * 1024;
    const Bytes section = RegionSection(7, start, end, end + 100, end + 200);
    rig.UseFirmware({{"ZAVNE9400", section, "01.000", 'A'}});
    s.Model = &device;
    s.Written = [&device, section, start, end] {
        Bytes expected(kvsim::FirmwareInstrument::ImageSize, 0xFF);
        std::copy(section.begin() + start, section.begin() + end, expected.begin());
        const auto images = device.Images();
        return images.size() == 1 && images[0] == expected;
    };
    s.Routine = [](ProgrammingProcedure& p) {
        return p.ProgramRegion(true, 0, 1);
    };
    return s;
}

inline Subject FromInstrumentRuns(const std::string& name) {
    Subject s;
    s.OwnRig = std::make_unique<EngineRig>();
    for (const InstrumentRun& run : InstrumentFamilies())
        if (run.Name == name) {
            kvsim::InstrumentModel& model = run.Prepare(*s.OwnRig, 'B');
            s.Model = &model;
            s.Written = [written = run.Written, &model, rig = s.OwnRig.get()] {
                return written(model, *rig);
            };
            s.Routine = run.Routine;
        }
    return s;
}

inline Subject FromFamilies(const std::string& name) {
    Subject s;
    s.Family = MakeFamily(name, 400);
    FamilyRun* family = s.Family.get();
    s.Written = [family] {
        return family->FlashHoldsExpected();
    };
    return s;
}

} // namespace kvtest
