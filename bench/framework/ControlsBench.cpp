// Forms and the message loop: building and showing a form of 100 controls, and one ProcessMessages with
// nothing waiting (the programming loops call it between bytes).
#include "framework/Application.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int QtArgc = 1;
    static char Name[] = "controls_bench";
    char* QtArgv[] = {Name, nullptr};
    {
        TApplication App(QtArgc, QtArgv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
