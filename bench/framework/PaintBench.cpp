// Painting an owner-drawn control of 400 x 30 pixels (100 rectangles and a text per paint), repainted on a
// shown form; beside it, the same drawing on a bitmap whose canvas opens a painter for every call.
#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Forms.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

void DrawMeter(TCanvas& Canvas, int Tick) {
    Canvas.Pen()->SetColor(clBlack);
    for (int I = 0; I < 100; ++I) {
        Canvas.Brush()->SetColor(I < Tick % 100 ? clLime : clGreen);
        Canvas.Rectangle(I * 4, 4, I * 4 + 4, 20);
    }
    Canvas.Brush()->SetStyle(bsClear);
    Canvas.TextOut(4, 18, "1234.5 mbar");
    Canvas.Brush()->SetStyle(bsSolid);
}

class TMeter : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Tick = 0;

protected:
    void Paint() override { DrawMeter(*Canvas(), Tick); }
};

void BM_OwnerDrawnControlRepaint(benchmark::State& State) {
    auto* Form = new TForm(nullptr);
    Form->SetClientWidth(420);
    Form->SetClientHeight(50);
    auto* Meter = new TMeter(Form);
    Meter->SetParent(Form);
    Meter->SetBounds(10, 10, 400, 30);
    Form->Show();
    Application->ProcessMessages();
    for (auto _ : State) {
        ++Meter->Tick;
        Meter->Invalidate();
        Meter->Repaint();
    }
    delete Form;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_OwnerDrawnControlRepaint)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_SameDrawingPainterPerCall(benchmark::State& State) {
    TBitmap Bitmap;
    Bitmap.SetSize(400, 30);
    int Tick = 0;
    for (auto _ : State) {
        DrawMeter(*Bitmap.Canvas(), ++Tick);
    }
}
BENCHMARK(BM_SameDrawingPainterPerCall)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int QtArgc = 1;
    static char Name[] = "paint_bench";
    char* QtArgv[] = {Name, nullptr};
    {
        TApplication App(QtArgc, QtArgv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
