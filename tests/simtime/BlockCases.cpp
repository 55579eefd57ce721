// The routines that end in a block image, each whole: the region in block mode, the probed writer's firmware
// branch, the dual protocol's block side with its kernel section, the block image or region followed by the
// kernel section and the staged boot records, and the cable's radio link.
#include "programming/FirmwareFixture.h"
#include "simtime/BlockFirmwareDevice.h"
#include "simtime/CaseImages.h"
#include "simtime/CaseWaits.h"
#include "simtime/FirmwareStages.h"
#include "simtime/KernelFolder.h"
#include "simtime/KernelFrameDevice.h"
#include "simtime/RecordKernelDevice.h"
#include "simtime/RoutineCases.h"

#include <algorithm>

namespace kvsimtime {

namespace {

constexpr std::size_t RecordSize = 128;
constexpr int ImageBlocks = 4;

// The records the staged loader's kernel writes from the last section: the bytes that follow it in the file,
// then erased flash.
std::vector<std::uint8_t> RecordFlash(const std::vector<kvtest::FirmwareSection>& sections) {
    const kvtest::Bytes file = kvtest::FirmwareBytes(sections);
    const std::size_t from = DataOffset(sections, sections.size() - 1);
    std::vector<std::uint8_t> flash((file.size() - from + RecordSize - 1) / RecordSize * RecordSize, 0xFF);
    std::copy(file.begin() + std::ptrdiff_t(from), file.end(), flash.begin());
    return flash;
}

RecordKernelConfig StagedLoader() {
    RecordKernelConfig config;
    config.RecordSize = RecordSize;
    config.Kernel = RecordKernel();
    config.ReportsFailedWrite = true;
    config.Staged = true;
    return config;
}

// The block grid, and for the radio's round trip (some 80 ms: a block's last burst, an answer's burst) just
// before the answer bound, the settle wait and the two together.
const FaultGrid CableGrid{
    8,
    {100, 170, 190, 870, 950, 1050, 1370, 1450, 1550, 2220, 2300, 2450, 2550, 3000, 3500, 6000, 10000},
    {100, 1200, 2600, 3500, 6000},
    false,
    true};

// A region of a section, named by the offsets at 76 and 92 of its first kilobyte, in blocks from block 0.
RoutineCase BlockRegionCase() {
    constexpr std::uint32_t Start = 1024, End = Start + 5 * 1024 + 300;
    const auto data = kvtest::RegionSection(31, Start, End, 0, End + 400);
    std::vector<std::uint8_t> image(data.begin() + Start, data.begin() + End);
    RoutineCase routine = BlockCase("BlockRegion", BlockGrid);
    routine.EndListenMs = BlockEndListenMs;
    routine.MakeInstrument = [image](const FaultSet& faults) {
        return std::make_unique<BlockFirmwareDevice>(image, faults);
    };
    routine.Setup = [setup = HoldSections({{"JX4600", data}}, "JX4600")](kvtest::TestHost& host) {
        setup(host);
        host.BaudItem = 3;
    };
    routine.Run = [](ProgrammingProcedure& procedure) {
        return procedure.ProgramRegion(true, 0, 13);
    };
    return routine;
}

// The probed writer whose device's running firmware answers the block protocol: the image of section 2.
RoutineCase ProbedBlockCase() {
    const auto image = ShortBlockImage(ImageBlocks + 2);
    RoutineCase routine = BlockCase("ProbedBlock", BlockGrid);
    routine.EndListenMs = BlockEndListenMs;
    routine.MakeInstrument = [image](const FaultSet& faults) {
        return std::make_unique<BlockFirmwareDevice>(image, faults);
    };
    routine.Setup = HoldSections({{"KXW_160", kvtest::SeededBytes(300, 41)},
                                  {"KXW_160", kvtest::SeededBytes(300, 42)},
                                  {"KXW_160", image}},
                                 "KXW_160");
    routine.Run = [](ProgrammingProcedure& procedure) {
        return procedure.ProgramProbed(true);
    };
    return routine;
}

// The dual protocol's block side: section 1's image in blocks, then, in the image it runs, section 2
// through the kernel frames.
RoutineCase DualBlockCase() {
    const std::vector<kvtest::FirmwareSection> sections{
        {"vuxlEMA--590", kvtest::SeededBytes(200, 43)},
        {"vuxlEMA--590", ShortBlockImage(ImageBlocks)},
        {"vuxlEMA--590", kvtest::SeededBytes(3 * 1024 - 90, 44)}};
    RoutineCase routine = BlockCase("DualBlock", BlockKernelGrid);
    routine.StageWaits = {KernelWriteWaits};
    routine.MakeInstrument = [image = sections[1].Data,
                              kernel = KernelSectionFlash(sections, 2)](const FaultSet& faults) {
        std::vector<std::unique_ptr<SimInstrument>> parts;
        parts.push_back(std::make_unique<BlockFirmwareDevice>(image, FaultSet{}));
        parts.push_back(std::make_unique<KernelFrameDevice>(kernel, 9600, FaultSet{}));
        return std::make_unique<FirmwareStages>(std::move(parts), faults);
    };
    routine.Setup = [setup = HoldSections(sections, "vuxlEMA--590")](kvtest::TestHost& host) {
        setup(host);
        host.BaudItem = 3;
    };
    routine.Run = [](ProgrammingProcedure& procedure) {
        return procedure.ProgramDualProtocol(true);
    };
    return routine;
}

// A block image or a region, then the kernel section and the staged boot records of section 2: a device
// whose firmware takes the blocks, whose new image takes the kernel's writes, and whose loader the records.
RoutineCase ThenBootCase(std::string name, std::vector<kvtest::FirmwareSection> sections,
                         std::vector<std::uint8_t> blocks, std::size_t kernelSection, Routine run) {
    RoutineCase routine = BlockCase(std::move(name), BlockKernelGrid);
    // The staged writer's records and end record, judged as that writer alone is.
    routine.StageWaits = {KernelWriteWaits, StagedRecordWaits, EndRecordWaits};
    routine.MakeInstrument = [blocks, kernel = KernelSectionFlash(sections, kernelSection),
                              records = RecordFlash(sections)](const FaultSet& faults) {
        std::vector<std::unique_ptr<SimInstrument>> parts;
        parts.push_back(std::make_unique<BlockFirmwareDevice>(blocks, FaultSet{}));
        parts.push_back(std::make_unique<KernelFrameDevice>(kernel, 9600, FaultSet{}));
        parts.push_back(std::make_unique<RecordKernelDevice>(StagedLoader(), records, FaultSet{}));
        return std::make_unique<FirmwareStages>(std::move(parts), faults);
    };
    routine.Setup = [setup = HoldSections(sections, sections[0].Name)](kvtest::TestHost& host) {
        setup(host);
        host.BaudItem = 3;
        host.KernelFolder = KernelFolder();
        host.OpenKernelFile("kernel.bin", false);
    };
    routine.Run = std::move(run);
    return routine;
}

RoutineCase BlockThenBootCase() {
    // The image and the kernel's writes fill the first eight frames; the records come after them.
    const auto image = ShortBlockImage(ImageBlocks + 1);
    return ThenBootCase("BlockThenBoot",
                        {{"ZAVNE-9400", image},
                         {"ZAVNE-9400", kvtest::SeededBytes(3 * 1024 - 90, 45)},
                         {"ZAVNE-9400", kvtest::SeededBytes(4 * RecordSize - 7, 46)}},
                        image, 1,
                        [](ProgrammingProcedure& procedure) { return procedure.ProgramBlockThenBoot(); });
}

// The region in blocks, then the whole section through the kernel: four blocks, five writes, then the
// records.
RoutineCase RegionThenBootCase() {
    constexpr std::uint32_t Start = 1024, End = Start + 3 * 1024 + 300;
    const auto data = kvtest::RegionSection(32, Start, End, 0, End + 100);
    return ThenBootCase("RegionThenBoot",
                        {{"ZAVNE9400", data},
                         {"ZAVNE9400", kvtest::SeededBytes(100, 47)},
                         {"ZAVNE9400", kvtest::SeededBytes(4 * RecordSize - 7, 48)}},
                        {data.begin() + Start, data.begin() + End}, 0,
                        [](ProgrammingProcedure& procedure) { return procedure.ProgramRegionThenBoot(); });
}

// Through the cable, once its module links to the instrument's: 57600 baud on both wires, and between the
// modules a radio that carries bursts of up to 120 bytes, sent once full or 4 ms after the last byte came,
// each 30 ms on the air.
RoutineCase CableLinkCase() {
    const auto image = ShortBlockImage(ImageBlocks + 2);
    RoutineCase routine = BlockCase("CableLink", CableGrid);
    routine.EndListenMs = BlockEndListenMs;
    routine.Radio = {120, 4'000, 30'000};
    routine.MakeInstrument = [image](const FaultSet& faults) {
        return std::make_unique<BlockFirmwareDevice>(image, faults, 57600);
    };
    routine.Setup = HoldSections({{"3185", image}}, "3185");
    routine.Run = [](ProgrammingProcedure& procedure) {
        procedure.ProgramOverCableLink();
        return procedure.Succeeded;
    };
    return routine;
}

} // namespace

std::vector<RoutineCase> BlockRoutineCases() {
    return {BlockRegionCase(),   ProbedBlockCase(),    DualBlockCase(),
            BlockThenBootCase(), RegionThenBootCase(), CableLinkCase()};
}

} // namespace kvsimtime
