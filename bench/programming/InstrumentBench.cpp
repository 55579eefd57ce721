// Programming runs against the instruments whose firmware takes new firmware itself (memory, block and
// region protocols, the serial logo) and the gas bench, with both directions of the line paced at the line
// rate: 256 KiB images, a 16 KiB logo (each of its kilobytes takes a second at 9600 baud). Each run is
// compared with the physical limit (LineLimit.h); counters as there.
#include "LineLimit.h"
#include "OwnStoreMain.h"
#include "programming/EngineRig.h"
#include "sim/FirmwareInstrument.h"
#include "sim/GasBenchInstrument.h"
#include "sim/MemoryInstrument.h"
#include "support/ProcessCpu.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace {

using kvbench::BootDownloadLimit;
using kvbench::KernelCommandLimit;
using kvbench::LineSeconds;
using kvtest::Bytes;
using kvtest::EngineRig;

constexpr std::size_t ImageBytes = 256 * 1024;
constexpr std::size_t LogoBytes = 16 * 1024;

struct PacedCase {
    // Writes the firmware file and serves the instrument.
    std::function<kvsim::InstrumentModel&(EngineRig&)> Prepare;
    // The routine, or the whole run when there is none.
    std::function<bool(ProgrammingProcedure&)> Routine;
    // The instrument now holds what the file says.
    std::function<bool(const kvsim::InstrumentModel&, const EngineRig&)> Written;
    double LimitSeconds;
};

void ProgramPaced(benchmark::State& state, const PacedCase& paced) {
    for (auto _ : state) {
        EngineRig rig;
        const kvsim::InstrumentModel& instrument = paced.Prepare(rig);
        rig.Line().SetPacing(true);
        const double cpuBefore = kvtest::ProcessCpuMs() - rig.Device().CpuMs();
        const kvtest::RunOutcome outcome = paced.Routine ? rig.Run(paced.Routine) : rig.Run();
        const double programCpu = kvtest::ProcessCpuMs() - rig.Device().CpuMs() - cpuBefore;
        if (!outcome.Succeeded || !paced.Written(instrument, rig))
            state.SkipWithError("the run did not program the instrument");
        kvbench::ReportPaced(state, double(outcome.Ms) / 1000, paced.LimitSeconds, programCpu);
    }
}

// 57600 baud: greeting, text, start and its answer, prepare, the erase chatter, every block with its answer,
// the end command; the waits for the greeting, the start answer, the chatter and after the end.
PacedCase Memory() {
    const double blocks = ImageBytes / 512 + 1;
    const double bytes = 31 + 22 + 1 + 12 + 3 + 20 + blocks * (513 + 12) + 1;
    return {[](EngineRig& rig) -> kvsim::InstrumentModel& {
                rig.UseFirmware({{"vuxlEMA-640", kvtest::SeededBytes(ImageBytes, 1)}});
                return rig.Serve(
                    std::make_unique<kvsim::MemoryInstrument>(kvsim::MemoryOptions{.GreetingDelayMs = 0}));
            },
            [](ProgrammingProcedure& p) { return p.WriteMemoryImage(true, false); },
            [](const kvsim::InstrumentModel& device, const EngineRig& rig) {
                const Bytes flash = device.Flash();
                return flash.size() >= ImageBytes &&
                       std::equal(flash.begin(), flash.begin() + ImageBytes, rig.SectionData(0).begin());
            },
            LineSeconds(bytes, 57600) + 2.0 + 1.1 + 0.05 + 0.1 + 2.0};
}

// The handshake at 9600 baud (start, enquiry, connect, baud and their answers), then the blocks with their
// answers and the restart at 115200; after the enquiry, the connect and baud answers read a byte per 100 ms
// pass, and the pauses before and after the blocks.
PacedCase Block() {
    const double blockBytes = double(ImageBytes / 1024) * (1032 + 5) + 3;
    return {
        [](EngineRig& rig) -> kvsim::InstrumentModel& {
            Bytes image = kvtest::SeededBytes(512 * 1024, 2);
            std::fill(image.begin() + ImageBytes, image.end(), 0xFF);
            rig.UseFirmware({{"3860", image}});
            rig.Host.BaudItem = 4;
            return rig.Serve(std::make_unique<kvsim::FirmwareInstrument>());
        },
        [](ProgrammingProcedure& p) { return p.ReadSectionImage(0, true) && p.WriteBlockImage(true, false); },
        [](const kvsim::InstrumentModel& device, const EngineRig& rig) {
            const auto images = static_cast<const kvsim::FirmwareInstrument&>(device).Images();
            return images.size() == 1 && images[0] == rig.SectionData(0);
        },
        LineSeconds(3 + 2 + 3 + 5 + 4 + 5, 9600) + LineSeconds(blockBytes, 115200) + 0.010 + 5 * 0.5 + 2.0};
}

