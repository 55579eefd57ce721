// Forms on a desktop scaled twice: laid out in 96-DPI units, every drawn pixel becomes a sharp 2 x 2 block.
// A process of its own, since the scale is fixed when the application starts.
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "support/GuiHarness.h"

#include <QWidget>

namespace {

// A one-pixel rule on a grey face, as the meters and counters draw their scales.
class TRuler : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(clGray);
        Canvas()->FillRect(ClientRect());
        Canvas()->Pen()->SetColor(clBlack);
        Canvas()->MoveTo(3, 0);
        Canvas()->LineTo(3, Height());
        Canvas()->SetPixels(10, 4, clRed);
    }
};

class HighDpiTest : public ::testing::Test {
protected:
    void SetUp() override { kvtest::EnsureApplication(2); }
    void TearDown() override { kvtest::Settle(); }
};

TEST_F(HighDpiTest, ControlsKeepTheirUnitsAndDrawWholePixelBlocks) {
    auto* Form = new TForm(nullptr);
    Form->SetClientWidth(200);
    Form->SetClientHeight(100);
    auto* Ruler = kvtest::NewControl<TRuler>(Form, Form, "Ruler", 10, 10, 20, 8);
    kvtest::NewControl<TLabel>(Form, Form, "lblText", 40, 10)->SetCaption("Sharp text at 2x");
    kvtest::NewControl<TButton>(Form, Form, "cmdOk", 40, 40, 75, 25)->SetCaption("OK");
    Form->Show();
    ASSERT_TRUE(kvtest::WaitUntil([&] { return kvtest::ScreenImage(Ruler).Width > 0; }));
    EXPECT_EQ(Ruler->Widget()->devicePixelRatioF(), 2.0);
    EXPECT_EQ(Ruler->Width(), 20);
    EXPECT_EQ(Form->ClientWidth(), 200);

    const kvtest::Image Shown = kvtest::ScreenImage(Ruler);
    ASSERT_EQ(Shown.Width, 40);
    ASSERT_EQ(Shown.Height, 16);
    int Wrong = 0;
    for (int Y = 0; Y < Shown.Height; ++Y) {
        for (int X = 0; X < Shown.Width; ++X) {
            const int UnitX = X / 2, UnitY = Y / 2;
            const TColor Expected = UnitX == 3 ? clBlack : (UnitX == 10 && UnitY == 4 ? clRed : clGray);
            Wrong += Shown.Pixel(X, Y) != Expected;
        }
    }
    EXPECT_EQ(Wrong, 0);
    kvtest::RenderToPng(Form, "form-at-2x");
    delete Form;
}

} // namespace
