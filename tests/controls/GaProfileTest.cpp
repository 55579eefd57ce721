// What the two profiles of the display controls do differently in settings, streams, start-up values and
// the counter's registration; each case under the profile it belongs to, beside the other profile's answer.
#include "ProfileScope.h"
#include "controls/GaBar.h"
#include "controls/GaColBitBtn.h"
#include "controls/GaFlash.h"
#include "controls/GaLibrary.h"
#include "controls/GaOpHourCounter.h"
#include "controls/GaSignalSettings.h"
#include "controls/GaSpinButton.h"
#include "framework/ClassRegistry.h"
#include "framework/Forms.h"
#include "framework/Reader.h"
#include "framework/Writer.h"
#include "platform/Clock.h"
#include "rtl/Stream.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the same steps under the Full and the Installer profile and compares the answers side by
// side. A ProfileScope opens each loop pass before any control is built, so that construction,
// loading, streaming and painting-free logic see one profile throughout. Forms own the controls
// created for them, and Loaded is called by hand where no reader does it. The last case sends a
// form through a stream and back, and needs its class registered first.
class GaProfileTest : public kvtest::GuiTest {};

// The component is written in its binary form, in which property names stay readable and can be
// searched for. The size is passed along because zero bytes inside the stream would otherwise end
// the text early.
AnsiString StreamText(TComponent* Root) {
    TMemoryStream Stream;
    WriteComponentToStream(Stream, Root);
    return AnsiString(reinterpret_cast<const char*>(Stream.Bytes().data()), Stream.Bytes().size());
}

TEST_F(GaProfileTest, ALowerEndOfZeroIsKeptTinyInTheInstallerProfile) {
    const struct {
        TGaProfile Profile;
        float From;
    } Cases[] = {{TGaProfile::Full, 0.0f}, {TGaProfile::Installer, 1e-6f}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        TSignalSettings S;
        // Moving to 10 first makes the following 0 a real change of value.
        S.SetValueFrom(10);
        S.SetValueFrom(0);
        EXPECT_FLOAT_EQ(S.ValueFrom(), C.From) << C.Profile;
        // The upper end has not been touched yet and stands at 100, so the range is 100 less
        // whatever lower end was kept.
        EXPECT_FLOAT_EQ(S.ValueRange(), 100 - C.From) << C.Profile;
        // In the Installer profile 0 lies just below the kept lower end of 0.000001, and must
        // still give 0 rather than a negative share.
        EXPECT_EQ(S.GetPPT(0), 0) << C.Profile;
        S.SetValueFrom(20);
        S.SetValueTo(0); // the upper end keeps 0 as it is
        EXPECT_FLOAT_EQ(S.ValueTo(), 0) << C.Profile;
    }
}

TEST_F(GaProfileTest, TheInstallerProfileStoresBevelSizesExplicitly) {
    const struct {
        TGaProfile Profile;
        bool Explicit;
    } Cases[] = {{TGaProfile::Full, false}, {TGaProfile::Installer, true}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        auto Root = std::make_unique<TForm>(nullptr);
        Root->SetName("frmBar");
        // The form owns the bar and deletes it, which is why the pointer is left raw.
        auto* Bar = new TGaBar(Root.get());
        Bar->SetName("gaLevel");
        static_cast<TComponent*>(Bar)->Loaded();
        // The spacing is 5 under both profiles, so a difference in the stream comes from the rule
        // for storing it, not from its value.
        ASSERT_EQ(Bar->BevelOuter()->Spacing(), 5);
        const AnsiString Text = StreamText(Root.get());
        // Sub-properties are written under their dotted path, so finding that path means the size
        // was stored explicitly.
        EXPECT_EQ(Text.find("BevelOuter.Spacing") != AnsiString::npos, C.Explicit) << C.Profile;
    }
}

