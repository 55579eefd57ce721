// One programming run per family of the block, region, logo, memory and gas-bench protocols, each against its
// instrument: what the firmware file holds, which instrument plays the device, and whether the instrument's
// flash now holds the file. Shared by the abort tests and the fault campaigns. The file's section 0 has the
// header type asked for, the sections after it alternate the two types.
#pragma once

#include "programming/EngineRig.h"
#include "sim/FirmwareInstrument.h"
#include "sim/GasBenchInstrument.h"
#include "sim/MemoryInstrument.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

struct InstrumentRun {
    std::string Name;
    std::function<kvsim::InstrumentModel&(EngineRig&, char sectionType)> Prepare;
    // The instrument's flash equals what the file says it should hold.
    std::function<bool(const kvsim::InstrumentModel&, const EngineRig&)> Written;
    // The longest single read the family's routine blocks in.
    int ReadBoundMs;
    // The routine when it is not the whole run.
    std::function<bool(ProgrammingProcedure&)> Routine = nullptr;
};

inline std::vector<FirmwareSection> AlternatingTypes(char sectionType,
                                                     std::vector<FirmwareSection> sections) {
    for (std::size_t n = 0; n < sections.size(); ++n)
        sections[n].Type = n % 2 == 0 ? sectionType : sectionType == 'A' ? 'B' : 'A';
    return sections;
}

inline std::vector<InstrumentRun> InstrumentFamilies() {
    using namespace kvsim;
    std::vector<InstrumentRun> families;
    families.push_back({"Block",
                        [](EngineRig& rig, char type) -> kvsim::InstrumentModel& {
                            rig.UseFirmware(AlternatingTypes(type, {{"3860", ErasedBlocksImage(31)}}));
                            return rig.Serve(std::make_unique<FirmwareInstrument>());
                        },
                        [](const InstrumentModel& device, const EngineRig& rig) {
                            const auto images = static_cast<const FirmwareInstrument&>(device).Images();
                            return images.size() == 1 && images[0] == rig.SectionData(0);
                        },
                        400});
    families.push_back(
        {"Logo",
         [](EngineRig& rig, char type) -> kvsim::InstrumentModel& {
             rig.UseFirmware(AlternatingTypes(type, {{"JX-4600-LOGO", SeededBytes(10, 1)}}));
             return rig.Serve(std::make_unique<FirmwareInstrument>(FirmwareOptions{.AnswersEnquiry = false}));
         },
         [](const InstrumentModel& device, const EngineRig&) {
             // No logo open: the empty record.
             const Bytes memory = static_cast<const FirmwareInstrument&>(device).Memory(0x3E00000, 32);
             return Slice(memory, 0, 28) ==
                    Bytes(reinterpret_cast<const std::uint8_t*>("Dati supplement.            "),
                          reinterpret_cast<const std::uint8_t*>("Dati supplement.            ") + 28);
         },
         100});
    families.push_back(
        {"KernelRegion",
         [](EngineRig& rig, char type) -> kvsim::InstrumentModel& {
             Bytes section = SeededBytes(12000, 32);
             const std::uint32_t offsets[] = {2048, 2048 + 6000, 2048 + 9000};
             for (int k = 0; k < 3; ++k)
                 for (int i = 0; i < 4; ++i)
                     section[std::size_t(76 + 16 * k + i)] = std::uint8_t(offsets[k] >> (24 - 8 * i));
             rig.UseFirmware(
                 AlternatingTypes(type, {{"ZAVNE9400", section}, {"next", SeededBytes(200, 33)}}));
             return rig.Serve(std::make_unique<FirmwareInstrument>(
                 FirmwareOptions{.Rate = 115200, .AnswersEnquiry = false, .AnswersKernelSync = true}));
         },
         [](const InstrumentModel& device, const EngineRig& rig) {
             const auto& firmware = static_cast<const FirmwareInstrument&>(device);
             return firmware.Memory(0, 3000) == Slice(rig.SectionData(0), 2048 + 6000, 3000) &&
                    firmware.EndCommands() >= 1; // an end command whose answer was lost comes again
         },
         100,
         [](ProgrammingProcedure& p) {
             return p.ProgramRegion(true, 0, 13);
         }});
    families.push_back({"Memory",
                        [](EngineRig& rig, char type) -> kvsim::InstrumentModel& {
                            rig.UseFirmware(AlternatingTypes(type, {{"vuxlEMA-640", SeededBytes(3000, 34)}}));
                            return rig.Serve(std::make_unique<MemoryInstrument>(MemoryOptions{}));
                        },
                        [](const InstrumentModel& device, const EngineRig& rig) {
                            const auto& memory = static_cast<const MemoryInstrument&>(device);
                            return memory.Ended() && Slice(memory.Flash(), 0, 3000) == rig.SectionData(0);
                        },
                        2000});
    families.push_back(
        {"GasBench",
         [](EngineRig& rig, char type) -> kvsim::InstrumentModel& {
             rig.AddKernel("WOTNK380.dll", SeededBytes(40, 35));
             rig.OpenKernel("WOTNK380.dll");
             rig.UseFirmware(
                 AlternatingTypes(type, {{"ZAQ_270", SeededBytes(640, 36)}, {"I", SeededBytes(300, 37)}}));
             // A short-layout bench, never asked its name, gives none: when its layout
             // answer is lost on the line and the section for benches that name
             // themselves goes in, the identification that follows fails.
             return rig.Serve(
                 std::make_unique<GasBenchInstrument>(GasBenchOptions{.KernelAnswer = 'S', .Kind = 0}));
         },
         [](const InstrumentModel& device, const EngineRig& rig) {
             const auto& bench = static_cast<const GasBenchInstrument&>(device);
             return bench.EndRecordSeen() && Slice(bench.RecordData(), 0, 640) == rig.SectionData(0);
         },
         100});
    return families;
}

} // namespace kvtest
