// Forms and the message loop: building and showing a form of 100 controls, one ProcessMessages with nothing
// waiting (the programming loops call it between bytes), repainting an owner-drawn control of 400 x 30
// pixels (100 rectangles and a text per paint) beside the same drawing on a bitmap whose canvas opens a
// painter for every call, and filling and translating a list box of 257 ports against the same work on a
// bare Qt list widget.
#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QListWidget>

#include <string>

namespace {

TForm* BuildForm() {
    auto* Form = new TForm(nullptr);
    Form->SetClientWidth(632);
    Form->SetClientHeight(452);
    for (int i = 0; i < 25; ++i) {
        auto* Panel = new TPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds((i % 5) * 126, (i / 5) * 90, 120, 84);
        auto* Label = new TLabel(Form);
        Label->SetParent(Panel);
        Label->SetBounds(4, 4, 0, 0);
        Label->SetCaption("Label " + std::to_string(i));
        auto* Edit = new TEdit(Form);
        Edit->SetParent(Panel);
        Edit->SetBounds(4, 22, 110, 21);
        auto* Button = new TButton(Form);
        Button->SetParent(Panel);
        Button->SetBounds(4, 50, 75, 25);
        Button->SetCaption("&Go");
    }
    return Form;
}

void BM_BuildAndShowFormOf100Controls(benchmark::State& State) {
    for (auto _ : State) {
        TForm* Form = BuildForm();
        Form->Show();
        Application->ProcessMessages();
        State.PauseTiming();
        delete Form;
        Application->ProcessMessages(); // frees the widgets
        State.ResumeTiming();
    }
}
BENCHMARK(BM_BuildAndShowFormOf100Controls)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_ProcessMessagesWithNothingQueued(benchmark::State& State) {
    TForm* Form = BuildForm();
    Form->Show();
    Application->ProcessMessages();
    for (auto _ : State) {
        Application->ProcessMessages();
    }
    delete Form;
}
BENCHMARK(BM_ProcessMessagesWithNothingQueued)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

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

constexpr int PortCount = 257;

AnsiString PortName(int Index) {
    return "COM" + std::to_string(Index + 1);
}

AnsiString TranslatedPortName(int Index) {
    return "Porta seriale " + std::to_string(Index + 1);
}

// The port list of the settings window: filled item by item, then translated item by item.
void BM_FillAndTranslateListBoxOf257Items(benchmark::State& State) {
    TForm Form(nullptr);
    auto* List = new TListBox(&Form);
    List->SetParent(&Form);
    List->SetBounds(8, 8, 200, 300);
    Form.Show();
    Application->ProcessMessages();
    for (auto _ : State) {
        List->Items()->Clear();
        for (int i = 0; i < PortCount; ++i) {
            List->Items()->Add(PortName(i));
        }
        for (int i = 0; i < PortCount; ++i) {
            List->Items()->Put(i, TranslatedPortName(i));
        }
        Application->ProcessMessages(); // lays the list out and paints it
    }
}
BENCHMARK(BM_FillAndTranslateListBoxOf257Items)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The peer: the same items and texts put straight into a Qt list widget.
void BM_FillAndTranslateBareQtListOf257Items(benchmark::State& State) {
    TForm Form(nullptr);
    auto* List = new QListWidget(Form.Widget());
    List->setGeometry(8, 8, 200, 300);
    List->setUniformItemSizes(true);
    Form.Show();
    Application->ProcessMessages();
    for (auto _ : State) {
        List->clear();
        for (int i = 0; i < PortCount; ++i) {
            List->addItem(QString::fromStdString(PortName(i)));
        }
        for (int i = 0; i < PortCount; ++i) {
            List->item(i)->setText(QString::fromStdString(TranslatedPortName(i)));
        }
        Application->ProcessMessages();
    }
}
BENCHMARK(BM_FillAndTranslateBareQtListOf257Items)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace
