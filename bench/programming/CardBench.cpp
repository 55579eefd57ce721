// The memory card on disk images: one pass of the card search over drives 0 to 254 with two images named and
// one of them present, and one card run (a 256 KiB section written, word-swapped, and read back).
#include "OwnStoreMain.h"
#include "programming/FirmwareFixture.h"
#include "programming/MemoryCardSearch.h"
#include "programming/ProgrammingProcedure.h"
#include "programming/TestHost.h"
#include "support/DiskImages.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

namespace {

// Google Benchmark calls each function several times; each call names its own images.
struct NamedImages {
    ~NamedImages() {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        registry.DeleteKey("HARDWARE\\DEVICEMAP\\DISKIMAGES");
    }
};

constexpr std::size_t SectionSize = 256 * 1024;
constexpr std::uint64_t CardBytes = 64 * 1024 * 1024;

void SearchPass(benchmark::State& state) {
    kvtest::TempDir folder;
    NamedImages named;
    kvtest::NameDiskImage(folder.Path("reader1.img"), 1);
    kvtest::NameDiskImage(folder.Path("reader4.img"), 4);
    kvtest::MakeDiskImage(folder.Path("reader1.img"), CardBytes);
    TMemoryCardSearch search;
    for (auto _ : state)
        benchmark::DoNotOptimize(search.Pass());
}

void CardRun(benchmark::State& state) {
    kvtest::TempDir folder;
    NamedImages named;
    kvtest::NameDiskImage(folder.Path("card.img"), 1);
    kvtest::MakeDiskImage(folder.Path("card.img"), CardBytes);
    platform::PresentSectorDrives(); // the card search has seen it
    kvtest::WriteFile(folder.Path("fw.pro"),
                      kvtest::FirmwareBytes({{"JX4600", kvtest::SeededBytes(SectionSize, 1)}}));
    kvtest::TestHost host;
    kvtest::ScopedHost installed(host);
    host.MemoryCardMode = true;
    host.MemoryCardDrive = 1;
    host.LoadFirmware(folder.Path("fw.pro"));
    for (auto _ : state) {
        ProgrammingProcedure procedure(true);
        if (!procedure.WriteCardImage(true, 0))
            state.SkipWithError("the card was not written");
    }
}

} // namespace

BENCHMARK(SearchPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(CardRun)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return kvbench::RunInOwnStore(argc, argv);
}