// A region through the kernel frames at 115200: the block protocol's enquiry at 9600 running out after
// 300 ms, the kernel's sync echoed within the 10 ms pass, connect, open, erase, 1 s, the region's blocks (one
// more than its whole kilobytes), the trailer block and the end.
PacedCase Region() {
    constexpr std::size_t Start = 2048;
    const double blocks = ImageBytes / 1024 + 1;
    return {[](EngineRig& rig) -> kvsim::InstrumentModel& {
                Bytes section = kvtest::SeededBytes(Start + ImageBytes + 1024, 3);
                const std::uint32_t bounds[] = {1024, Start, Start + ImageBytes};
                for (int k = 0; k < 3; ++k)
                    for (int i = 0; i < 4; ++i)
                        section[std::size_t(76 + 16 * k + i)] = std::uint8_t(bounds[k] >> (24 - 8 * i));
                rig.UseFirmware({{"ZAVNE9400", section, "01.000", 'A'},
                                 {"next", kvtest::SeededBytes(200, 4), "01.000", 'A'}});
                return rig.Serve(std::make_unique<kvsim::FirmwareInstrument>(kvsim::FirmwareOptions{
                    .Rate = 115200, .AnswersEnquiry = false, .AnswersKernelSync = true}));
            },
            [](ProgrammingProcedure& p) { return p.ProgramRegion(true, 0, 13); },
            [](const kvsim::InstrumentModel& device, const EngineRig& rig) {
                const auto& firmware = static_cast<const kvsim::FirmwareInstrument&>(device);
                const Bytes& section = rig.SectionData(0);
                return firmware.Memory(0, ImageBytes) ==
                       Bytes(section.begin() + Start, section.begin() + Start + ImageBytes);
            },
            0.300 + 0.010 + KernelCommandLimit(0, 0, 115200) + KernelCommandLimit(0, 11, 115200) +
                KernelCommandLimit(0, 0, 115200) + 1.0 + (blocks + 1) * KernelCommandLimit(1028, 0, 115200) +
                KernelCommandLimit(0, 0, 115200)};
}

// The logo record at 9600: open, card check, then the record (32 bytes and the logo) in 1 KiB blocks, one
// more than its whole kilobytes.
PacedCase Logo() {
    struct LogoFile {
        kvtest::TempDir Folder;
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> File{nullptr, std::fclose};
    };
    const double blocks = double((32 + LogoBytes) / 1024 + 1);
    auto logo = std::make_shared<LogoFile>();
    return {[logo](EngineRig& rig) -> kvsim::InstrumentModel& {
                rig.UseFirmware({{"JX-4600-LOGO", kvtest::SeededBytes(10, 5)}});
                const std::string path = logo->Folder.Path("TempLogo.gif");
                kvtest::WriteFile(path, kvtest::SeededBytes(LogoBytes, 6));
                logo->File.reset(std::fopen(path.c_str(), "rb"));
                rig.Host.LogoFile = logo->File.get();
                return rig.Serve(std::make_unique<kvsim::FirmwareInstrument>(
                    kvsim::FirmwareOptions{.AnswersEnquiry = false}));
            },
            nullptr,
            [](const kvsim::InstrumentModel& device, const EngineRig&) {
                const Bytes memory =
                    static_cast<const kvsim::FirmwareInstrument&>(device).Memory(0x3E00000, 32 + LogoBytes);
                return std::memcmp(memory.data(), "Dati supplement.Logo.gif", 24) == 0 &&
                       Bytes(memory.begin() + 32, memory.end()) == kvtest::SeededBytes(LogoBytes, 6);
            },
            KernelCommandLimit(0, 11, 9600) + KernelCommandLimit(0, 2, 9600) +
                blocks* KernelCommandLimit(1028, 0, 9600)};
}

// The gas bench at 8N2: the sync within its 10 ms pass, 1 s, 0x55 answered within the first 100 ms pass,
// 500 ms, the kernel echoed and its 0xAA at 9600; the layout byte and 32-byte records at 38400; 2 s.
PacedCase GasBench() {
    return {[](EngineRig& rig) -> kvsim::InstrumentModel& {
                rig.AddKernel("WOTNK380.dll", kvtest::SeededBytes(40, 7));
                rig.OpenKernel("WOTNK380.dll");
                rig.UseFirmware(
                    {{"ZAQ_270", kvtest::SeededBytes(ImageBytes, 8)}, {"I", kvtest::SeededBytes(300, 9)}});
                return rig.Serve(std::make_unique<kvsim::GasBenchInstrument>());
            },
            nullptr,
            [](const kvsim::InstrumentModel& device, const EngineRig& rig) {
                const auto& bench = static_cast<const kvsim::GasBenchInstrument&>(device);
                const Bytes records = bench.RecordData();
                return bench.EndRecordSeen() && records.size() >= ImageBytes &&
                       std::equal(records.begin(), records.begin() + ImageBytes, rig.SectionData(0).begin());
            },
            BootDownloadLimit(9600, 40, true, 11) + 1.0 + LineSeconds(1, 38400, 11) +
                kvbench::RecordsLimit(ImageBytes, 32, 38400, 11) + 2.0};
}

void Register(const char* name, const PacedCase& paced) {
    benchmark::RegisterBenchmark(name, [paced](benchmark::State& state) { ProgramPaced(state, paced); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
}

} // namespace

int main(int argc, char** argv) {
    Register("MemoryProtocol", Memory());
    Register("BlockProtocol", Block());
    Register("RegionProgramming", Region());
    Register("SerialLogo", Logo());
    Register("GasBench", GasBench());
    return kvbench::RunInOwnStore(argc, argv);
}
