// Inflate against zlib on the same 50 MB of mixed data, and CRC-32 throughput.
#include "ziparchive/Inflate.h"
#include "ziparchive/ZipCrc32.h"
#include "ziparchive/support/MemoryIO.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <zlib.h>

namespace {

// 50 << 20 is 52,428,800 bytes, which still fits zlib's 32-bit uInt counters, so each benchmark
// can hand over the whole block in one call. A size beyond 4 GB would be cut by those casts.
constexpr size_t kSize = 50u << 20;

// Text, binary records, runs and random stretches, as an installer's files mix them.
const std::string& MixedData() {
    // Built once, on the first call, and then shared. The fixed seed makes the generator give the
    // same sequence in each run, so timings of different runs compare the same work.
    static const std::string data = [] {
        std::mt19937 rng(2026);
        static const char* words[] = {"flash ", "module ",      "instrument ", "firmware ",
                                      "\r\n",   "calibration ", "0x7F "};
        std::string s;
        // One step can overshoot kSize by less than 2400 bytes (200 words of at most 12
        // characters), so the extra 4096 avoid a reallocation near the end.
        s.reserve(kSize + 4096);
        while (s.size() < kSize) {
            switch (rng() % 5) {
            case 0:
            case 1:
                for (int i = 0; i < 200; ++i)
                    s += words[rng() % 7];
                break;
            case 2:
                for (int i = 0; i < 256; ++i) {
                    // The shift binds before the or: i fills the low byte and the random value
                    // bits 8 to 13. With 5 and i = 3 the record is 0x0503, and its upper two bytes
                    // stay zero.
                    const uint32_t record = (rng() % 64) << 8 | i;
                    s.append(reinterpret_cast<const char*>(&record), 4);
                }
                break;
            case 3:
                // A run of 64 to 2111 equal bytes, zero in about three cases of four and 0xFF
                // otherwise.
                s.append(64 + rng() % 2048, char(rng() % 4 ? 0 : 0xFF));
                break;
            default:
                for (int i = 0; i < 512; ++i)
                    s += char(rng());
            }
        }
        s.resize(kSize);
        return s;
    }();
    return data;
}

const std::string& Packed() {
    static const std::string packed = [] {
        const std::string& data = MixedData();
        z_stream z{};
        // Negative window bits select raw deflate with a 32 KB window and no zlib header or
        // checksum. BM_ZlibInflate must pass the same -15.
        deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        // deflateBound needs the initialised stream. Its worst-case size lets the single Z_FINISH
        // call below complete without growing the buffer.
        std::string out(deflateBound(&z, data.size()), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z.avail_in = static_cast<uInt>(data.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, Z_FINISH);
        out.resize(z.total_out);
        deflateEnd(&z);
        return out;
    }();
    return packed;
}

// Output into one preallocated block, as zlib gets it.
class TBlockSink : public TByteSink {
public:
    // Keeps a reference, so the block must outlive the sink. The block is never resized here, only
    // filled from the front.
    explicit TBlockSink(std::string& Block) : FBlock(Block) {}
    void Write(const uint8_t* Data, size_t Count) override {
        // FUsed never exceeds the block size, so the subtraction cannot wrap, whereas FUsed +
        // Count could. The test precedes the copy, so a refused write changes nothing.
        if (Count > FBlock.size() - FUsed)
            throw std::runtime_error("output overflow");
        std::memcpy(FBlock.data() + FUsed, Data, Count);
        FUsed += Count;
    }
    size_t Used() const { return FUsed; }

private:
    std::string& FBlock;
    size_t FUsed = 0;
};

void BM_Inflate(benchmark::State& State) {
    const std::string& packed = Packed();
    std::string block(kSize, '\0');
    for (auto _ : State) {
        // Source and sink are new in each pass, because the sink's fill position has to start at 0
        // again. The block itself is reused, which keeps its allocation out of the timing.
        ziptest::TMemorySource source(packed);
        TBlockSink sink(block);
        if (Inflate(source, sink) != 0 || sink.Used() != kSize)
            State.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(block.data());
    }
    // Compared after the timed loop, so the check costs no measured time; it sees what the last
    // pass left in the block.
    if (block != MixedData())
        State.SkipWithError("inflate output differs");
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * kSize));
}

void BM_ZlibInflate(benchmark::State& State) {
    const std::string& packed = Packed();
    std::string block(kSize, '\0');
    for (auto _ : State) {
        // The zeroed stream makes zlib use its default allocators. Setup and inflateEnd are inside
        // the loop, so their cost is part of the measured time.
        z_stream z{};
        inflateInit2(&z, -15);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
        z.avail_in = static_cast<uInt>(packed.size());
        z.next_out = reinterpret_cast<Bytef*>(block.data());
        z.avail_out = static_cast<uInt>(block.size());
        // Z_FINISH with room for the whole output decodes in one call; any result but Z_STREAM_END
        // means the stream did not end within the block.
        if (inflate(&z, Z_FINISH) != Z_STREAM_END)
            State.SkipWithError("zlib inflate failed");
        inflateEnd(&z);
        benchmark::DoNotOptimize(block.data());
    }
    // Counts unpacked bytes, as BM_Inflate does, so the two rates can be compared directly.
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * kSize));
}

void BM_Crc32(benchmark::State& State) {
    const std::string& data = MixedData();
    for (auto _ : State)
        benchmark::DoNotOptimize(Update_CRC_buff(0xFFFFFFFF, data.data(), data.size()));
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * kSize));
}

} // namespace

BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
