// Brand theming of a form holding every Tag pattern, checked on the controls and on the rendered form.
#include "PersSample.h"

#include "controls/ColorBitBtn.h"
#include "controls/GaBar.h"
#include "controls/GaOpHourCounter.h"
#include "controls/Label3D.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr TColor clWindowColour = static_cast<TColor>(0x80000005);

template <class T>
T* Add(TComponent* Owner, TWinControl* Parent, const char* Name, int Tag, int Left, int Top, int Width,
       int Height) {
    auto* Control = new T(Owner);
    Control->SetName(Name);
    Control->SetParent(Parent);
    Control->SetTag(Tag);
    Control->SetBounds(Left, Top, Width, Height);
    // Designed with colours and fonts of their own.
    Control->SetParentColor(false);
    Control->SetParentFont(false);
    return Control;
}

// Every Tag pattern the forms use, and the odd ones.
struct TTagForm {
    TTagForm() : Form(new TForm(nullptr)) {
        Form->SetTag(102);
        Form->SetClientWidth(420);
        Form->SetClientHeight(300);
        lblTitle = Add<TLabel>(Form.get(), Form.get(), "lblTitle", 304, 10, 10, 120, 20);
        lblTitle->SetAutoSize(false);
        lblTitle->SetCaption("Title");
        lblPlain = Add<TLabel>(Form.get(), Form.get(), "lblPlain", 2, 140, 10, 60, 20);
        lblPlain->SetCaption("Plain");
        lblPlain->SetParentColor(true);
        lblMinus = Add<TLabel>(Form.get(), Form.get(), "lblMinus", -1, 210, 10, 60, 20);
        cmdPlain = Add<TButton>(Form.get(), Form.get(), "cmdPlain", 507, 280, 10, 80, 25);
        shpTitle = Add<TShape>(Form.get(), Form.get(), "shpTitle", 304, 10, 40, 100, 30);
        pnlZero = Add<TPanel>(Form.get(), Form.get(), "pnlZero", 0, 10, 80, 190, 60);
        lblOnPanel = Add<TLabel>(Form.get(), pnlZero, "lblOnPanel", 304, 5, 5, 80, 20);
        grpOdd = Add<TGroupBox>(Form.get(), Form.get(), "grpOdd", 2002, 210, 80, 190, 60);
        pgcPages = Add<TPageControl>(Form.get(), Form.get(), "pgcPages", 102, 10, 150, 390, 130);
        tabOne = new TTabSheet(Form.get());
        tabOne->SetName("tabOne");
        tabOne->SetPageControl(pgcPages);
        tabOne->SetTag(102);
        tabOne->SetParentFont(false);
        lblOnSheet = Add<TLabel>(Form.get(), tabOne, "lblOnSheet", 304, 5, 5, 80, 20);
        wndOther = Add<TWinControl>(Form.get(), Form.get(), "wndOther", 102, 280, 40, 120, 30);
        lblInOther = Add<TLabel>(Form.get(), wndOther, "lblInOther", 304, 2, 2, 60, 20);
    }

    std::unique_ptr<TForm> Form;
    TLabel* lblTitle;
    TLabel* lblPlain;
    TLabel* lblMinus;
    TButton* cmdPlain;
    TShape* shpTitle;
    TPanel* pnlZero;
    TLabel* lblOnPanel;
    TGroupBox* grpOdd;
    TPageControl* pgcPages;
    TTabSheet* tabOne;
    TLabel* lblOnSheet;
    TWinControl* wndOther;
    TLabel* lblInOther;
};

class Colora : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        perstest::FillSample(Pers);
        ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    }
    TColor Colour(int Index) const { return Pers.Marchi[0].Colori[Index]; }

    TPersonalizzazione Pers;
};

TEST_F(Colora, EveryTagPatternTakesItsBrandColours) {
    // Plain colours that tell the slots apart.
    for (int i = 0; i < NumColoriMarchio; ++i)
        Pers.Marchi[0].Colori[i] =
            RGB(static_cast<uint8_t>(10 * i + 5), static_cast<uint8_t>(200 - 9 * i), 90);
    TTagForm F;
    const TColor ButtonColour = F.cmdPlain->Color(), ButtonFont = F.cmdPlain->Font()->Color();
    const TColor PanelColour = F.pnlZero->Color(), OtherColour = F.wndOther->Color();
    Pers.Colora(F.Form.get());

    EXPECT_EQ(F.Form->Color(), Colour(0));
    EXPECT_EQ(F.Form->Font()->Color(), Colour(1));
    EXPECT_EQ(F.lblTitle->Color(), Colour(2));
    EXPECT_EQ(F.lblTitle->Font()->Color(), Colour(3));
    EXPECT_TRUE(F.lblPlain->ParentColor()); // follows the form, only its text is coloured
    EXPECT_EQ(F.lblPlain->Color(), Colour(0));
    EXPECT_EQ(F.lblPlain->Font()->Color(), Colour(1));
    EXPECT_EQ(F.lblMinus->Color(), clWindowColour);
    EXPECT_EQ(F.lblMinus->Font()->Color(), clWindowColour);
    EXPECT_EQ(F.cmdPlain->Color(), ButtonColour); // a plain button is no colour button
    EXPECT_EQ(F.cmdPlain->Font()->Color(), ButtonFont);
    EXPECT_EQ(F.shpTitle->Brush()->Color(), Colour(2));
    EXPECT_EQ(F.pnlZero->Color(), PanelColour);   // Tag 0 keeps its colours ...
    EXPECT_EQ(F.lblOnPanel->Color(), Colour(2));  // ... and its controls are coloured still
    EXPECT_EQ(F.grpOdd->Color(), clWindowColour); // index 20 names no colour
    EXPECT_EQ(F.grpOdd->Font()->Color(), Colour(1));
    EXPECT_EQ(F.pgcPages->Font()->Color(), Colour(0)); // the page control's text takes the background index
    EXPECT_EQ(F.tabOne->Font()->Color(), Colour(1));
    EXPECT_EQ(F.lblOnSheet->Color(), Colour(2));
    EXPECT_EQ(F.wndOther->Color(), OtherColour); // not a container of the table: nothing inside is coloured
    EXPECT_NE(F.lblInOther->Color(), Colour(2));

    F.Form->Show();
    const kvtest::Image Shot = kvtest::RenderToPng(F.Form.get(), "colora-tags");
    EXPECT_EQ(Shot.Pixel(F.Form->ClientWidth() - 5, 60), Colour(0)) << "form background";
    EXPECT_EQ(Shot.Pixel(F.lblTitle->Left() + 100, F.lblTitle->Top() + 15), Colour(2)) << "title label";
    EXPECT_EQ(Shot.Pixel(F.shpTitle->Left() + 50, F.shpTitle->Top() + 15), Colour(2)) << "shape";
    EXPECT_GT(Shot.Count(Colour(3)), 0) << "title text";
}

