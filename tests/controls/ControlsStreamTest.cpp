// The controls in component streams: found by class name, their settings stored and read back, and
// properties that equal their declared defaults left out.
#include "controls/ColorBitBtn.h"
#include "controls/GaBar.h"
#include "controls/GaOpHourCounter.h"
#include "controls/Label3D.h"
#include "framework/ClassRegistry.h"
#include "framework/Forms.h"
#include "framework/GraphicsTestSupport.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "rtl/Stream.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes forms with gauge controls to a component stream in memory, searches the raw bytes for
// property names and reads the stream back to compare the settings. This empty form class is the
// root in those tests, because a root needs a registered class that the reader can create by name.
// StreamText serves the questions about what is stored, RoundTrip those about what comes back. A
// test names its components before writing, since FindComponent looks them up in the copy by these
// names.
class TfrmGauges : public TForm {
    KV_CLASS(TfrmGauges, TForm)
public:
    explicit TfrmGauges(TComponent* AOwner) : TForm(AOwner) {}
};

// The form publishes nothing of its own, so apart from what it inherits the stream holds only its
// components.
KV_PUBLISHED(TfrmGauges) {}

class ControlsStreamTest : public kvtest::GuiTest {};

// The root written to a component stream and read back as a new component.
std::unique_ptr<TComponent> RoundTrip(TComponent* Root) {
    // The reader creates the root from the class name in the stream, so the class has to be
    // registered before reading. Every round trip repeats the registration.
    RegisterClasses<TfrmGauges>();
    TMemoryStream Stream;
    WriteComponentToStream(Stream, Root);
    // Writing leaves the position at the end of the stream; without going back to the start there
    // would be nothing to read.
    Stream.SetPosition(0);
    return std::unique_ptr<TComponent>(ReadComponentFromStream(Stream));
}

AnsiString StreamText(TComponent* Root) {
    TMemoryStream Stream;
    WriteComponentToStream(Stream, Root);
    // The stream is binary. Passing the length keeps zero bytes from ending the text early, and
    // property names can still be found in it as plain characters.
    return AnsiString(reinterpret_cast<const char*>(Stream.Bytes().data()), Stream.Bytes().size());
}

TEST_F(ControlsStreamTest, ControlsAreRegisteredByClassName) {
    for (const char* Name : {"TGaBar", "TGaOpHourCounter", "TColorBitBtn", "T3DLabel"})
        EXPECT_NE(GetClass(Name), nullptr) << Name;
}

