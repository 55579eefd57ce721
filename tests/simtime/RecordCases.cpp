// The record writers: the boot download of a kernel, then the section in records that carry no number.
#include "programming/FirmwareFixture.h"
#include "simtime/GasBenchDevice.h"
#include "simtime/KernelFolder.h"
#include "simtime/RecordKernelDevice.h"
#include "simtime/RoutineCases.h"

#include <array>

namespace kvsimtime {

namespace {

constexpr int Records = 10;
// A record's answer wait and the settle wait after it, from its crossing: an answer that leaves within them
// is no fault. (The writers count them from the record's shortest crossing, 5 % short of its real one: a
// twin whose answer leaves in the last milliseconds is run to see whether they took it.)
constexpr int RecordWaitsMs = 2000;
// A record's bytes lost or heard twice on the way: its "S", its first and a middle data byte, and the 34th
// (the sum of a 32-byte record, a data byte of a 128-byte one).
const std::vector<int> RecordByteFaults = {0, 1, 17, 33};
// The end record carries no data, and its copy moves nothing: for a kernel that starts over after any
// doubt, its answer lost, noisy or held as late as it is listened for over its copies (3.5 s) is one retry.
const RoutineCase::StageWait EndRecordWaits{FrameStage::EndRecord, RecordWaitsMs, true, 3500};
constexpr std::size_t HeaderSize = 27;

// What count records of size bytes from the file's from on leave in the flash: the last record carries the
// bytes that follow the data in the file, then erased flash.
std::vector<std::uint8_t> RecordFlash(const kvtest::Bytes& file, std::size_t from, std::size_t count,
                                      std::size_t size) {
    std::vector<std::uint8_t> flash(count * size, 0xFF);
    std::copy(file.begin() + std::ptrdiff_t(from),
              file.begin() + std::ptrdiff_t(std::min(file.size(), from + flash.size())), flash.begin());
    return flash;
}

struct RecordWriter {
    std::string Name;
    RecordKernelConfig Config;
    std::string KernelFile;
    Routine Run;
    FaultGrid Grid;
    bool RefusalRetried;
};

RoutineCase RecordCase(const RecordWriter& writer) {
    const std::size_t size = writer.Config.RecordSize;
    const kvtest::Bytes data = kvtest::SeededBytes(Records * size - 7, 5);
    const kvtest::Bytes file = kvtest::FirmwareBytes({{"records", data}});
    const std::vector<std::uint8_t> expected = RecordFlash(file, HeaderSize, Records, size);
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
    routine.Grid.ByteFaultPlaces = RecordByteFaults;
    routine.LateWithinSettleMs = RecordWaitsMs;
    routine.RefusalRetried = writer.RefusalRetried;
    // A staged kernel starts over from the first record after a record nothing answered or whose answers
    // left doubt: as a pass over numbered frames does.
    routine.NumberedFrames = writer.Config.Staged;
    // A staged kernel's end record answered late is heard over the copies the program sends for it.
    if (writer.Config.Staged)
        routine.StageWaits = {EndRecordWaits};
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
// after a copy's answers, and well past them. A kernel finds a record's end by counting its bytes: one lost
// on the way leaves it a byte behind. Twelve frames hold the whole transfer: ten records, the end record and
// a copy. The waits count from a frame's shortest crossing, 5 % short of its real one, so they end 1998 ms
// after the frame was heard whole.
const FaultGrid FastGrid{
    12,
    {5, 40, 90, 110, 450, 550, 1400, 1600, 1950, 2050, 2300, 3000, 3600, 4500, 6000, 10000},
    {5, 100, 1200, 2100, 3500},
    false,
    true};
// At 9600 a 128-byte record takes 135 ms to cross; the waits count from its shortest crossing, 7 ms less,
// so they end 1993 ms after the record was heard whole.
const FaultGrid SlowGrid{
    12,
    {5, 90, 130, 140, 450, 550, 1400, 1600, 1950, 2050, 2300, 3000, 3600, 4500, 6000, 10000},
    {5, 100, 1200, 2100, 3500},
    false,
    true};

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

Routine Staged(int type) {
    return [type](ProgrammingProcedure& procedure) {
        return procedure.ProgramBootRecordsStaged(true, 0, type, nullptr);
    };
}

RecordKernelConfig Connecting(RecordKernelConfig config) {
    config.AnswersConnect = true;
    return config;
}

RecordKernelConfig Probing(RecordKernelConfig config) {
    config.ProbeKernel = ProbeKernel();
    config.ProcessorName = "3337";
    return config;
}

// The bench protocol's frames take 8 ms to cross at 9600 with two stop bits: around an exchange's 400 ms
// wait and its five attempts, the prepare's 4000 ms wait and the 4000 ms given to a late answer to it, the
// records' waits, and well past them.
const FaultGrid BenchGrid{
    12,
    {5, 40, 90, 110, 370, 395, 420, 550, 1400, 1600, 1950, 2050, 3000, 3950, 4050, 6000, 7950, 8050, 10000},
    {5, 100, 420, 1200, 2100, 3500, 4500},
    true,
    true};

// A gas bench programmed without a probe: its records are those of the section its kernel's layout names,
// and a bench that needs the extra section takes it after the records (section 2).
RoutineCase GasBenchCase(const std::string& name, char layout, int records, std::size_t extraSize,
                         const FaultGrid& grid) {
    const std::size_t shortSize = 10 * 32 - 7, longSize = std::size_t(records) * 32 - 7;
    const kvtest::Bytes file = kvtest::FirmwareBytes({{"short", kvtest::SeededBytes(shortSize, 31)},
                                                      {"long", kvtest::SeededBytes(longSize, 32)},
                                                      {"extra", kvtest::SeededBytes(extraSize, 33)}});
    const std::int32_t offsets[] = {0, std::int32_t(HeaderSize + shortSize + 2),
                                    std::int32_t(2 * HeaderSize + shortSize + longSize + 4)};
    const bool extra = layout == 'I';
    const int section = extra ? 1 : 0;
    const std::size_t recordCount = extra ? std::size_t(records) : 10;
    const std::vector<std::uint8_t> expectedRecords =
        RecordFlash(file, std::size_t(offsets[section]) + HeaderSize, recordCount, 32);
    const auto extraBegin = file.begin() + offsets[2] + std::ptrdiff_t(HeaderSize);
    const std::vector<std::uint8_t> expectedExtra =
        extra ? std::vector<std::uint8_t>(extraBegin, extraBegin + std::ptrdiff_t(extraSize))
              : std::vector<std::uint8_t>{};
    RecordKernelConfig config = Config(32);
    config.LayoutAnswer = layout;
    RoutineCase routine;
    routine.Name = name;
    routine.MakeInstrument = [config, expectedRecords, expectedExtra](const FaultSet& faults) {
        return std::make_unique<GasBenchDevice>(config, expectedRecords, expectedExtra, faults);
    };
    routine.Setup = [file, offsets,
                     lengths = std::array{std::int32_t(shortSize), std::int32_t(longSize),
                                          std::int32_t(extraSize)}](kvtest::TestHost& host) {
        host.DeviceCode = "ZAQ_270";
        host.ProData = file;
        host.SectionCount = 3;
        for (int i = 0; i < 3; ++i) {
            host.SectionLength[i] = lengths[std::size_t(i)];
            host.SectionOffset[i] = offsets[i];
        }
        host.KernelFolder = KernelFolder();
    };
    routine.Run = [](ProgrammingProcedure& procedure) {
        return procedure.ProgramGasBench(false, true);
    };
    routine.Grid = grid;
    routine.Grid.ByteFaultPlaces = RecordByteFaults;
    routine.LateWithinSettleMs = RecordWaitsMs;
    // The bench's exchanges wait 400 ms for an answer, then read for 100 ms; its prepare listens twice as
    // long, twice, for the same answer. Each frame crosses in 8 ms, each answer in 6 ms.
    routine.StageWaits = {{FrameStage::BenchExchange, 470, false}, {FrameStage::BenchPrepare, 8150, false}};
    // A prepared bench takes whatever follows as the section: a prepare whose answer was lost or altered is
    // not sent again.
    if (extra)
        routine.FramesNotSentAgain = {records + 3};
    return routine;
}

} // namespace

std::vector<RoutineCase> GasBenchCases() {
    // Records 0 to 2, the end record, then the bench frames: identify, set mode start, prepare, set mode
    // end, identify.
    return {GasBenchCase("GasBench", 'S', 10, 0, FastGrid),
            GasBenchCase("GasBenchExtra", 'I', 3, 64, BenchGrid)};
}

std::vector<RoutineCase> RecordRoutineCases() {
    const RecordWriter writers[] = {
        {"PlainRecords", Config(32), "kernel.bin",
         [](ProgrammingProcedure& procedure) { return procedure.ProgramBootRecords(true, 0, nullptr); },
         FastGrid, true},
        // A failed write ends the run (message 12).
        {"TypedRecords6", Reporting(Config(128)), "kernel.bin", Typed(6), FastGrid, false},
        {"TypedRecords7", Reporting(Config(128, 4800, 9600)), "kernel.bin", Typed(7), SlowGrid, false},
        {"TypedRecords10", Reporting(Config(128), true), "kernel.bin", Typed(10), FastGrid, true},
        {"StagedRecords11", Reporting(Config(128), false, true), "kernel.bin", Staged(11), FastGrid, true},
        // Connects to the running firmware first.
        {"StagedRecords12", Connecting(Reporting(Config(128), false, true)), "kernel.bin", Staged(12),
         FastGrid, true},
        {"ProbedRecords", Probing(Config(32)), "probe.bin",
         [](ProgrammingProcedure& procedure) { return procedure.ProgramProbed(true); }, FastGrid, true},
    };
    std::vector<RoutineCase> cases;
    for (const RecordWriter& writer : writers)
        cases.push_back(RecordCase(writer));
    return cases;
}

} // namespace kvsimtime
