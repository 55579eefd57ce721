// The record writers: the boot download of a kernel, then the section in records that carry no number.
#include "programming/FirmwareFixture.h"
#include "simtime/CaseImages.h"
#include "simtime/CaseWaits.h"
#include "simtime/GasBenchDevice.h"
#include "simtime/KernelFolder.h"
#include "simtime/RecordKernelDevice.h"
#include "simtime/RoutineCases.h"

#include <array>

namespace kvsimtime {

namespace {

constexpr int Records = 10;

// A writer given the image to write, or none to read the section from the file.
using ImageWriter = std::function<bool(ProgrammingProcedure&, const std::vector<std::uint8_t>*)>;

struct RecordWriter {
    std::string Name;
    RecordKernelConfig Config;
    std::string KernelFile;
    ImageWriter Run;
    FaultGrid Grid;
    bool RefusalRetried;
    // Written from an image held in memory (a tester's firmware with its service data stamped in), which
    // differs from the file's records: the device must end with the image.
    bool Stamped = false;
};

// The stamped fields: a serial number, an expiry date and an address, in the second record.
std::vector<std::uint8_t> StampedImage(std::vector<std::uint8_t> records) {
    const std::string data = "0123456789AB 31122027 42";
    std::copy(data.begin(), data.end(), records.begin() + 40);
    return records;
}

RoutineCase RecordCase(const RecordWriter& writer) {
    const std::size_t size = writer.Config.RecordSize;
    const kvtest::Bytes data = kvtest::SeededBytes(Records * size - 7, 5);
    const kvtest::Bytes file = kvtest::FirmwareBytes({{"records", data}});
    const std::vector<std::uint8_t> fromFile = FlashFromFile(file, SectionHeaderSize, Records, size);
    // Empty where the writer reads the file.
    const std::vector<std::uint8_t> image =
        writer.Stamped ? StampedImage(fromFile) : std::vector<std::uint8_t>{};
    const std::vector<std::uint8_t>& expected = writer.Stamped ? image : fromFile;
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
    routine.Run = [write = writer.Run, image](ProgrammingProcedure& procedure) {
        return write(procedure, image.empty() ? nullptr : &image);
    };
    routine.Grid = writer.Grid;
    routine.Grid.ByteFaultPlaces = RecordByteFaults;
    routine.LateWithinSettleMs = RecordWaitsMs;
    routine.RefusalRetried = writer.RefusalRetried;
    // A staged kernel starts over from the first record after a record nothing answered or whose answers
    // left doubt: as a pass over numbered frames does.
    routine.NumberedFrames = writer.Config.Staged;
    // A staged kernel's end record answered late is heard over the copies the program sends for it.
    if (writer.Config.Staged)
        routine.StageWaits = {StagedRecordWaits, EndRecordWaits};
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

// At 9600 a 128-byte record takes 135 ms to cross; the waits count from its shortest crossing, 7 ms less,
// so they end 1993 ms after the record was heard whole.
const FaultGrid SlowGrid{
    12,
    {5, 90, 130, 140, 450, 550, 1400, 1600, 1950, 2050, 2300, 3000, 3600, 4500, 6000, 10000},
    {5, 100, 1200, 2100, 3500},
    false,
    true};

ImageWriter Typed(int type) {
    return [type](ProgrammingProcedure& procedure, const std::vector<std::uint8_t>* image) {
        return procedure.ProgramBootRecordsTyped(true, 0, type, image);
    };
}

RecordKernelConfig Reporting(RecordKernelConfig config, bool restarts = false, bool staged = false) {
    config.ReportsFailedWrite = true;
    config.RestartsAfterFailedWrite = restarts;
    config.Staged = staged;
    return config;
}

ImageWriter Staged(int type) {
    return [type](ProgrammingProcedure& procedure, const std::vector<std::uint8_t>* image) {
        return procedure.ProgramBootRecordsStaged(true, 0, type, image);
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

struct GasBench {
    std::string Name;
    // What the started kernel says of its bench: "S" for the short layout, "I" for one to be identified.
    char Layout;
    BenchKind Kind;
    // The records of the long layout's section.
    int Records;
    // The extra section a bench of kind B takes; empty for the others.
    std::size_t ExtraSize;
    // The processor is probed first; the bench kernels' sections then come after the probe's two, and the
    // extra section after them.
    bool Probe;
    FaultGrid Grid;
};

// A gas bench: its records are those of the section its kernel's layout names, and a bench of kind B takes
// the extra section after the records.
RoutineCase GasBenchCase(const GasBench& bench) {
    const bool identified = bench.Layout == 'I';
    const bool extra = identified && bench.Kind == BenchKind::B;
    std::vector<kvtest::FirmwareSection> sections{
        {"short", kvtest::SeededBytes(10 * 32 - 7, 31)},
        {"long", kvtest::SeededBytes(std::size_t(bench.Records) * 32 - 7, 32)}};
    if (bench.Probe) {
        sections.push_back({"short4926", kvtest::SeededBytes(40, 34)});
        sections.push_back({"long4926", kvtest::SeededBytes(40, 35)});
    }
    sections.push_back({"extra", kvtest::SeededBytes(bench.ExtraSize, 33)});
    const kvtest::Bytes file = kvtest::FirmwareBytes(sections);
    const std::size_t section = identified ? 1 : 0;
    const std::vector<std::uint8_t> expectedRecords =
        FlashFromFile(file, DataOffset(sections, section), identified ? std::size_t(bench.Records) : 10, 32);
    const std::vector<std::uint8_t> expectedExtra =
        extra ? sections.back().Data : std::vector<std::uint8_t>{};
    RecordKernelConfig config = Config(32);
    config.LayoutAnswer = bench.Layout;
    if (bench.Probe)
        config = Probing(config);
    RoutineCase routine;
    routine.Name = bench.Name;
    routine.MakeInstrument = [config, expectedRecords, expectedExtra,
                              kind = bench.Kind](const FaultSet& faults) {
        return std::make_unique<GasBenchDevice>(config, expectedRecords, expectedExtra, faults, kind);
    };
    const std::string code = bench.Probe ? "ZAQ__270" : "ZAQ_270";
    routine.Setup = [setup = HoldSections(sections, code), probe = bench.Probe](kvtest::TestHost& host) {
        setup(host);
        host.KernelFolder = KernelFolder();
        // The run's preparation opens the probe kernel; the bench's own the routine opens.
        if (probe)
            host.OpenKernelFile("probe.bin", false);
    };
    routine.Run = [](ProgrammingProcedure& procedure) {
        procedure.Execute();
        return procedure.Succeeded;
    };
    routine.Grid = bench.Grid;
    routine.Grid.ByteFaultPlaces = RecordByteFaults;
    routine.LateWithinSettleMs = RecordWaitsMs;
    // The bench's exchanges wait 400 ms for an answer, then read for 100 ms; its prepare listens twice as
    // long, twice, for the same answer. Each frame crosses in 8 ms, each answer in 6 ms.
    routine.StageWaits = {{FrameStage::BenchExchange, 470, false}, {FrameStage::BenchPrepare, 8150, false}};
    // A prepared bench takes whatever follows as the section: a prepare whose answer was lost or altered is
    // not sent again.
    if (extra)
        routine.FramesNotSentAgain = {bench.Records + 3};
    // A kind A bench's name altered on the way leaves an accepted identify answer without it: kind B, which
    // is not asked again.
    if (identified && bench.Kind == BenchKind::A)
        routine.FramesNotSentAgain = {bench.Records + 1};
    return routine;
}

} // namespace

std::vector<RoutineCase> GasBenchCases() {
    // Records 0 to 2, the end record, then the bench frames: for kind A one identify; for kind B identify,
    // set mode start, prepare, set mode end, identify.
    const GasBench benches[] = {
        {"GasBench", 'S', BenchKind::B, 10, 0, false, RecordFastGrid},
        {"GasBenchExtra", 'I', BenchKind::B, 3, 64, false, BenchGrid},
        {"GasBenchProbe", 'I', BenchKind::A, 3, 0, true, BenchGrid},
        {"GasBenchProbeExtra", 'I', BenchKind::B, 3, 64, true, BenchGrid},
    };
    std::vector<RoutineCase> cases;
    for (const GasBench& bench : benches)
        cases.push_back(GasBenchCase(bench));
    return cases;
}

std::vector<RoutineCase> RecordRoutineCases() {
    const RecordWriter writers[] = {
        {"PlainRecords", Config(32), "kernel.bin",
         [](ProgrammingProcedure& procedure, const std::vector<std::uint8_t>* image) {
             return procedure.ProgramBootRecords(true, 0, image);
         },
         RecordFastGrid, true},
        // A failed write ends the run (message 12).
        {"TypedRecords6", Reporting(Config(128)), "kernel.bin", Typed(6), RecordFastGrid, false},
        {"StampedRecords6", Reporting(Config(128)), "kernel.bin", Typed(6), RecordFastGrid, false, true},
        {"TypedRecords7", Reporting(Config(128, 4800, 9600)), "kernel.bin", Typed(7), SlowGrid, false},
        {"TypedRecords10", Reporting(Config(128), true), "kernel.bin", Typed(10), RecordFastGrid, true},
        {"StagedRecords11", Reporting(Config(128), false, true), "kernel.bin", Staged(11), RecordFastGrid,
         true},
        // Connects to the running firmware first.
        {"StagedRecords12", Connecting(Reporting(Config(128), false, true)), "kernel.bin", Staged(12),
         RecordFastGrid, true},
        {"ProbedRecords", Probing(Config(32)), "probe.bin",
         [](ProgrammingProcedure& procedure, const std::vector<std::uint8_t>*) {
             return procedure.ProgramProbed(true);
         },
         RecordFastGrid, true},
    };
    std::vector<RoutineCase> cases;
    for (const RecordWriter& writer : writers)
        cases.push_back(RecordCase(writer));
    return cases;
}

} // namespace kvsimtime
