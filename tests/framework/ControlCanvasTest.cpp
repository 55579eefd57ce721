// The canvas of painted controls: drawing from a timer outside Paint, painting a control onto another canvas,
// transparent controls over their parent, and repaint requests from worker threads.
#include "FormFixture.h"
#include "framework/Bitmap.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "support/GuiHarness.h"

#include <thread>

namespace {

// A lamp as the instrument controls draw it: Paint lays the dark face, a timer lights it outside Paint.
class TTickLamp : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Paints = 0;

protected:
    void Paint() override {
        ++Paints;
        Canvas()->Brush()->SetColor(clGray);
        Canvas()->FillRect(ClientRect());
    }
};

// Lays its own ground in place of the erase by its colour, as flicker-free meters do.
class TOwnGround : public TCustomControl {
public:
    explicit TOwnGround(TComponent* AOwner) : TCustomControl(AOwner) {
        SetMessageHandler(WM_ERASEBKGND, [this](TMessage& Message) {
            auto* Ground = reinterpret_cast<TCanvas*>(Message.WParam);
            Ground->Brush()->SetColor(clAqua);
            Ground->FillRect(ClientRect());
            Message.Result = 1;
        });
    }
};

// Shows its parent through it, with a black frame of its own.
class TGlassFrame : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override {
        CopyParentImage(this, Canvas());
        Canvas()->Brush()->SetColor(clBlack);
        Canvas()->FrameRect(ClientRect());
    }
};

// What the screen shows at (X, Y) of the control, -1 before it is on the screen.
TColor ShownPixel(TControl* Control, int X, int Y) {
    const kvtest::Image Shown = kvtest::ScreenImage(Control);
    return X < Shown.Width && Y < Shown.Height ? Shown.Pixel(X, Y) : -1;
}

class ControlCanvasTest : public kvtest::FormFixture {
protected:
    // A red ground with a blue shape on its left third and a glass frame over both.
    TWinControl* BuildGround() {
        auto* Ground = new TWinControl(Form);
        Ground->SetParent(Form);
        Ground->SetBounds(10, 10, 100, 60);
        Ground->SetColor(clRed);
        auto* Shape = kvtest::NewControl<TShape>(Form, Ground, "shpBlue", 0, 0, 30, 60);
        Shape->Brush()->SetColor(clBlue);
        Shape->Pen()->SetColor(clBlue);
        Glass = kvtest::NewControl<TGlassFrame>(Form, Ground, "Glass", 20, 10, 40, 20);
        return Ground;
    }

    TGlassFrame* Glass = nullptr;
};

TEST_F(ControlCanvasTest, DrawingFromATimerShowsWithoutRepaintingUntilInvalidated) {
    auto* Lamp = kvtest::NewControl<TTickLamp>(Form, Form, "Lamp", 10, 10, 40, 20);
    Form->Show();
    ASSERT_TRUE(kvtest::WaitUntil([&] { return ShownPixel(Lamp, 5, 5) == clGray; }));
    const int PaintsBefore = Lamp->Paints;

    TTimer Timer(nullptr);
    Timer.SetInterval(5);
    Timer.OnTimer = [&](TObject*) {
        Lamp->Canvas()->Brush()->SetColor(clLime);
        Lamp->Canvas()->FillRect(Rect(2, 2, 10, 10));
        Timer.SetEnabled(false);
    };
    ASSERT_TRUE(kvtest::WaitUntil([&] { return ShownPixel(Lamp, 5, 5) == clLime; }));
    const kvtest::Image Lit = kvtest::ScreenImage(Lamp);
    EXPECT_EQ(Lit.Pixel(1, 1), clGray);
    EXPECT_EQ(Lit.Pixel(10, 10), clGray);
    EXPECT_EQ(Lamp->Paints, PaintsBefore);

    Lamp->Invalidate();
    ASSERT_TRUE(kvtest::WaitUntil([&] { return ShownPixel(Lamp, 5, 5) == clGray; }));
    EXPECT_EQ(Lamp->Paints, PaintsBefore + 1);
}