TEST_F(Colora, WithoutBrandTheDefaultsApply) {
    TTagForm F;
    Pers.SetMarchio("none");
    Pers.Colora(F.Form.get());
    EXPECT_EQ(F.Form->Color(), static_cast<TColor>(0x8000000F));
    EXPECT_EQ(F.Form->Font()->Color(), 0x000000);
    EXPECT_EQ(F.lblTitle->Color(), static_cast<TColor>(0x80000010));
    EXPECT_EQ(F.lblTitle->Font()->Color(), 0xFFFFFF);
}

TEST_F(Colora, FontsFollowingTheirParentStayUntouched) {
    TTagForm F;
    F.lblTitle->SetParentFont(true);
    Pers.Colora(F.Form.get());
    EXPECT_EQ(F.lblTitle->Color(), Colour(2));
    EXPECT_TRUE(F.lblTitle->ParentFont());
    EXPECT_EQ(F.lblTitle->Font()->Color(), F.Form->Font()->Color());
}

TEST_F(Colora, DisplayControlsTakeTheButtonColours) {
    for (int i = 0; i < NumColoriMarchio; ++i)
        Pers.Marchi[0].Colori[i] =
            RGB(static_cast<uint8_t>(10 * i + 5), static_cast<uint8_t>(200 - 9 * i), 90);
    TForm Form(nullptr);
    Form.SetTag(102);
    Form.SetClientWidth(520);
    Form.SetClientHeight(200);
    auto* Bar = new TGaBar(&Form);
    Bar->SetTag(500);
    Bar->SetBounds(10, 10, 495, 30);
    static_cast<TComponent*>(Bar)->Loaded();
    Bar->SetValue(40);
    auto* Counter = new TGaOpHourCounter(&Form);
    Counter->SetTag(500);
    Counter->SetBounds(10, 50, 113, 28);
    static_cast<TComponent*>(Counter)->Loaded();
    auto* Button = Add<TColorBitBtn>(&Form, &Form, "cmdProgram", 507, 10, 90, 100, 30);
    Button->SetCaption("Program");
    Button->SetParentColor(true); // the face is coloured all the same
    auto* Inherits = Add<TColorBitBtn>(&Form, &Form, "cmdExit", 507, 120, 90, 100, 30);
    Inherits->SetCaption("Exit");
    Inherits->SetParentFont(true);
    auto* Status = Add<T3DLabel>(&Form, &Form, "lbl3dStatusBox", 0, 10, 130, 200, 20);
    const TColor StatusColour = Status->Color();

    Pers.Colora(&Form);
    EXPECT_EQ(Bar->BevelOuter()->Color(), Colour(4)); // "BTNON"
    EXPECT_EQ(Counter->BevelOuter()->Color(), Colour(4));
    EXPECT_EQ(Button->Color(), Colour(4));
    EXPECT_EQ(Button->Font()->Color(), Colour(6)); // "BTNTXT"
    EXPECT_EQ(Inherits->Color(), Colour(4));
    EXPECT_EQ(Inherits->Font()->Color(), Form.Font()->Color());
    EXPECT_EQ(Status->Color(), StatusColour); // Tag 0

    Form.Show();
    const kvtest::Image Shot = kvtest::RenderToPng(&Form, "colora-display-controls");
    EXPECT_EQ(Shot.Pixel(Bar->Left() + 3, Bar->Top() + 15), Colour(4)) << "bar's outer bevel";
    EXPECT_EQ(Shot.Pixel(Counter->Left() + 2, Counter->Top() + 14), Colour(4)) << "counter's outer bevel";
    EXPECT_EQ(Shot.Pixel(Button->Left() + 50, Button->Top() + 4), Colour(4)) << "button face";
    int CaptionPixels = 0;
    for (int Y = Button->Top(); Y < Button->Top() + 30; ++Y)
        for (int X = Button->Left(); X < Button->Left() + 100; ++X)
            CaptionPixels += Shot.Pixel(X, Y) == Colour(6);
    EXPECT_GT(CaptionPixels, 10) << "button caption";
}

} // namespace
