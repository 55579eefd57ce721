// A form with every stock control, rendered to <build>/renders/all-controls.png to be looked at.
#include "framework/Buttons.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "support/GuiHarness.h"

namespace {

using RenderTest = kvtest::GuiTest;

// Builds all its controls in the constructor and has no handlers of its own. Controls made through
// NewControl take an owner, a parent, a name and then left, top, width and height. The form owns
// them all, while the parent may be a panel, group or page, so positions count from that parent's
// corner and not from the form's.
class TfrmAllControls : public TForm {
    KV_CLASS(TfrmAllControls, TForm)
public:
    explicit TfrmAllControls(TComponent* AOwner) : TForm(AOwner) {
        SetCaption("Every control");
        SetBorderStyle(bsSingle);
        // The test asserts that the picture is exactly 632 by 452, so a new client size must be
        // changed there too.
        SetClientWidth(632);
        SetClientHeight(452);

        auto* Panel = kvtest::NewControl<TPanel>(this, this, "Panel1", 8, 8, 300, 120);
        Panel->SetCaption("");
        auto* Title = kvtest::NewControl<TLabel>(this, Panel, "lblTitle", 8, 8, 0, 0);
        Title->SetCaption("&Status:");
        auto* Wrapped = kvtest::NewControl<TLabel>(this, Panel, "lblWrapped", 8, 28, 140, 40);
        // Auto-sizing goes off first so that the label keeps its 140 by 40 box and the caption
        // wraps at that width. The white background makes the extent of the box visible in the
        // picture.
        Wrapped->SetAutoSize(false);
        Wrapped->SetWordWrap(true);
        Wrapped->SetAlignment(taCenter);
        Wrapped->SetColor(clWhite);
        Wrapped->SetCaption("A centred label that wraps onto two lines");
        auto* Bold = kvtest::NewControl<TLabel>(this, Panel, "lblBold", 160, 8, 0, 0);
        Bold->Font()->SetStyle({fsBold});
        Bold->Font()->SetColor(clNavy);
        Bold->SetCaption("Bold navy");
        kvtest::NewControl<TEdit>(this, Panel, "edtName", 160, 30, 130, 21)->SetText("Edit text");
        auto* Password = kvtest::NewControl<TEdit>(this, Panel, "edtPassword", 160, 58, 130, 21);
        Password->SetPasswordChar('*');
        Password->SetText("secret");
        auto* Bevel = kvtest::NewControl<TBevel>(this, Panel, "Bevel1", 8, 80, 284, 2);
        Bevel->SetShape(bsTopLine);
        auto* Progress = kvtest::NewControl<TProgressBar>(this, Panel, "ProgressBar", 8, 92, 284, 16);
        Progress->SetPosition(60);

        auto* Memo = kvtest::NewControl<TMemo>(this, this, "Memo1", 8, 136, 180, 70);
        Memo->Lines()->Add("First line of the memo");
        Memo->Lines()->Add("Second line");
        auto* Ok = kvtest::NewControl<TButton>(this, this, "cmdOk", 196, 136, 75, 25);
        Ok->SetCaption("OK");
        Ok->SetDefault(true);
        auto* Disabled = kvtest::NewControl<TButton>(this, this, "cmdDisabled", 196, 166, 75, 25);
        Disabled->SetCaption("Disabled");
        Disabled->SetEnabled(false);
        auto* BitBtn = kvtest::NewControl<TBitBtn>(this, this, "cmdBitBtn", 196, 196, 90, 30);
        BitBtn->SetKind(bkCancel);
        // The strip is 32 by 16 so that SetNumGlyphs(2) splits it into two 16 by 16 halves. The
        // fuchsia fill covers both, while the red ellipse spans 2 to 14 and so lies in the left
        // half alone.
        BitBtn->Glyph()->SetSize(32, 16); // two glyphs: up and disabled
        BitBtn->Glyph()->Canvas()->Brush()->SetColor(clFuchsia);
        BitBtn->Glyph()->Canvas()->FillRect(Rect(0, 0, 32, 16));
        BitBtn->Glyph()->Canvas()->Brush()->SetColor(clRed);
        BitBtn->Glyph()->Canvas()->Ellipse(2, 2, 14, 14);
        BitBtn->SetNumGlyphs(2);
        auto* Speed = kvtest::NewControl<TSpeedButton>(this, this, "spdFlag", 276, 136, 32, 25);
        Speed->SetCaption("Sp");
        // The group index comes before SetDown because, as in the VCL, a speed button stays down
        // only when it belongs to a group with a non-zero index.
        Speed->SetGroupIndex(1);
        Speed->SetDown(true);

        auto* Check = kvtest::NewControl<TCheckBox>(this, this, "chkOption", 8, 214, 120, 17);
        Check->SetCaption("Check box");
        Check->SetChecked(true);
        auto* Radio = kvtest::NewControl<TRadioButton>(this, this, "rbOption", 8, 236, 120, 17);
        Radio->SetCaption("Radio button");
        Radio->SetChecked(true);
        auto* Group = kvtest::NewControl<TGroupBox>(this, this, "grpComPort", 8, 260, 140, 50);
        Group->SetCaption("Port");
        auto* Combo = kvtest::NewControl<TComboBox>(this, Group, "cmbxPort", 10, 20, 120, 21);
        Combo->SetStyle(csDropDownList);
        Combo->Items()->Add("COM1");
        Combo->Items()->Add("COM2");
        // Indexes count from 0, so 1 picks "COM2". The items must be there before one can be
        // selected.
        Combo->SetItemIndex(1);

        auto* Radios = kvtest::NewControl<TRadioGroup>(this, this, "rdgrpBaudRate", 156, 234, 150, 110);
        Radios->SetCaption("Baud Rate");
        for (const char* Rate : {"9600", "19200", "38400", "57600", "115200"}) {
            Radios->Items()->Add(Rate);
        }
        // Index 4 is the last of the five rates, 115200, so this has to follow the loop that adds
        // them.
        Radios->SetItemIndex(4);
        auto* Editable = kvtest::NewControl<TComboBox>(this, this, "cmbxEditable", 8, 318, 140, 21);
        Editable->SetText("Editable combo");
        auto* List = kvtest::NewControl<TListBox>(this, this, "lstbxItems", 8, 348, 140, 96);
        for (const char* Item : {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta"}) {
            List->Items()->Add(Item);
        }
        List->SetItemIndex(1);

        auto* Pages = kvtest::NewControl<TPageControl>(this, this, "PageControl", 316, 8, 308, 160);
        // Tab sheets take no bounds, so they are created directly and joined to the page control
        // by SetPageControl. The first one has to be the page on show, since the test looks for
        // colours of shapes placed on it.
        auto* First = new TTabSheet(this);
        First->SetName("TabSheet1");
        First->SetPageControl(Pages);
        First->SetCaption("Device");
        auto* Second = new TTabSheet(this);
        Second->SetName("TabSheet2");
        Second->SetPageControl(Pages);
        Second->SetCaption("Options");
        // The centre of this shape is 10 + 30 = 40 across and 10 + 20 = 30 down within the page.
        // The test samples that point, adding 4 and 30 for the page's offset inside the page
        // control, so moving the shape or the pages means changing the test.
        auto* Shape = kvtest::NewControl<TShape>(this, First, "Shape1", 10, 10, 60, 40);
        Shape->Brush()->SetColor(clYellow);
        auto* Circle = kvtest::NewControl<TShape>(this, First, "Shape2", 80, 10, 40, 40);
        Circle->SetShape(stCircle);
        Circle->Brush()->SetColor(clLime);
        auto* Image = kvtest::NewControl<TImage>(this, First, "DeviceImage", 130, 10, 100, 100);
        // Stretching enlarges the 20 by 20 bitmap five times to fill 100 by 100, so the white
        // square drawn from 5 to 15 appears from about 25 to 75.
        Image->SetStretch(true);
        TBitmap* Picture = Image->Picture()->Bitmap();
        Picture->SetSize(20, 20);
        Picture->Canvas()->Brush()->SetColor(clTeal);
        Picture->Canvas()->FillRect(Rect(0, 0, 20, 20));
        Picture->Canvas()->Brush()->SetColor(clWhite);
        Picture->Canvas()->Rectangle(5, 5, 15, 15);
        auto* Framed = kvtest::NewControl<TBevel>(this, First, "Bevel2", 240, 10, 50, 50);
        Framed->SetShape(bsFrame);

        auto* Tabs = kvtest::NewControl<TTabControl>(this, this, "TabControl", 316, 176, 308, 80);
        Tabs->Tabs()->Add("One");
        Tabs->Tabs()->Add("Two");
        Tabs->SetTabIndex(0);
        auto* Scroll = kvtest::NewControl<TScrollBox>(this, this, "ScrollBox", 316, 264, 308, 90);
        // Buttons start at 8, 98, 188 and 278. The last one ends at 358, beyond the 308 width of
        // the box, so the content is wider than the view.
        for (int i = 0; i < 4; ++i) {
            kvtest::NewControl<TButton>(this, Scroll, ("cmdProduct" + std::to_string(i)).c_str(), 8 + i * 90,
                                        8, 80, 60)
                ->SetCaption("Product " + std::to_string(i + 1));
        }
        auto* Lowered = kvtest::NewControl<TPanel>(this, this, "Panel2", 316, 362, 308, 82);
        Lowered->SetBevelOuter(bvLowered);
        // The test compares a pixel of this panel with exactly this colour.
        Lowered->SetColor(RGB(0xC0, 0x20, 0x20));
        Lowered->Font()->SetColor(clWhite);
        Lowered->Font()->SetHeight(-16);
        Lowered->SetCaption("Panel caption");
        auto* Timer = new TTimer(this);
        Timer->SetName("tmrAutoProgram");
        // The timer has no place in the picture. It is disabled so that it cannot tick while the
        // form is rendered.
        Timer->SetEnabled(false);
    }
};

KV_PUBLISHED(TfrmAllControls) {}

TEST_F(RenderTest, AFormWithEveryControlRenders) {
    TfrmAllControls Form(nullptr);
    Form.Show();
    kvtest::Settle();
    const kvtest::Image Picture = kvtest::RenderToPng(&Form, "all-controls");
    // These are assertions that end the test, because the pixel positions below are meaningful
    // only in a picture of the expected size.
    ASSERT_EQ(Picture.Width, 632);
    ASSERT_EQ(Picture.Height, 452);
    // Spot checks of what the picture must show: the shapes' and panel's own colours.
    EXPECT_EQ(Picture.Pixel(316 + 4 + 40, 8 + 30 + 30), clYellow);
    // The point is 70 rows down a panel 82 high, below the caption's line and above the bevelled
    // edge, so it shows the plain fill.
    EXPECT_EQ(Picture.Pixel(316 + 100, 362 + 70), RGB(0xC0, 0x20, 0x20));
    // A circle 40 across covers about 1256 pixels (3.14 * 20 * 20). A floor of 600 leaves room for
    // its outline and blended edges but still fails if the circle is missing.
    EXPECT_GT(Picture.Count(clLime), 600);
}

} // namespace
