// Painting a 640 x 480 bitmap with 1000 mixed canvas operations, and loading a 105 x 105 BMP file.
#include "framework/Bitmap.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

struct TCanvasOperation {
    int Kind;
    int X1, Y1, X2, Y2;
    TColor Color;
};

// The same 1000 operations every run: lines, shapes, fills, text and pixels over the whole bitmap.
std::vector<TCanvasOperation> MixedOperations() {
    uint32_t Seed = 12345;
    auto Next = [&](int Limit) {
        Seed = Seed * 1103515245u + 12345u;
        return int((Seed >> 8) % uint32_t(Limit));
    };
    std::vector<TCanvasOperation> Operations;
    for (int I = 0; I < 1000; ++I)
        Operations.push_back(
            TCanvasOperation{I % 8, Next(640), Next(480), Next(640), Next(480),
                             RGB(uint8_t(Next(256)), uint8_t(Next(256)), uint8_t(Next(256)))});
    return Operations;
}

void Apply(TCanvas& Canvas, const TCanvasOperation& Op) {
    Canvas.Pen()->SetColor(Op.Color);
    Canvas.Brush()->SetColor(Op.Color ^ 0xFFFFFF);
    switch (Op.Kind) {
    case 0:
        Canvas.MoveTo(Op.X1, Op.Y1);
        Canvas.LineTo(Op.X2, Op.Y2);
        break;
    case 1:
        Canvas.Rectangle(Op.X1, Op.Y1, Op.X1 + Op.X2 / 8, Op.Y1 + Op.Y2 / 8);
        break;
    case 2:
        Canvas.FillRect(Rect(Op.X1, Op.Y1, Op.X1 + Op.X2 / 4, Op.Y1 + Op.Y2 / 4));
        break;
    case 3:
        Canvas.Ellipse(Op.X1, Op.Y1, Op.X1 + Op.X2 / 8, Op.Y1 + Op.Y2 / 8);
        break;
    case 4:
        Canvas.Font()->SetColor(Op.Color);
        Canvas.TextOut(Op.X1, Op.Y1, "Kestrovane 1.0");
        break;
    case 5:
        Canvas.Polygon({{Op.X1, Op.Y1}, {Op.X2, Op.Y1}, {Op.X2, Op.Y2}});
        break;
    case 6:
        Canvas.SetPixels(Op.X1, Op.Y1, Op.Color);
        break;
    default:
        Canvas.FrameRect(Rect(Op.X1, Op.Y1, Op.X1 + Op.X2 / 6, Op.Y1 + Op.Y2 / 6));
        break;
    }
}

void BM_Paint640x480With1000Operations(benchmark::State& State) {
    const auto Operations = MixedOperations();
    TBitmap Bitmap;
    Bitmap.SetSize(640, 480);
    for (auto _ : State) {
        for (const TCanvasOperation& Op : Operations)
            Apply(*Bitmap.Canvas(), Op);
        benchmark::DoNotOptimize(Bitmap.Canvas()->Pixels(320, 240));
    }
}
BENCHMARK(BM_Paint640x480With1000Operations)->Unit(benchmark::kMillisecond);

// A 105 x 105 picture saved in the pixel format, with a gradient and some shapes.
TMemoryStream& PictureFile(TPixelFormat Format) {
    static std::map<TPixelFormat, std::unique_ptr<TMemoryStream>> Files;
    auto& File = Files[Format];
    if (!File) {
        TBitmap Bitmap;
        Bitmap.SetSize(105, 105);
        for (int Y = 0; Y < 105; ++Y)
            for (int X = 0; X < 105; ++X)
                Bitmap.Canvas()->SetPixels(X, Y, RGB(uint8_t(X * 2), uint8_t(Y * 2), uint8_t(X + Y)));
        Bitmap.Canvas()->Brush()->SetColor(clRed);
        Bitmap.Canvas()->Ellipse(10, 10, 90, 70);
        Bitmap.SetPixelFormat(Format);
        File = std::make_unique<TMemoryStream>();
        Bitmap.SaveToStream(*File);
    }
    return *File;
}

void BM_Load105x105Bmp(benchmark::State& State) {
    TMemoryStream& File = PictureFile(TPixelFormat(State.range(0)));
    for (auto _ : State) {
        File.SetPosition(0);
        TBitmap Bitmap;
        Bitmap.LoadFromStream(File);
        // Ready to paint: the pixels as the canvas sees them.
        benchmark::DoNotOptimize(Bitmap.Canvas()->Pixels(52, 52));
    }
}
BENCHMARK(BM_Load105x105Bmp)->Arg(pf8bit)->Arg(pf24bit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
