// The runs that chain routines on one device, and the dual protocol's memory side, each as the main window
// starts it: the memory image, then the kernel section, then the boot records; two staged record transfers,
// the second over the firmware the first left running.
#include "programming/FirmwareFixture.h"
#include "simtime/CaseImages.h"
#include "simtime/CaseWaits.h"
#include "simtime/FirmwareStages.h"
#include "simtime/KernelFolder.h"
#include "simtime/KernelFrameDevice.h"
#include "simtime/MemoryDevice.h"
#include "simtime/RecordKernelDevice.h"
#include "simtime/RoutineCases.h"

namespace kvsimtime {

namespace {

constexpr std::size_t MemoryBlock = 512;

bool Execute(ProgrammingProcedure& procedure) {
    procedure.Execute();
    return procedure.Succeeded;
}

// The host holds the file and has opened the run's kernel.
HostSetup WithKernel(const std::vector<kvtest::FirmwareSection>& sections, const std::string& code,
                     const std::string& kernel) {
    return [setup = HoldSections(sections, code), kernel](kvtest::TestHost& host) {
        setup(host);
        host.KernelFolder = KernelFolder();
        host.OpenKernelFile(kernel, false);
    };
}

// What the memory protocol's blocks of the section leave in the flash: one block more than the whole ones.
std::vector<std::uint8_t> MemoryFlash(const std::vector<kvtest::FirmwareSection>& sections,
                                      std::size_t section) {
    return FlashFromFile(kvtest::FirmwareBytes(sections), DataOffset(sections, section),
                         sections[section].Data.size() / MemoryBlock + 1, MemoryBlock);
}

RecordKernelConfig RecordKernelOf(std::size_t recordSize) {
    RecordKernelConfig config;
    config.RecordSize = recordSize;
    config.Kernel = RecordKernel();
    return config;
}

// The memory grid, the kernel writes' (their crossing, 180 ms at 57600, the settle wait after a copy and the
// answer wait) and the records' (their crossing, 9 ms, the end record's answer wait, the answer and settle
// waits), and well past them all.
const FaultGrid MemoryThenBootGrid{12,
                                   {5,    40,   80,   90,   100,  110,  150,  190,  450,
                                    550,  1000, 1400, 1600, 1850, 1950, 2050, 2300, 2800,
                                    2900, 3100, 3600, 4400, 4600, 6000, 10000},
                                   {5, 60, 100, 110, 1000, 1200, 2100, 3100, 3500},
                                   true,
                                   true};

// The memory image of section 0, then section 1 through the kernel frames (type 2), then section 3 in the
// boot records: the device's memory firmware runs the image it took, which takes the kernel's writes; its
// loader then takes the records.
RoutineCase MemoryThenBootCase() {
    const std::vector<kvtest::FirmwareSection> sections{
        {"vuxlEMA", kvtest::SeededBytes(2 * MemoryBlock - 100, 61)},
        {"vuxlEMA", kvtest::SeededBytes(2 * 1024 - 90, 62)},
        {"vuxlEMA", kvtest::SeededBytes(50, 63)},
        {"vuxlEMA", kvtest::SeededBytes(3 * 32 - 7, 64)}};
    // Two memory blocks, two kernel writes, then the records: each kind is answered and sent again as its
    // routine alone does it. The memory blocks carry no address and go out once: a block refused, altered or
    // lost ends the run, and a noise byte beside its answer is the line's.
    RoutineCase routine = MemoryCase("MemoryThenBoot");
    routine.MakeInstrument = [memory = MemoryFlash(sections, 0), kernel = KernelSectionFlash(sections, 1),
                              records =
                                  FlashFromFile(kvtest::FirmwareBytes(sections), DataOffset(sections, 3), 3,
                                                32)](const FaultSet& faults) {
        std::vector<std::unique_ptr<SimInstrument>> parts;
        parts.push_back(std::make_unique<MemoryDevice>(memory, FaultSet{}));
        // The section's kernel is connected to and erased as the kernel section routine does it.
        parts.push_back(
            std::make_unique<KernelFrameDevice>(kernel, 9600, FaultSet{}, false, KernelWaits{3'000, 3'000}));
        parts.push_back(std::make_unique<RecordKernelDevice>(RecordKernelOf(32), records, FaultSet{}));
        return std::make_unique<FirmwareStages>(std::move(parts), faults);
    };
    routine.Setup = WithKernel(sections, "vuxlEMA", "ZELBK380.dll");
    routine.Run = Execute;
    routine.Grid = MemoryThenBootGrid;
    // Its end is the boot records', which are answered.
    routine.EndListenMs = 0;
    routine.Grid.ByteFaultPlaces = RecordByteFaults;
    // The kernel's writes carry their address and have copies to spare; the plain records carry no number.
    routine.StageWaits = {KernelWriteWaits,
                          {FrameStage::Record, RecordWaitsMs, false},
                          {FrameStage::EndRecord, RecordWaitsMs, false}};
    return routine;
}

// Section 0 through the staged loader (type 11), then section 1 (type 12), which connects to the firmware
// the first transfer left running before it sends it to its loader again.
RoutineCase StagedRecordsTwiceCase() {
    constexpr std::size_t RecordSize = 128;
    const std::vector<kvtest::FirmwareSection> sections{
        {"ZAVNE-6200", kvtest::SeededBytes(3 * RecordSize - 7, 71)},
        {"ZAVNE-6200", kvtest::SeededBytes(2 * RecordSize - 7, 72)}};
    const kvtest::Bytes file = kvtest::FirmwareBytes(sections);
    RecordKernelConfig config = RecordKernelOf(RecordSize);
    config.ReportsFailedWrite = true;
    config.Staged = true;
    config.AnswersConnect = true;
    RoutineCase routine;
    routine.Name = "StagedRecordsTwice";
    routine.MakeInstrument =
        [config, first = FlashFromFile(file, DataOffset(sections, 0), 3, RecordSize),
         second = FlashFromFile(file, DataOffset(sections, 1), 2, RecordSize)](const FaultSet& faults) {
            std::vector<std::unique_ptr<SimInstrument>> parts;
            parts.push_back(std::make_unique<RecordKernelDevice>(config, first, FaultSet{}));
            parts.push_back(std::make_unique<RecordKernelDevice>(config, second, FaultSet{}));
            return std::make_unique<FirmwareStages>(std::move(parts), faults);
        };
    routine.Setup = WithKernel(sections, "ZAVNE-6200", "kernel.bin");
    routine.Run = Execute;
    routine.Grid = RecordFastGrid;
    routine.Grid.ByteFaultPlaces = RecordByteFaults;
    // Each transfer starts over from its first record after any doubt, as the staged writer alone does, and
    // hears its end record's answer over the copies it sends for it.
    routine.LateWithinSettleMs = RecordWaitsMs;
    routine.NumberedFrames = true;
    routine.StageWaits = {StagedRecordWaits, EndRecordWaits};
    return routine;
}

// The dual protocol's device that answers the enquiry as the memory firmware does: section 0 in memory
// blocks, without a greeting.
RoutineCase DualMemoryCase() {
    const std::vector<kvtest::FirmwareSection> sections{
        {"vuxlEMA--590", kvtest::SeededBytes(3 * MemoryBlock - 100, 81)},
        {"vuxlEMA--590", kvtest::SeededBytes(300, 82)},
        {"vuxlEMA--590", kvtest::SeededBytes(200, 83)}};
    RoutineCase routine = MemoryCase("DualMemory");
    routine.MakeInstrument = [memory = MemoryFlash(sections, 0)](const FaultSet& faults) {
        return std::make_unique<MemoryDevice>(memory, faults, true);
    };
    routine.Setup = HoldSections(sections, "vuxlEMA--590");
    routine.Run = Execute;
    return routine;
}

} // namespace

std::vector<RoutineCase> ChainRoutineCases() {
    return {MemoryThenBootCase(), StagedRecordsTwiceCase(), DualMemoryCase()};
}

} // namespace kvsimtime