TEST_F(GaProfileTest, TheLibraryRootAndTheCounterSecondDifferByProfile) {
    const struct {
        TGaProfile Profile;
        const char* VCLRoot;
        // Full needs 20 * 50 = 1000 ms. In the Installer profile 62 * 16 = 992 is still short of a
        // second, so the step comes at tick 63, after 1008 ms.
        int TicksToFirstStep; // 50 ms ticks of a 1000 ms period; 16 ms ticks of the second code
    } Cases[] = {{TGaProfile::Full, "\\CB4", 20}, {TGaProfile::Installer, "", 63}};
    // The clock moves only when told to, which makes the tick counts exact. It runs on from one
    // profile to the next, so only differences in time matter.
    platform::TestClock Clock{1'000'000'000};
    platform::ScopedClock UseClock{Clock};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        EXPECT_EQ(VCLRoot(), C.VCLRoot) << C.Profile;
        auto Root = std::make_unique<TForm>(nullptr);
        auto* Counter = new TGaOpHourCounter(Root.get());
        static_cast<TComponent*>(Counter)->Loaded();
        const int TickMs = C.Profile == TGaProfile::Full ? 50 : 16;
        Counter->SetCount(true);
        int Ticks = 0;
        // The limit of 100 ends the loop if the counter never moves, and the comparison below then
        // fails instead of hanging.
        while (Counter->Seconds() == 0 && Ticks < 100) {
            // Time has to advance before GaFlash runs, since the counter can only notice the time
            // that has passed by then.
            Clock.AdvanceMs(TickMs);
            GaFlash();
            ++Ticks;
        }
        EXPECT_EQ(Ticks, C.TicksToFirstStep) << C.Profile;
    }
}

} // namespace

namespace {

class TfrmButtons : public TForm {
    KV_CLASS(TfrmButtons, TForm)
public:
    explicit TfrmButtons(TComponent* AOwner) : TForm(AOwner) {}
};

} // namespace

KV_PUBLISHED(TfrmButtons) {}

namespace {

// The new controls by class name through a component stream, under both profiles; the stream is kept beside
// the renders (a seed for the stream fuzzer).
TEST_F(GaProfileTest, ButtonsSurviveAStreamUnderBothProfiles) {
    // The reader creates the form from the class name in the stream, so the class must be
    // registered before reading.
    RegisterClasses<TfrmButtons>();
    for (TGaProfile Profile : {TGaProfile::Full, TGaProfile::Installer}) {
        kvtest::ProfileScope Scope(Profile);
        auto Source = std::make_unique<TfrmButtons>(nullptr);
        Source->SetName("frmButtons");
        auto* Button =
            kvtest::NewControl<TGaColBitBtn>(Source.get(), Source.get(), "btnState", 10, 10, 90, 30);
        Button->SetTextOn("ON");
        Button->SetMode(mSwitch);
        Button->SetFlashing(true);
        Button->SetFrequency(ff2Hz);
        auto* Spin =
            kvtest::NewControl<TGaSpinButton>(Source.get(), Source.get(), "spnValue", 110, 10, 15, 24);
        Spin->SetInterval(75);
        TMemoryStream Stream;
        WriteComponentToStream(Stream, Source.get());
        // Both passes create the same file, so the one left afterwards holds the Installer
        // profile's stream.
        TFileStream Seed(AnsiString(KV_BINARY_DIR) + "/renders/controls-buttons.stream", fmCreate);
        Seed.Write(Stream.Memory(), Stream.Size());
        // Writing left the position at the end; without this the reader would find no data.
        Stream.SetPosition(0);
        // The reader hands over a new form that the caller must delete. It exists beside Source,
        // so the values checked below come from the stream alone.
        std::unique_ptr<TComponent> Copy(ReadComponentFromStream(Stream));
        auto* Read = dynamic_cast<TGaColBitBtn*>(Copy->FindComponent("btnState"));
        ASSERT_NE(Read, nullptr) << Profile;
        EXPECT_EQ(Read->TextOn(), "ON") << Profile;
        EXPECT_EQ(Read->Mode(), mSwitch) << Profile;
        EXPECT_TRUE(Read->Flashing()) << Profile;
        EXPECT_EQ(Read->Frequency(), ff2Hz) << Profile;
        auto* ReadSpin = dynamic_cast<TGaSpinButton*>(Copy->FindComponent("spnValue"));
        ASSERT_NE(ReadSpin, nullptr) << Profile;
        EXPECT_EQ(ReadSpin->Interval(), 75) << Profile;
        // The spin button passes its interval on to the inner button, and this has to hold after
        // loading too.
        EXPECT_EQ(ReadSpin->DownButton()->Interval(), 75) << Profile;
    }
}

} // namespace