TEST_F(ControlCanvasTest, ErasingBeforePaintGoesThroughTheMessage) {
    auto* Plain = kvtest::NewControl<TCustomControl>(Form, Form, "Plain", 10, 10, 20, 10);
    auto* Own = kvtest::NewControl<TOwnGround>(Form, Form, "Own", 40, 10, 20, 10);
    Plain->SetColor(clYellow);
    Own->SetColor(clYellow);
    Form->Show();
    EXPECT_EQ(kvtest::RenderToPng(Plain, "erase-plain").Count(clYellow), 200);
    EXPECT_EQ(kvtest::RenderToPng(Own, "erase-own").Count(clAqua), 200);
}

TEST_F(ControlCanvasTest, TransparentControlShowsItsParentAndTheControlsBelowPixelByPixel) {
    BuildGround();
    Form->Show();
    kvtest::Settle();
    const kvtest::Image Shown = kvtest::RenderToPng(Glass, "glass-frame");
    ASSERT_EQ(Shown.Width, 40);
    ASSERT_EQ(Shown.Height, 20);
    int Wrong = 0;
    for (int Y = 0; Y < 20; ++Y) {
        for (int X = 0; X < 40; ++X) {
            const bool Frame = X == 0 || Y == 0 || X == 39 || Y == 19;
            const TColor Expected = Frame ? clBlack : (X + 20 < 30 ? clBlue : clRed);
            Wrong += Shown.Pixel(X, Y) != Expected;
        }
    }
    EXPECT_EQ(Wrong, 0);
}

TEST_F(ControlCanvasTest, PaintToDrawsTheControlWithItsChildrenAtThePointGiven) {
    TWinControl* Ground = BuildGround();
    Form->Show();
    kvtest::Settle();
    struct Case {
        TPoint Origin;
        TPoint At;
    };
    for (const Case& C : {Case{{0, 0}, {5, 5}}, Case{{10, 0}, {0, 0}}}) {
        TBitmap Bitmap;
        Bitmap.SetSize(130, 80);
        Bitmap.Canvas()->Brush()->SetColor(clWhite);
        Bitmap.Canvas()->FillRect(Rect(0, 0, 130, 80));
        Bitmap.Canvas()->SetOrigin(C.Origin.X, C.Origin.Y);
        Ground->PaintTo(Bitmap.Canvas(), C.At.X, C.At.Y);
        Bitmap.Canvas()->SetOrigin(0, 0);
        const int X0 = C.Origin.X + C.At.X, Y0 = C.Origin.Y + C.At.Y;
        EXPECT_EQ(Bitmap.Canvas()->Pixels(X0 - 1, Y0), clWhite);
        EXPECT_EQ(Bitmap.Canvas()->Pixels(X0 + 5, Y0 + 5), clBlue);    // the shape
        EXPECT_EQ(Bitmap.Canvas()->Pixels(X0 + 80, Y0 + 50), clRed);   // the ground
        EXPECT_EQ(Bitmap.Canvas()->Pixels(X0 + 20, Y0 + 10), clBlack); // the glass frame's corner
        EXPECT_EQ(Bitmap.Canvas()->Pixels(X0 + 99, Y0 + 59), clRed);
        EXPECT_EQ(Bitmap.Canvas()->Pixels(X0 + 100, Y0 + 60), clWhite);
    }
}

TEST_F(ControlCanvasTest, InvalidateFromAWorkerThreadRepaintsOnTheGuiThread) {
    auto* Lamp = kvtest::NewControl<TTickLamp>(Form, Form, "Lamp", 10, 10, 40, 20);
    Form->Show();
    ASSERT_TRUE(kvtest::WaitUntil([&] { return Lamp->Paints > 0; }));
    const int PaintsBefore = Lamp->Paints;
    std::thread([&] { Lamp->Invalidate(); }).join();
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Lamp->Paints > PaintsBefore; }));

    // A control freed before the GUI thread gets to the request is left alone.
    std::thread([&] { Lamp->Invalidate(); }).join();
    delete Lamp;
    kvtest::Settle();
}

} // namespace
