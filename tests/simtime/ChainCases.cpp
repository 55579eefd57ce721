// The runs that chain routines on one device, and the dual protocol's memory side, each as the main window
// starts it: two staged record transfers, the second over the firmware the first left running.
#include "programming/FirmwareFixture.h"
#include "simtime/CaseImages.h"
#include "simtime/CaseWaits.h"
#include "simtime/FirmwareStages.h"
#include "simtime/KernelFolder.h"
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
    // Each transfer starts over from its first record after any doubt, and hears its end record's answer
    // over the copies it sends for it.
    routine.LateWithinSettleMs = RecordWaitsMs;
    routine.NumberedFrames = true;
    routine.StageWaits = {EndRecordWaits};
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
    return {StagedRecordsTwiceCase(), DualMemoryCase()};
}

} // namespace kvsimtime
