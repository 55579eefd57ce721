// The colour bitmap button: glyph counts and state images, layout, kinds, colour changes, painting and
// clicks.
#include "controls/ColorBitBtn.h"
#include "controls/ColorButtonFace.h"
#include "framework/Application.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/GraphicsTestSupport.h"
#include "framework/StdCtrls.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ColorBitBtnTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Button = kvtest::NewControl<TColorBitBtn>(Form, Form, "cmdTest", 10, 10, 120, 40);
    }
    void TearDown() override {
        delete Form;
        kvtest::GuiTest::TearDown();
    }
    TForm* Form = nullptr;
    TColorBitBtn* Button = nullptr;
};

// A strip of Count glyph cells of Size pixels: cell i is filled with Colors[i] around a transparent corner.
std::unique_ptr<TBitmap> Strip(int Width, int Height, std::initializer_list<TColor> Colors = {}) {
    auto Bitmap = kvtest::FilledBitmap(Width, Height, clOlive);
    int Cell = 0;
    for (TColor Color : Colors) {
        Bitmap->Canvas()->Brush()->SetColor(Color);
        Bitmap->Canvas()->FillRect(Rect(Cell * Height + 2, 2, Cell * Height + Height - 2, Height - 2));
        ++Cell;
    }
    return Bitmap;
}

TEST_F(ColorBitBtnTest, GlyphCountFollowsTheStripShape) {
    const struct { int Width, Height, Count; } Cases[] = {{32, 16, 2}, {80, 16, 1}, {64, 16, 4}, {16, 16, 1}};
    for (const auto& C : Cases) {
        Button->SetNumGlyphs(3);
        auto Bitmap = Strip(C.Width, C.Height);
        Button->SetGlyph(Bitmap.get());
        EXPECT_EQ(Button->NumGlyphs(), C.Count) << C.Width << "x" << C.Height;
    }
    auto Odd = Strip(40, 16); // not a whole multiple: the count stays
    Button->SetGlyph(Odd.get());
    EXPECT_EQ(Button->NumGlyphs(), 1);

    Button->SetNumGlyphs(7);
    EXPECT_EQ(Button->NumGlyphs(), 4);
    Button->SetNumGlyphs(0);
    EXPECT_EQ(Button->NumGlyphs(), 4);
    Button->SetMargin(-2);
    EXPECT_EQ(Button->Margin(), -1);
    Button->SetGlyph(nullptr);
    EXPECT_TRUE(Button->GetGlyph()->Empty());
}

TEST_F(ColorBitBtnTest, DownShowsTheThirdImageOnlyWhenThereIsOne) {
    for (int Count : {1, 2, 3, 4}) {
        auto Bitmap = Strip(16 * Count, 16, {clRed, clGray, clBlue, clYellow});
        colorbutton::TButtonGlyph Glyph(nullptr);
        Glyph.AssignGlyph(Bitmap.get());
        TBitmap* Down = Glyph.StateImage(bsDown, clBtnFace);
        ASSERT_NE(Down, nullptr);
        EXPECT_EQ(Down->Canvas()->Pixels(8, 8), Count >= 3 ? clBlue : clRed) << Count;
        // The transparent corner takes the face colour.
        EXPECT_EQ(Down->Canvas()->Pixels(0, 0), ColorToRGB(clBtnFace)) << Count;
    }
}

