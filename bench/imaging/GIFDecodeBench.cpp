// Reading and decoding every frame of the GIF corpus, against giflib's decoder on the same bytes.
#include "imaging/GIFImage.h"
#include "rtl/Stream.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {

std::vector<std::string> LoadCorpus() {
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(KV_SOURCE_DIR "/tests/fixtures/gif/corpus")) {
        // Damaged files and the lower-case signature, which giflib refuses, are left out.
        const std::string name = entry.path().filename().string();
        if (name.starts_with("dmg-") || name == "odd-lowercase-version.gif")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream data;
        data << in.rdbuf();
        files.push_back(data.str());
    }
    std::sort(files.begin(), files.end());
    return files;
}

const std::vector<std::string>& Corpus() {
    static const std::vector<std::string> files = LoadCorpus();
    return files;
}

int64_t CorpusBytes() {
    int64_t total = 0;
    for (const std::string& file : Corpus())
        total += int64_t(file.size());
    return total;
}

void DecodeWithTGIFImage(benchmark::State& state) {
    std::vector<std::unique_ptr<TStringStream>> streams;
    for (const std::string& file : Corpus())
        streams.push_back(std::make_unique<TStringStream>(file));
    for (auto _ : state) {
        for (const auto& file : streams) {
            TStringStream& stream = *file;
            stream.SetPosition(0);
            TGIFImage image;
            image.ReadStream(stream.Size(), stream, false);
            for (int i = 0; i < image.Count(); ++i)
                benchmark::DoNotOptimize(image.GetFrame(i)->DecodeRaster().Pixels.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * CorpusBytes());
}

struct MemorySource {
    const std::string* Data;
    size_t Pos;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count) {
    auto* source = static_cast<MemorySource*>(gif->UserData);
    const size_t take = std::min<size_t>(size_t(count), source->Data->size() - source->Pos);
    std::memcpy(buffer, source->Data->data() + source->Pos, take);
    source->Pos += take;
    return int(take);
}

void DecodeWithGiflib(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& file : Corpus()) {
            MemorySource source{&file, 0};
            int error = 0;
            GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
            if (!gif)
                throw std::runtime_error("giflib cannot open a corpus file");
            DGifSlurp(gif);
            benchmark::DoNotOptimize(gif->SavedImages);
            DGifCloseFile(gif, &error);
        }
    }
    state.SetBytesProcessed(state.iterations() * CorpusBytes());
}

} // namespace

BENCHMARK(DecodeWithTGIFImage)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeWithGiflib)->Unit(benchmark::kMillisecond);

// Both decoders run with the C allocator keeping freed memory: otherwise every iteration measures the
// kernel handing the same pages back (KV_BENCH_DEFAULT_MALLOC=1 keeps the allocator's own settings).
int main(int argc, char** argv) {
    if (!std::getenv("KV_BENCH_DEFAULT_MALLOC")) {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
