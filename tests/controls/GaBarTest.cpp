// The bar meter: when it paints, what a value change shows at once, and how its settings reach the bar.
#include "MainWindowGauges.h"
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
    // Columns 7 .. 487 of the bar's row 8 that are white: the filled length.
    static int Filled(const kvtest::Image& Picture) {
        int Count = 0;
        for (int X = 7; X < 488; ++X)
            Count += Picture.Pixel(X, 8) == clWhite;
        return Count;
    }
    TForm* Form = nullptr;
};

TEST_F(GaBarTest, AValueChangeShowsAtOnceWithoutTheMessageLoop) {
    TGaBar* Bar = kvtest::NewProgressBar(Form);
    Form->Show();
    kvtest::Settle();
    EXPECT_EQ(Filled(kvtest::ScreenImage(Bar)), 0);
    Bar->SetValue(37); // no event is handled from here on
    EXPECT_EQ(Filled(kvtest::ScreenImage(Bar)), 178);
    Bar->SetValue(100);
    EXPECT_EQ(Filled(kvtest::ScreenImage(Bar)), 481);

    TGaOpHourCounter* Counter = kvtest::NewElapsedCounter(Form, 10, 140);
    kvtest::Settle();
    const kvtest::Image Before = kvtest::ScreenImage(Counter);
    Counter->SetTime(1, 1, 0);
    EXPECT_NE(kvtest::ScreenImage(Counter).Pixels, Before.Pixels);
}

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
    TGaBar* Bar = kvtest::NewProgressBar(Form);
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