TEST_F(ControlsStreamTest, SettingsSurviveAStreamAndDefaultsAreNotStored) {
    // The form has no owner, so the smart pointer frees it and with it the controls created with
    // it as owner.
    auto Source = std::make_unique<TfrmGauges>(nullptr);
    Source->SetName("frmGauges");
    auto* Bar = new TGaBar(Source.get());
    Bar->SetName("gaLevel");
    Bar->SetLimitLower(0.0001f);
    Bar->SignalSettings()->SetValueFormat("##0");
    Bar->BarSettings()->SetBkColor(clAppWorkSpace);
    Bar->BarSettings()->Font()->SetHeight(-13);
    Bar->BarSettings()->Bevel()->SetColor(clRed);
    Bar->BarSettings()->Bevel()->SurfaceGrad()->SetStyle(gsElliptic3);
    Bar->BevelOuter()->SetWidth(1);
    Bar->BevelOuter()->SetColor(clMenu);
    static_cast<TComponent*>(Bar)->Loaded();
    Bar->SetValue(42);
    auto* Counter = new TGaOpHourCounter(Source.get());
    Counter->SetName("gaHours");
    // Zero differs from the declared default, so it must appear in the stream; the check for
    // HourDigits below depends on that.
    Counter->SetHourDigits(0);
    Counter->BevelInner()->SetColor(clGrayText);
    Counter->IniSettings()->SetSection("Hours1");
    static_cast<TComponent*>(Counter)->Loaded();
    Counter->Limit()->SetMin(30);
    Counter->SetOptions({opStopOnLimit});
    auto* Button =
        kvtest::NewControl<TColorBitBtn>(Source.get(), Source.get(), "cmdProgram", 10, 200, 100, 30);
    Button->SetCaption("Program");
    Button->SetColor(clRed);
    Button->SetSpacing(14);
    // A strip of 32 by 16 pixels makes the button set its glyph count to 2, which is checked again
    // on the copy.
    auto Glyph = kvtest::FilledBitmap(32, 16, clOlive);
    Button->SetGlyph(Glyph.get());
    auto* Label = kvtest::NewControl<T3DLabel>(Source.get(), Source.get(), "lbl3dStatusBox", 10, 240);
    Label->SetBorder(boLowered);
    Label->SetDeep(2);
    Label->SetCaption("Ready");

    // Taken after the last setting is made, and used both for the optional seed file and for the
    // searches below.
    const AnsiString Text = StreamText(Source.get());
    // KV_WRITE_SEED=<file> writes this form as the seed of the controls' fuzz target.
    if (const char* Seed = std::getenv("KV_WRITE_SEED")) {
        TFileStream Out(Seed, fmCreate);
        Out.WriteBuffer(Text.data(), int64_t(Text.size()));
    }
    // The bar was created first and is written first, so the text before the counter's name
    // belongs to the form and the bar. Without the cut, the counter's own properties could satisfy
    // or spoil the searches for the bar's bevels.
    const AnsiString BarText = Text.substr(0, Text.find("gaHours"));
    // Equal to their declared defaults, so left out: the bar's outer bevel spacing 5, the shadow colour of
    // the label, the counter's indication.
    EXPECT_EQ(BarText.find("BevelOuter.Spacing"), AnsiString::npos);
    EXPECT_NE(BarText.find("BevelOuter.Width"), AnsiString::npos);
    EXPECT_EQ(Text.find("ShadowColor"), AnsiString::npos);
    EXPECT_EQ(Text.find("Indicate"), AnsiString::npos);
    EXPECT_EQ(Text.find("GaInfo"), AnsiString::npos); // never stored
    // Different from their defaults, so written.
    EXPECT_NE(Text.find("BarSettings.Bevel.Spacing"), AnsiString::npos);
    EXPECT_NE(Text.find("HourDigits"), AnsiString::npos);

    std::unique_ptr<TComponent> Copy = RoundTrip(Source.get());
    // The cast gives null both for a missing component and for one of another class, and the
    // assertion then stops the test before the pointer is used.
    auto* Bar2 = dynamic_cast<TGaBar*>(Copy->FindComponent("gaLevel"));
    ASSERT_NE(Bar2, nullptr);
    EXPECT_EQ(Bar2->UpdateCount(), 0); // loading ended the update state
    EXPECT_EQ(Bar2->Value(), 42);
    EXPECT_EQ(Bar2->SignalSettings()->ValueFormat(), "##0");
    EXPECT_EQ(Bar2->BarSettings()->BkColor(), clAppWorkSpace);
    EXPECT_EQ(Bar2->BarSettings()->Bevel()->Color(), clRed);
    EXPECT_EQ(Bar2->BarSettings()->Bevel()->SurfaceGrad()->Style(), gsElliptic3);
    EXPECT_EQ(Bar2->BarSettings()->Font()->Height(), -13);
    // The spacing was left out of the stream, so this 5 can only come from the new bar's own
    // default.
    EXPECT_EQ(Bar2->BevelOuter()->Spacing(), 5);
    EXPECT_EQ(Bar2->BevelOuter()->Color(), clMenu);
    EXPECT_FLOAT_EQ(Bar2->LimitLower(), 0.0001f);

    auto* Counter2 = dynamic_cast<TGaOpHourCounter*>(Copy->FindComponent("gaHours"));
    ASSERT_NE(Counter2, nullptr);
    EXPECT_EQ(Counter2->HourDigits(), 0);
    EXPECT_EQ(Counter2->Limit()->Min(), 30);
    EXPECT_TRUE(Counter2->Options().Contains(opStopOnLimit));
    // The file name is never set in this test; only the section is, and reading it back must not
    // disturb the default beside it.
    EXPECT_EQ(Counter2->IniSettings()->FileName(), "GaugeApp.ini");
    EXPECT_EQ(Counter2->IniSettings()->Section(), "Hours1");
    EXPECT_EQ(Counter2->BevelInner()->Color(), clGrayText);

    auto* Button2 = dynamic_cast<TColorBitBtn*>(Copy->FindComponent("cmdProgram"));
    ASSERT_NE(Button2, nullptr);
    EXPECT_EQ(Button2->Color(), clRed);
    EXPECT_EQ(Button2->Spacing(), 14);
    EXPECT_EQ(Button2->GetGlyph()->Width(), 32);
    EXPECT_EQ(Button2->NumGlyphs(), 2);

    auto* Label2 = dynamic_cast<T3DLabel*>(Copy->FindComponent("lbl3dStatusBox"));
    ASSERT_NE(Label2, nullptr);
    EXPECT_EQ(Label2->Border(), boLowered);
    EXPECT_EQ(Label2->Deep(), 2);
    EXPECT_EQ(Label2->Caption(), "Ready");
}

