// The bar meter: when it paints, and how its settings reach the bar.
#include "controls/GaBar.h"
#include "framework/Forms.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace {

class GaBarTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 520, 200);
    }
    void TearDown() override {
        delete Form;
        kvtest::GuiTest::TearDown();
    }
    TForm* Form = nullptr;
};

TEST_F(GaBarTest, PaintsOnlyOnceLoadedAndVisible) {
    // Made in code and never loaded: the update state holds painting back.
    auto* Bar = new TGaBar(Form);
    Bar->SetBounds(10, 10, 200, 30);
    EXPECT_EQ(Bar->UpdateCount(), 1);
    Form->Show();
    Bar->SetValue(80); // no bar rectangle yet: nothing is painted
    kvtest::Settle();
    EXPECT_EQ(kvtest::ScreenImage(Bar).Count(clLime), 0);
    Bar->EndUpdate();
    kvtest::Settle();
    EXPECT_GT(kvtest::ScreenImage(Bar).Count(clLime), 100);

    // An invisible bar keeps its state and events but paints nothing.
    int Changes = 0;
    Bar->OnValueChange = [&Changes](TObject*) {
        ++Changes;
    };
    Bar->SetVisible(false);
    Bar->SetValue(20);
    EXPECT_GE(Changes, 1);
    EXPECT_EQ(Bar->PPT(), 200);
}

TEST_F(GaBarTest, SettingsChangesRelayAndRepaint) {
    auto* Bar = new TGaBar(Form);
    Bar->SetBounds(10, 10, 495, 30);
    static_cast<TComponent*>(Bar)->Loaded();
    Form->Show();
    Bar->SetValue(50);
    kvtest::Settle();
    Bar->BarSettings()->SetColor(clYellow);
    kvtest::Settle();
    EXPECT_GT(kvtest::ScreenImage(Bar).Count(clYellow), 1000);

    // The sectors colour the bar only with the option, and only where the position lies in one.
    Bar->SectorSettings()->SetSector2Color(clRed);
    Bar->SectorSettings()->SetSector3From(900);
    Bar->BarSettings()->SetOptions({opUseSectorCol});
    kvtest::Settle();
    EXPECT_GT(kvtest::ScreenImage(Bar).Count(clRed), 1000);
    Bar->SectorSettings()->SetSector2To(600);
    Bar->SetValue(70); // PPT 700: in no sector
    EXPECT_EQ(kvtest::ScreenImage(Bar).Count(clRed), 0);
    EXPECT_GT(kvtest::ScreenImage(Bar).Count(clYellow), 1000);

    // A bidirectional bar starts at the position of 0.
    Bar->SignalSettings()->SetValueFrom(-100);
    EXPECT_EQ(Bar->BarSettings()->ZeroPPT, 500);
}

} // namespace