TEST_F(ColorBitBtnTest, DisabledImages) {
    // Two images: the drawn disabled cell, its white turned into the highlight and its grey into the shadow.
    auto Two = Strip(32, 16, {clRed, clGray});
    colorbutton::TButtonGlyph Drawn(nullptr);
    Drawn.AssignGlyph(Two.get());
    TBitmap* Image = Drawn.StateImage(bsDisabled, clRed);
    EXPECT_EQ(Image->Canvas()->Pixels(8, 8), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Image->Canvas()->Pixels(0, 0), clRed);

    // One image: embossed from its ink, shadow over highlight one pixel down-right.
    auto One = Strip(16, 16, {clBlack});
    colorbutton::TButtonGlyph Embossed(nullptr);
    Embossed.AssignGlyph(One.get());
    Image = Embossed.StateImage(bsDisabled, clYellow);
    EXPECT_EQ(Image->Canvas()->Pixels(8, 8), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Image->Canvas()->Pixels(14, 14), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(Image->Canvas()->Pixels(0, 0), clYellow);
}

TEST_F(ColorBitBtnTest, GlyphAndCaptionAreCentredAsAGroup) {
    auto Bitmap = Strip(16, 16, {clRed});
    colorbutton::TButtonGlyph Glyph(nullptr);
    Glyph.AssignGlyph(Bitmap.get());
    auto Canvas = kvtest::FilledBitmap(120, 40, clWhite);
    TCanvas* C = Canvas->Canvas();
    const int TextWidth = C->TextWidth("Program");
    const auto L = Glyph.ComputeLayout(C, Rect(0, 0, 120, 40), "Program", blGlyphLeft, -1, 4);
    const int Margin = (120 - (16 + 4 + TextWidth) + 1) / 2;
    EXPECT_EQ(L.GlyphPos, Point(Margin, 12));
    EXPECT_EQ(L.TextBounds.Left, Margin + 16 + 4);

    // Without a caption the glyph alone is centred and the spacing is dropped.
    const auto Alone = Glyph.ComputeLayout(C, Rect(0, 0, 120, 40), "", blGlyphLeft, -1, 4);
    EXPECT_EQ(Alone.GlyphPos, Point((120 - 16 + 1) / 2, 12));

    // Glyph at the bottom, 3 pixels from the edge.
    const auto Bottom = Glyph.ComputeLayout(C, Rect(0, 0, 120, 40), "", blGlyphBottom, 3, 4);
    EXPECT_EQ(Bottom.GlyphPos, Point((120 - 16 + 1) / 2, 40 - 3 - 16));
}

TEST_F(ColorBitBtnTest, ColourChangesRebuildTheImagesAndMakeAKindCustom) {
    Button->SetKind(bkOK);
    EXPECT_EQ(Button->Kind(), bkOK);
    EXPECT_EQ(Button->Caption(), "OK");
    EXPECT_EQ(Button->ModalResult(), 1);
    EXPECT_TRUE(Button->Default());
    EXPECT_EQ(Button->NumGlyphs(), 2);

    auto Before = kvtest::RenderToPng(Button, "colorbitbtn-ok");
    Button->SetColor(clRed);
    EXPECT_EQ(Button->Kind(), bkCustom);
    auto After = kvtest::RenderToPng(Button, "colorbitbtn-ok-red");
    // The glyph's background follows the new face.
    EXPECT_EQ(After.Pixel(60, 20) == clRed || After.Count(clRed) > 1000, true);
    EXPECT_EQ(Before.Count(clRed) < 50, true);

    // The same colour again changes nothing: the kind would stay as it is.
    Button->SetKind(bkCancel);
    Button->SetColor(clRed);
    EXPECT_EQ(Button->Kind(), bkCancel);
}

TEST_F(ColorBitBtnTest, DisabledButtonWritesItsCaptionTwice) {
    Button->SetCaption("Disabled");
    Button->SetColor(clBlue);
    Button->SetEnabled(false);
    Form->Show();
    const auto Picture = kvtest::RenderToPng(Button, "colorbitbtn-disabled");
    EXPECT_GT(Picture.Count(clWhite), 10); // the shadow copy
    EXPECT_GT(Picture.Count(clGray), 10);  // the caption itself
}

TEST_F(ColorBitBtnTest, ClicksAndDoubleClicks) {
    int Clicks = 0;
    Button->OnClick = [&Clicks](TObject*) {
        ++Clicks;
    };
    Form->Show();
    kvtest::Click(Button);
    EXPECT_EQ(Clicks, 1);
    kvtest::DoubleClick(Button);
    EXPECT_EQ(Clicks, 3);

    // A close button closes its form.
    Button->SetKind(bkClose);
    kvtest::Click(Button);
    EXPECT_FALSE(Form->Visible());
}

TEST_F(ColorBitBtnTest, AHelpButtonAsksForTheNearestHelpTopic) {
    auto* Panel = kvtest::NewControl<TPanel>(Form, Form, "pnlHelp", 0, 60, 200, 100);
    auto* Help = kvtest::NewControl<TColorBitBtn>(Form, Panel, "cmdHelp", 10, 10, 80, 30);
    Help->SetKind(bkHelp);
    int Clicks = 0;
    Help->OnClick = [&Clicks](TObject*) {
        ++Clicks;
    };
    std::vector<intptr_t> Topics;
    Application->OnHelp = [&Topics](uint16_t Command, intptr_t Data, bool&) {
        EXPECT_EQ(Command, HELP_CONTEXT);
        Topics.push_back(Data);
        return true;
    };
    Form->Show();
    Form->SetHelpContext(7);
    Panel->SetHelpContext(42);
    kvtest::Click(Help); // the panel's topic, the nearest one
    Panel->SetHelpContext(0);
    kvtest::Click(Help); // the form's
    Form->SetHelpContext(0);
    kvtest::Click(Help); // none: a plain click
    Help->SetHelpContext(3);
    Help->SetKind(bkOK);
    kvtest::Click(Help); // another kind clicks
    Application->OnHelp = nullptr;
    EXPECT_EQ(Topics, (std::vector<intptr_t>{42, 7}));
    EXPECT_EQ(Clicks, 2);
}

// The window's active button wears the outline: the button with the focus, or the default button while the
// focus is on a control that is no button.
TEST_F(ColorBitBtnTest, TheDefaultButtonIsOutlinedWhileNoOtherButtonHasTheFocus) {
    Button->SetCaption("Ok");
    Button->SetDefault(true);
    auto* Other = kvtest::NewControl<TColorBitBtn>(Form, Form, "cmdOther", 140, 10, 120, 40);
    Other->SetCaption("Other");
    auto* Edit = kvtest::NewControl<TEdit>(Form, Form, "edtText", 10, 80, 120, 24);
    Form->Show();
    const auto Outlined = [](TColorBitBtn* Shown, const std::string& Focus) {
        const auto Picture = kvtest::RenderToPng(Shown, "colorbitbtn-" + Shown->Name() + "-focus-" + Focus);
        return Picture.Pixel(0, 0) == ColorToRGB(clWindowFrame);
    };
    const struct {
        TWinControl* Focus;
        bool DefaultOutlined;
        bool OtherOutlined;
    } Steps[] = {{Edit, true, false}, {Other, false, true}, {Edit, true, false}, {Button, true, false}};
    for (const auto& S : Steps) {
        S.Focus->SetFocus();
        ASSERT_TRUE(kvtest::WaitUntil([&S] { return S.Focus->Focused(); })) << S.Focus->Name();
        EXPECT_EQ(Outlined(Button, S.Focus->Name()), S.DefaultOutlined) << S.Focus->Name();
        EXPECT_EQ(Outlined(Other, S.Focus->Name()), S.OtherOutlined) << S.Focus->Name();
    }
    // A button that stops being the default gives up the outline at once.
    Edit->SetFocus();
    ASSERT_TRUE(kvtest::WaitUntil([Edit] { return Edit->Focused(); }));
    Button->SetDefault(false);
    EXPECT_FALSE(Outlined(Button, "edit-no-default"));
}

TEST_F(ColorBitBtnTest, ButtonFacesInBothLooks) {
    const struct {
        TButtonStyle Style;
        bool Down;
        TColor TopLeft;
        TColor BottomRight;
        TRect Inner;
    } Cases[] = {
        {bsNew, false, ColorToRGB(clBtnHighlight), ColorToRGB(cl3DDkShadow), Rect(1, 1, 38, 18)},
        {bsNew, true, ColorToRGB(cl3DDkShadow), ColorToRGB(clBtnHighlight), Rect(2, 2, 39, 19)},
        {bsWin31, false, ColorToRGB(clWindowFrame), ColorToRGB(clWindowFrame), Rect(1, 1, 38, 18)},
    };
    for (const auto& C : Cases) {
        auto Bitmap = kvtest::FilledBitmap(40, 20, clFuchsia);
        const TRect Inner =
            DrawButtonFace(Bitmap->Canvas(), Rect(0, 0, 40, 20), 2, C.Style, false, C.Down, false, clYellow);
        EXPECT_EQ(Inner, C.Inner);
        EXPECT_EQ(Bitmap->Canvas()->Pixels(0, 10), C.TopLeft);
        EXPECT_EQ(Bitmap->Canvas()->Pixels(39, 10), C.BottomRight);
        EXPECT_EQ(Bitmap->Canvas()->Pixels(20, 10), clYellow);
        EXPECT_EQ(kvtest::CountPixels(*Bitmap, clFuchsia), 0); // the whole face is painted
    }
}

} // namespace