TEST_F(ControlsStreamTest, AKindButtonKeepsItsStreamedCaption) {
    auto Source = std::make_unique<TfrmGauges>(nullptr);
    Source->SetName("frmKinds");
    auto* Button = kvtest::NewControl<TColorBitBtn>(Source.get(), Source.get(), "cmdCancel", 0, 0, 80, 25);
    // Choosing a kind sets the caption too, so the test's own caption has to come after it.
    Button->SetKind(bkCancel);
    Button->SetCaption("Annulla");
    std::unique_ptr<TComponent> Copy = RoundTrip(Source.get());
    auto* Button2 = dynamic_cast<TColorBitBtn*>(Copy->FindComponent("cmdCancel"));
    ASSERT_NE(Button2, nullptr);
    // Reading the kind must not put its standard caption over the streamed one.
    EXPECT_EQ(Button2->Caption(), "Annulla");
    EXPECT_EQ(Button2->Kind(), bkCancel);
    // Never set here: the result 2 comes with the cancel kind.
    EXPECT_EQ(Button2->ModalResult(), 2);
}

TEST_F(ControlsStreamTest, AKindButtonStoresOnlyWhatItsKindDoesNotBring) {
    // Builds a new form with one button, applies Setup to it and returns those of the listed
    // property names that occur in the stream, in the order of the list. The expected vectors must
    // keep that order.
    const auto Stored = [](const std::function<void(TColorBitBtn*)>& Setup) {
        auto Source = std::make_unique<TfrmGauges>(nullptr);
        Source->SetName("frmKinds");
        // The search covers the whole stream, component names included. A button called cmdCancel
        // would be found as the property Cancel, so the name here contains none of the listed
        // words.
        auto* Button = kvtest::NewControl<TColorBitBtn>(Source.get(), Source.get(), "cmdKind", 0, 0, 80, 25);
        Setup(Button);
        const AnsiString Text = StreamText(Source.get());
        std::vector<std::string> Names;
        for (const char* Name : {"Cancel", "Default", "ModalResult", "Caption", "Glyph.Data", "NumGlyphs"})
            if (Text.find(Name) != AnsiString::npos)
                Names.push_back(Name);
        return Names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(Stored([](TColorBitBtn* B) { B->SetKind(bkOK); }), Names{}) << "all of it comes with the kind";
    EXPECT_EQ(Stored([](TColorBitBtn* B) {
                  B->SetKind(bkOK);
                  // Only the caption departs from what the OK kind brings, so it is the only
                  // listed property stored.
                  B->SetCaption("Va bene");
              }),
              Names{"Caption"});
    // A changed modal result makes the button one of no kind: everything is its own now.
    EXPECT_EQ(Stored([](TColorBitBtn* B) {
                  B->SetKind(bkCancel);
                  // The cancel kind brings the result 2, so 5 no longer fits it. Default stays out
                  // of the expected names, as a cancel button is not the default one.
                  B->SetModalResult(5);
              }),
              (Names{"Cancel", "ModalResult", "Caption", "Glyph.Data", "NumGlyphs"}));
    // Published again by the button, each property is still stored once.
    const auto Properties = TColorBitBtn::StaticClassInfo().Properties();
    // The button publishes Cancel again although it inherits it; the new declaration must replace
    // the inherited entry in the list, or the writer would meet it twice.
    EXPECT_EQ(std::count_if(Properties.begin(), Properties.end(),
                            [](const TPropInfo* P) { return P->Name == "Cancel"; }),
              1);
}

} // namespace
