// The record writers: the boot download of a kernel, then the section in records that carry no number.
#include "programming/FirmwareFixture.h"
#include "simtime/KernelFolder.h"
#include "simtime/RecordKernelDevice.h"
#include "simtime/RoutineCases.h"

namespace kvsimtime {

namespace {

constexpr int Records = 10;
constexpr std::size_t HeaderSize = 27;

struct RecordWriter {
    std::string Name;
    RecordKernelConfig Config;
    std::string KernelFile;
    Routine Run;
    FaultGrid Grid;
    int LateWithinSettleMs;
    bool RefusalRetried;
};

RoutineCase RecordCase(const RecordWriter& writer) {
    const std::size_t size = writer.Config.RecordSize;
    const kvtest::Bytes data = kvtest::SeededBytes(Records * size - 7, 5);
    const kvtest::Bytes file = kvtest::FirmwareBytes({{"records", data}});
    // The last record carries the bytes that follow the data in the file, then erased flash.
    std::vector<std::uint8_t> expected(Records * size, 0xFF);
    std::copy(file.begin() + HeaderSize, file.end(), expected.begin());
    RoutineCase routine;
    routine.Name = writer.Name;
    routine.MakeInstrument = [config = writer.Config, expected](const FaultSet& faults) {
        return std::make_unique<RecordKernelDevice>(config, expected, faults);
    };
    routine.Setup = [file, length = std::int32_t(data.size()),
                     kernel = writer.KernelFile](kvtest::TestHost& host) {
        host.ProData = file;
        host.SectionCount = 1;
        host.SectionLength[0] = length;
        host.SectionOffset[0] = 0;
        host.KernelFolder = KernelFolder();
        host.OpenKernelFile(kernel, false);
    };
    routine.Run = writer.Run;
    routine.Grid = writer.Grid;
    routine.LateWithinSettleMs = writer.LateWithinSettleMs;
    routine.RefusalRetried = writer.RefusalRetried;
    return routine;
}

RecordKernelConfig Config(std::size_t recordSize, std::uint32_t bootRate = 9600,
                          std::uint32_t recordRate = 38400) {
    RecordKernelConfig config;
    config.BootRate = bootRate;
    config.RecordRate = recordRate;
    config.RecordSize = recordSize;
    config.Kernel = RecordKernel();
    return config;
}

// Around a record's crossing (9 ms for 32 bytes, 34 ms for 128, at 38400), the end record's answer wait
// (100 ms), the answer wait (500 ms), the settle wait after it (1500 ms) and the two together, the settle
// after a copy's answers, and well past them.
const FaultGrid FastGrid{
    8,
    {5, 40, 90, 110, 450, 550, 1400, 1600, 1950, 2050, 2300, 3000, 3600, 4500, 6000, 10000},
    {5, 100, 1200, 2100, 3500}};
// At 9600 a 128-byte record takes 135 ms to cross.
const FaultGrid SlowGrid{
    8,
    {5, 90, 130, 140, 450, 550, 1400, 1600, 1800, 1900, 2300, 3000, 3600, 4500, 6000, 10000},
    {5, 100, 1200, 2100, 3500}};

Routine Typed(int type) {
    return [type](ProgrammingProcedure& procedure) {
        return procedure.ProgramBootRecordsTyped(true, 0, type, nullptr);
    };
}

RecordKernelConfig Reporting(RecordKernelConfig config, bool restarts = false, bool staged = false) {
    config.ReportsFailedWrite = true;
    config.RestartsAfterFailedWrite = restarts;
    config.Staged = staged;
    return config;
}

RecordKernelConfig Probing(RecordKernelConfig config) {
    config.ProbeKernel = ProbeKernel();
    config.ProcessorName = "3337";
    return config;
}

} // namespace

std::vector<RoutineCase> RecordRoutineCases() {
    const RecordWriter writers[] = {
        {"PlainRecords", Config(32), "kernel.bin",
         [](ProgrammingProcedure& procedure) { return procedure.ProgramBootRecords(true, 0, nullptr); },
         FastGrid, 1950, true},
        // A failed write ends the run (message 12).
        {"TypedRecords6", Reporting(Config(128)), "kernel.bin", Typed(6), FastGrid, 1950, false},
        {"TypedRecords7", Reporting(Config(128, 4800, 9600)), "kernel.bin", Typed(7), SlowGrid, 1800, false},
        {"TypedRecords10", Reporting(Config(128), true), "kernel.bin", Typed(10), FastGrid, 1950, true},
        {"StagedRecords11", Reporting(Config(128), false, true), "kernel.bin",
         [](ProgrammingProcedure& procedure) {
             return procedure.ProgramBootRecordsStaged(true, 0, 11, nullptr);
         },
         FastGrid, 1950, true},
        {"ProbedRecords", Probing(Config(32)), "probe.bin",
         [](ProgrammingProcedure& procedure) { return procedure.ProgramProbed(true); }, FastGrid, 1950, true},
    };
    std::vector<RoutineCase> cases;
    for (const RecordWriter& writer : writers)
        cases.push_back(RecordCase(writer));
    return cases;
}

} // namespace kvsimtime
