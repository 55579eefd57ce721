// The dictionary's two hot paths against their peers in the same run: a lookup among the shipped rows
// against a hash map holding the same rows, and a language switch of a form with 100 translated controls
// against writing the same 100 captions directly (the work no translator can avoid).
#include "framework/Application.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "localisation/LxBinaryDictionary.h"
#include "localisation/LxDictionarySource.h"
#include "localisation/LxTranslator.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unordered_map>

namespace {

// The main window's class: the shipped dictionary is found in its form resource.
class TfrmMain : public TForm {
    KV_CLASS(TfrmMain, TForm)
public:
    explicit TfrmMain(TComponent* AOwner) : TForm(AOwner) {}

    // A form of 100 labels and buttons with texts of the shipped rows, its translator and lxDict.
    void Build(const std::vector<TLxSourceRow>& Rows) {
        BeginLoading();
        SetClientWidth(800);
        SetClientHeight(600);
        Translator = new TLxTranslator(this);
        Translator->SetName("Translator");
        Translator->SetDictionaryName("Dictionary1");
        Translator->Targets()->Add({"", "Caption", lxttInclude});
        Translator->Targets()->Add({"", "Hint", lxttInclude});
        for (int I = 0; I < 100; ++I) {
            const TLxSourceRow& Row = Rows[static_cast<size_t>(I * 3) % Rows.size()];
            TControl* Control = I % 2 == 0 ? static_cast<TControl*>(new TLabel(this)) : new TButton(this);
            Control->SetName("Control" + std::to_string(I));
            Control->SetParent(this);
            Control->SetBounds((I % 5) * 160, (I / 5) * 30, 150, 24);
            Control->SetCaption(Row.Native);
            Controls.push_back(Control);
        }
        Dict = new TLxBinaryDictionary(this);
        Dict->SetName("lxDict");
        Dict->SetDictionaryName("Dictionary1");
        Dict->SetSubLanguage(0);
        Dict->SetLanguage(0);
        Dict->SetCheckLevel(lxclNone);
        Dict->SetStorage(lxsEmbedded);
        Dict->ReadEmbeddedData();
        EndLoading();
    }

    TLxTranslator* Translator = nullptr;
    TLxBinaryDictionary* Dict = nullptr;
    std::vector<TControl*> Controls;
};
KV_PUBLISHED(TfrmMain) {}

std::vector<TLxSourceRow> ShippedRows() {
    std::vector<TLxSourceRow> Rows;
    LoadTranslationTable(KV_SOURCE_DIR "/data/dictionary/translations.tsv", 3, Rows);
    return Rows;
}

// The distinct native texts, and as many texts without a row.
std::vector<AnsiString> Probes(const std::vector<TLxSourceRow>& Rows) {
    std::vector<AnsiString> Texts;
    for (const TLxSourceRow& Row : Rows)
        if (std::find(Texts.begin(), Texts.end(), Row.Native) == Texts.end())
            Texts.push_back(Row.Native);
    size_t Known = Texts.size();
    for (size_t I = 0; I < Known; ++I)
        Texts.push_back(Texts[I] + " (not in the dictionary)");
    return Texts;
}

void BM_LookupAmongEmbeddedRows(benchmark::State& State) {
    std::vector<TLxSourceRow> Rows = ShippedRows();
    std::vector<AnsiString> Texts = Probes(Rows);
    auto* Main = new TfrmMain(nullptr);
    Main->Build(Rows);
    Main->Dict->SetLanguage(1);
    size_t I = 0;
    for (auto _ : State) {
        AnsiString Text = Translate(Texts[I]);
        benchmark::DoNotOptimize(Text);
        I = (I + 1) % Texts.size();
    }
    State.counters["rows"] = Main->Dict->GetTranslationCount();
    delete Main;
}
BENCHMARK(BM_LookupAmongEmbeddedRows)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_LookupInHashMapPeer(benchmark::State& State) {
    std::vector<TLxSourceRow> Rows = ShippedRows();
    std::vector<AnsiString> Texts = Probes(Rows);
    std::unordered_map<AnsiString, AnsiString> Map;
    for (const TLxSourceRow& Row : Rows)
        if (!Row.Texts[0].empty())
            Map.emplace(Row.Native, Row.Texts[0]);
    size_t I = 0;
    for (auto _ : State) {
        auto Found = Map.find(Texts[I]);
        AnsiString Text = Found != Map.end() ? Found->second : Texts[I];
        benchmark::DoNotOptimize(Text);
        I = (I + 1) % Texts.size();
    }
}
BENCHMARK(BM_LookupInHashMapPeer)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_SwitchLanguageOf100Controls(benchmark::State& State) {
    auto* Main = new TfrmMain(nullptr);
    Main->Build(ShippedRows());
    Main->Show();
    Application->ProcessMessages();
    int Language = 1;
    for (auto _ : State) {
        Main->Dict->SetLanguage(Language);
        Language = Language == 1 ? 2 : 1;
    }
    delete Main;
}
BENCHMARK(BM_SwitchLanguageOf100Controls)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_WriteCaptionsOf100ControlsPeer(benchmark::State& State) {
    std::vector<TLxSourceRow> Rows = ShippedRows();
    auto* Main = new TfrmMain(nullptr);
    Main->Build(Rows);
    Main->Show();
    Application->ProcessMessages();
    std::vector<AnsiString> Texts[2];
    for (size_t I = 0; I < Main->Controls.size(); ++I)
        for (int L = 0; L < 2; ++L) {
            const TLxSourceRow& Row = Rows[(I * 3) % Rows.size()];
            Texts[L].push_back(Row.Texts[static_cast<size_t>(L)].empty() ? Row.Native
                                                                         : Row.Texts[static_cast<size_t>(L)]);
        }
    int Language = 0;
    for (auto _ : State) {
        for (size_t I = 0; I < Main->Controls.size(); ++I)
            Main->Controls[I]->SetCaption(Texts[Language][I]);
        Language = 1 - Language;
    }
    delete Main;
}
BENCHMARK(BM_WriteCaptionsOf100ControlsPeer)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

} // namespace
