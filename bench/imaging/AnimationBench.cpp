// Waits and animation against their physical limits: the lateness and processor time of Delay(100) beside a
// plain sleep of the same length (the system timer's own lateness), over 50 waits each; and the processor
// time of a playing animation against the wall time it played.
#include "framework/Application.h"
#include "framework/Forms.h"
#include "imaging/Delay.h"
#include "imaging/ImGIFAnimator.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

double CpuMs() {
    rusage Usage{};
    ::getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) * 1e3 +
           double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e3;
}

// Waits 100 ms with Wait, 50 times, and reports the lateness (median and worst) and processor time per wait.
void MeasureWait(benchmark::State& State, const std::function<void()>& Wait) {
    constexpr int Waits = 50;
    for (auto _ : State) {
        std::vector<double> Late;
        const double CpuBefore = CpuMs();
        for (int i = 0; i < Waits; ++i) {
            const auto Start = std::chrono::steady_clock::now();
            Wait();
            Late.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count() -
                100.0);
        }
        const double Cpu = (CpuMs() - CpuBefore) / Waits;
        std::sort(Late.begin(), Late.end());
        State.counters["late_median_ms"] = Late[Waits / 2];
        State.counters["late_worst_ms"] = Late.back();
        State.counters["cpu_ms_per_wait"] = Cpu;
    }
}

void BM_Delay100(benchmark::State& State) {
    MeasureWait(State, [] { Imutils::Delay(100); });
}
BENCHMARK(BM_Delay100)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SleepFor100(benchmark::State& State) {
    MeasureWait(State, [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
}
BENCHMARK(BM_SleepFor100)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 200 x 100 animation of 10 frames a second on a shown form, playing for 10 s: the process's processor
// time against the wall time it played (the physical limit is one core for 10 s).
void BM_Animation200x100At10FramesPerSecond(benchmark::State& State) {
    auto Gif = std::make_unique<TGIFImage>();
    for (int i = 0; i < 10; ++i) {
        TBitmap Frame;
        Frame.SetPixelFormat(pf8bit);
        Frame.SetSize(200, 100);
        Frame.Canvas()->Brush()->SetColor(TColor(0x101010 * (i + 1)));
        Frame.Canvas()->FillRect(TRect{0, 0, 200, 100});
        Frame.Canvas()->Brush()->SetColor(clRed);
        Frame.Canvas()->FillRect(Bounds(i * 18, 30, 20, 40));
        Gif->GetFrame(Gif->AddFrame(&Frame))->SetAnimateInterval(100);
    }
    Gif->EncodeAllFrames();
    Gif->SetFrameIndex(0);
    TForm Form(nullptr);
    Form.SetBounds(0, 0, 240, 140);
    auto* Animator = new TImGIFAnimator(&Form);
    Animator->SetParent(&Form);
    Animator->SetImage(Gif.get());
    Form.Show();
    Application->ProcessMessages();
    for (auto _ : State) {
        int Frames = 0;
        Animator->OnFrameChanged = [&](TObject*) {
            ++Frames;
        };
        const double CpuBefore = CpuMs();
        const auto Start = std::chrono::steady_clock::now();
        Animator->SetAnimate(true);
        Imutils::Delay(10000);
        Animator->SetAnimate(false);
        const double Wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
        const double Cpu = CpuMs() - CpuBefore;
        State.counters["cpu_ms"] = Cpu;
        State.counters["frames"] = Frames;
        State.counters["cpu_share_of_one_core"] = Cpu / Wall;
    }
}
BENCHMARK(BM_Animation200x100At10FramesPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
