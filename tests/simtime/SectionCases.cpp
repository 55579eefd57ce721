// The routines that write several sections, each through the run's own entry: every section a block image,
// block images around a kernel section, a prompted region followed by the whole section through the kernel,
// and the card section after the device prompt.
#include "programming/FirmwareFixture.h"
#include "simtime/BlockFirmwareDevice.h"
#include "simtime/CaseImages.h"
#include "simtime/CaseWaits.h"
#include "simtime/FirmwareStages.h"
#include "simtime/KernelFrameDevice.h"
#include "simtime/RoutineCases.h"

namespace kvsimtime {

namespace {

constexpr std::uint32_t TrailerAddress = 0x003F9C00;
// A whole routine takes several times a section's time: a sparser slice.
constexpr std::int64_t SectionCheckStride = 59999;

// A block image whose first blocks hold data of its own, the rest erased (not sent).
kvtest::Bytes SeededBlockImage(std::size_t blocks, std::uint32_t seed) {
    kvtest::Bytes image = kvtest::SeededBytes(blocks * 1024, seed);
    image.resize(BlockImageSize, 0xFF);
    return image;
}

// The run as the main window starts it, by the file's device code.
bool RunAsStarted(ProgrammingProcedure& procedure) {
    procedure.Execute();
    return procedure.Succeeded;
}

// Blocks at 57600, whatever the device code's default item.
HostSetup AtItem3(HostSetup sections) {
    return [sections = std::move(sections)](kvtest::TestHost& host) {
        sections(host);
        host.BaudItem = 3;
    };
}

// Every section a block image, each with its own handshake: a device that runs each new image, which then
// takes the next.
RoutineCase AllSectionsCase() {
    const std::vector<kvtest::FirmwareSection> sections{{"3860", SeededBlockImage(2, 51)},
                                                        {"3860", SeededBlockImage(3, 52)},
                                                        {"3860", SeededBlockImage(2, 53)}};
    RoutineCase routine = BlockCase("AllSections", BlockGrid);
    routine.MakeInstrument = [sections](const FaultSet& faults) {
        std::vector<std::unique_ptr<SimInstrument>> parts;
        for (const kvtest::FirmwareSection& section : sections)
            parts.push_back(std::make_unique<BlockFirmwareDevice>(section.Data, FaultSet{}));
        return std::make_unique<FirmwareStages>(std::move(parts), faults);
    };
    routine.Setup = AtItem3(HoldSections(sections, "3860"));
    routine.Run = RunAsStarted;
    return routine;
}

// Section 0 in blocks, section 1 through the kernel the new image runs, section 3 in blocks again.
RoutineCase BlocksAroundKernelCase() {
    const std::vector<kvtest::FirmwareSection> sections{{"JX-4600", SeededBlockImage(2, 54)},
                                                        {"JX-4600", kvtest::SeededBytes(2 * 1024 + 100, 55)},
                                                        {"JX-4600", kvtest::SeededBytes(100, 56)},
                                                        {"JX-4600", SeededBlockImage(2, 57)}};
    RoutineCase routine = BlockCase("BlocksAroundKernel", BlockKernelGrid);
    routine.StageWaits = {KernelWriteWaits};
    routine.MakeInstrument = [first = sections[0].Data, kernel = KernelSectionFlash(sections, 1),
                              last = sections[3].Data](const FaultSet& faults) {
        std::vector<std::unique_ptr<SimInstrument>> parts;
        parts.push_back(std::make_unique<BlockFirmwareDevice>(first, FaultSet{}));
        parts.push_back(std::make_unique<KernelFrameDevice>(kernel, 9600, FaultSet{}));
        parts.push_back(std::make_unique<BlockFirmwareDevice>(last, FaultSet{}));
        return std::make_unique<FirmwareStages>(std::move(parts), faults);
    };
    routine.Setup = AtItem3(HoldSections(sections, "JX-4600"));
    routine.Run = RunAsStarted;
    return routine;
}

// The prompted region in blocks (the region at 76 and 92 of the section's first kilobyte), then the whole
// section through the kernel the new image runs, at 57600 after its baud command.
RoutineCase BlockRegionThenSectionCase() {
    constexpr std::uint32_t Start = 1024, End = Start + 2 * 1024 + 300;
    const std::vector<kvtest::FirmwareSection> sections{
        {"JX4600", kvtest::RegionSection(58, Start, End, 0, End + 100)}};
    const auto& data = sections[0].Data;
    RoutineCase routine = BlockCase("RegionThenSection1", BlockKernelGrid);
    routine.StageWaits = {KernelWriteWaits};
    routine.MakeInstrument = [region = std::vector<std::uint8_t>(data.begin() + Start, data.begin() + End),
                              kernel = KernelSectionFlash(sections, 0)](const FaultSet& faults) {
        std::vector<std::unique_ptr<SimInstrument>> parts;
        parts.push_back(std::make_unique<BlockFirmwareDevice>(region, FaultSet{}));
        parts.push_back(std::make_unique<KernelFrameDevice>(kernel, 9600, FaultSet{}));
        return std::make_unique<FirmwareStages>(std::move(parts), faults);
    };
    routine.Setup = AtItem3(HoldSections(sections, "JX4600"));
    routine.Run = RunAsStarted;
    return routine;
}

// The prompted region through the kernel frames at 115200 (the region at 76 and 92, then the trailer with
// section 1's first bytes) into the flash, then the whole section onto the memory card, once the kernel has
// found it: no baud command, no erase. Writes that come after the region's end and before the card check
// are not the card's.
RoutineCase KernelRegionThenSectionCase(std::string name, const std::string& deviceCode) {
    constexpr std::uint32_t Start = 1024, End = Start + 1024 + 300;
    const std::vector<kvtest::FirmwareSection> sections{
        {deviceCode, kvtest::RegionSection(59, Start, End, 0, End + 100)},
        {deviceCode, kvtest::SeededBytes(200, 60)}};
    auto region = KernelBlocks(sections[0].Data, Start, End - Start, (End - Start) / 1024 + 1);
    std::vector<std::uint8_t>& trailer = region[TrailerAddress];
    trailer.assign(1024, 0x00);
    std::copy_n(sections[1].Data.begin(), 64, trailer.begin() + 960);
    RoutineCase routine = KernelCase(std::move(name), FastKernelGrid);
    routine.CheckStride = SectionCheckStride;
    routine.MakeInstrument = [region, section = KernelSectionFlash(sections, 0)](const FaultSet& faults) {
        std::vector<std::unique_ptr<SimInstrument>> parts;
        parts.push_back(std::make_unique<KernelFrameDevice>(region, 115200, FaultSet{}));
        parts.push_back(std::make_unique<KernelFrameDevice>(section, 115200, FaultSet{}, true));
        return std::make_unique<FirmwareStages>(std::move(parts), faults);
    };
    routine.Setup = HoldSections(sections, deviceCode);
    routine.Run = RunAsStarted;
    return routine;
}

// The card's section through the kernel, once the operator confirmed the device prompt.
RoutineCase CompactFlashCase() {
    const std::vector<kvtest::FirmwareSection> sections{
        {"Compact-Flash", kvtest::SeededBytes(3 * 1024 - 200, 61)}};
    RoutineCase routine = KernelCase("CompactFlash", KernelGrid);
    routine.CheckStride = SectionCheckStride;
    routine.MakeInstrument = [flash = KernelSectionFlash(sections, 0)](const FaultSet& faults) {
        return std::make_unique<KernelFrameDevice>(flash, 9600, faults);
    };
    routine.Setup = HoldSections(sections, "Compact-Flash");
    routine.Run = RunAsStarted;
    return routine;
}

} // namespace

std::vector<RoutineCase> SectionRoutineCases() {
    return {AllSectionsCase(),
            BlocksAroundKernelCase(),
            BlockRegionThenSectionCase(),
            KernelRegionThenSectionCase("RegionThenSection5", "JX3500"),
            KernelRegionThenSectionCase("RegionThenSection9", "ZAQ-5300"),
            CompactFlashCase()};
}

} // namespace kvsimtime
