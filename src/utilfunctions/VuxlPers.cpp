/*
 * Picks colours from a brand table and applies them to a form's controls by type, Tag and nesting
 * level. ReadBrand turns the stored brand name into CurrentBrand, the column that Colour uses for
 * the whole program. ColourForm starts FormLevelRules on the form's direct children; page controls
 * lead on to TabSheetRules and then DeepPageRules, each level with slightly different rules for a
 * Tag of 0. ScaleForm is independent of the brand and looks only at the screen width.
 */
#include "utilfunctions/VuxlPers.h"

#include "controls/ColorBitBtn.h"
#include "controls/Label3D.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/Font.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/Registry.h"

#include <iterator>

KV_PUBLISHED(TVuxlPers) {}

namespace {

const char* const KeyBase = "\\SOFTWARE\\Tavrosyn\\vuxlEMA910\\";

// The position of a name is its column in Table, so names and columns must be added or reordered
// together.
const char* const BrandNames[] = {"Tavrosyn", "TRENKOLDAV",  "GQZ",   "DARVEK",   "KESTROVAN",
                                  "VUSELKA",  "MIRTOSK",     "WJK",   "KORVUNDE", "GOLMIR",
                                  "QMD",      "PIRSOLANDEK", "FIMDAK"};
constexpr int BrandCount = int(std::size(BrandNames));

// Colour roles (rows 1 to 19; row 0 is black) by brand, as 0x00BBGGRR.
// clang-format off
const TColor Table[20][BrandCount] = {
    {},
    {0x80B434, 0xC9D1D5, 0xC3C3C3, 0xFFD200, 0xC9D1D5, 0x69AB2F, 0xDBDBDB, 0x80B434, 0xDCDCDC, 0xC0C0C0, 0xAAAAAA, 0xC8C8C8, 0xC9D1D5},
    {0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x800000, 0x000000, 0x000000, 0x000000},
    {0x507000, 0xA66E50, 0xFF7F2F, 0x000000, 0x78784A, 0xD2D2D2, 0x0000FF, 0x507000, 0x000000, 0x800000, 0x821E32, 0x646464, 0x78784A},
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x00C8FF, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x23A5EE, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {0x1EC6FF, 0x48C98A, 0xDADADA, 0x00C8FF, 0xD6D6C9, 0x15D6FB, 0xCC9966, 0x1EC6FF, 0xFAFAFA, 0x008000, 0x969696, 0xAAAAAA, 0xD6D6C9},
    {0x0087EA, 0x4EB301, 0x969696, 0x0065EA, 0x78784A, 0x159DFF, 0x338DEC, 0x0087EA, 0xAFAFAF, 0x008000, 0x646464, 0x787878, 0x78784A},
    {0x000000, 0x000000, 0x000000, 0x030000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x800000, 0x000000, 0x000000, 0x000000},
    {0x000000, 0x000000, 0x000000, 0x030000, 0x000000, 0x000000, 0x000000, 0x000000, 0x000000, 0x800000, 0x000000, 0x000000, 0x000000},
    {0x000000, 0x000000, 0xFF0000, 0x000000, 0x000000, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x800000, 0x000000, 0x000000, 0x000000},
    {0x000000, 0xA66E50, 0x646464, 0x000000, 0x78784A, 0x15D6FB, 0xCC9966, 0x000000, 0x000000, 0xC0C0C0, 0x3C3C3C, 0x000000, 0x78784A},
    {0xFFFF00, 0xFFFFFF, 0x2FFF30, 0x00C8FF, 0xFFFFFF, 0x000000, 0x000000, 0xFFFF00, 0x00FF00, 0x800000, 0xFFFFFF, 0xFFFF00, 0xFFFFFF},
    {0xFFFFFF, 0xFFFFFF, 0x2FFF30, 0x00C8FF, 0xFFFFFF, 0xFF4B00, 0xFFFFFF, 0xFFFFFF, 0xFFFF00, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {0x000000, 0x000000, 0xFF0000, 0x000000, 0x000000, 0xFFFFFF, 0x000000, 0x000000, 0x800000, 0xFFFFFF, 0x000000, 0x000000, 0x000000},
    {0x800000, 0x800000, 0xFF0000, 0x800000, 0x800000, 0x15D6FB, 0x8F4528, 0x800000, 0x800000, 0x800000, 0x000000, 0x800000, 0x800000},
    {0xFF0000, 0xFF0000, 0x008800, 0x800000, 0xFF0000, 0x0EFFFB, 0x8F4528, 0xFF0000, 0x800000, 0x800000, 0x000000, 0xFF0000, 0xFF0000},
    {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0xC0C0C0, 0x0000FF, 0x000000, 0x0000FF},
    {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {0x00FFFF, 0x00FFFF, 0x007EFF, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0x00FFFF, 0xC0C0C0, 0xFFFFFF, 0x00FFFF, 0x00FFFF},
    {0x0000FF, 0x0000FF, 0xFFFFFF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},
};
// clang-format on

constexpr int RowButtonOn = 5, RowButtonOff = 6, RowButtonText = 7, RowRadio = 14;

// Shared by all TVuxlPers objects: constructing another one reads the brand again and changes what
// later Colour calls answer. It is set from BrandIndexOf, so it stays within the table's columns.
int CurrentBrand = 0;

// Setters that leave the control as it is for a Tag outside the table.
void FontColour(TControl* Control, int Row) {
    if (const auto Colour = TVuxlPers::Colour(Row))
        Control->Font()->SetColor(*Colour);
}

void OwnColour(TControl* Control, int Row) {
    if (const auto Colour = TVuxlPers::Colour(Row))
        Control->SetColor(*Colour);
}

void BrushColour(TShape* Shape, int Row) {
    if (const auto Colour = TVuxlPers::Colour(Row))
        Shape->Brush()->SetColor(*Colour);
}

// The face row varies with the caller, the text row does not.
void Button(TColorBitBtn* Control, int FaceRow) {
    OwnColour(Control, FaceRow);
    FontColour(Control, RowButtonText);
}

// A raised label takes its own colour from its Tag's row and its text colour from the row below.
void Label3DColours(TControl* Label) {
    // A Tag of 3 takes rows 3 and 4. With a Tag of 19 the text would need row 20, which Colour
    // refuses, so the text keeps its colour.
    OwnColour(Label, Label->Tag());
    FontColour(Label, Label->Tag() + 1);
}

// Visits direct children only; a rule that wants deeper controls has to call this again on the
// child.
template <class TVisit>
void ForEachChild(TWinControl* Parent, TVisit Visit) {
    for (int i = 0; i < Parent->ControlCount(); ++i)
        Visit(Parent->Controls(i));
}

// Visits the controls lying on each page, not the page itself.
template <class TVisit>
void ForEachPage(TPageControl* Pages, TVisit Visit) {
    for (int i = 0; i < Pages->PageCount(); ++i)
        ForEachChild(Pages->Pages(i), Visit);
}

// A Tag of 0 is not skipped here, for the group or for its labels: their text takes row 0, black.
// Buttons inside get the row 5 face whatever their Tag.
void GroupBoxRules(TGroupBox* Group) {
    FontColour(Group, Group->Tag());
    ForEachChild(Group, [](TControl* Inner) {
        if (auto* InnerButton = dynamic_cast<TColorBitBtn*>(Inner))
            Button(InnerButton, RowButtonOn);
        else if (dynamic_cast<TLabel*>(Inner))
            FontColour(Inner, Inner->Tag());
    });
}

// Labels with a Tag of 0 keep their colours; a raised label is tested before the plain label it derives from.
void LabelRule(TControl* Control) {
    if (Control->Tag() == 0)
        return;
    if (dynamic_cast<T3DLabel*>(Control))
        Label3DColours(Control);
    else
        FontColour(Control, Control->Tag());
}

// The innermost page levels colour labels and panels only.
void DeepPageRules(TControl* Control, int Depth) {
    const int Tag = Control->Tag();
    if (auto* Shape = dynamic_cast<TShape*>(Control)) {
        // At depth 3 shapes keep their brush.
        if (Depth == 2 && Tag != 0)
            BrushColour(Shape, Tag);
    } else if (dynamic_cast<T3DLabel*>(Control)) {
        // Unlike LabelRule, this does not skip a Tag of 0: such a raised label takes row 0 for
        // itself and row 1 for its text.
        Label3DColours(Control);
    } else if (dynamic_cast<TLabel*>(Control)) {
        // At depth 3 a label without a Tag turns black (row 0); at depth 2 it keeps its colour.
        if (Depth == 3 || Tag != 0)
            FontColour(Control, Tag);
    } else if (auto* Panel = dynamic_cast<TPanel*>(Control)) {
        // At depth 3 the panel is coloured itself, text included, even with a Tag of 0, and its
        // children are left alone. At depth 2 a Tag is needed, the panel's font is untouched and
        // the labels on it are coloured.
        if (Depth == 3) {
            OwnColour(Panel, Tag);
            FontColour(Panel, Tag + 1);
        } else if (Tag != 0) {
            OwnColour(Panel, Tag);
            ForEachChild(Panel, [](TControl* Inner) {
                if (dynamic_cast<T3DLabel*>(Inner))
                    Label3DColours(Inner);
                else if (dynamic_cast<TLabel*>(Inner))
                    FontColour(Inner, Inner->Tag());
            });
        }
    } else if (auto* Pages = dynamic_cast<TPageControl*>(Control)) {
        // The recursion ends here: a page control found at depth 3 is not entered.
        if (Depth == 2)
            ForEachPage(Pages, [](TControl* Inner) { DeepPageRules(Inner, 3); });
    }
}

// Rules for controls on the pages of a page control that lies directly on the form.
void TabSheetRules(TControl* Control) {
    const int Tag = Control->Tag();
    if (auto* Shape = dynamic_cast<TShape*>(Control)) {
        if (Tag != 0)
            BrushColour(Shape, Tag);
    } else if (auto* PageButton = dynamic_cast<TColorBitBtn*>(Control)) {
        // The Tag is not consulted, whereas on the form itself it chooses between the two button
        // faces.
        Button(PageButton, RowButtonOn);
    } else if (dynamic_cast<TLabel*>(Control)) {
        LabelRule(Control);
    } else if (dynamic_cast<TRadioGroup*>(Control)) {
        FontColour(Control, RowRadio);
    } else if (auto* Group = dynamic_cast<TGroupBox*>(Control)) {
        GroupBoxRules(Group);
    } else if (auto* Panel = dynamic_cast<TPanel*>(Control)) {
        // Without a Tag the panel is skipped together with everything on it.
        if (Tag == 0)
            return;
        OwnColour(Panel, Tag);
        ForEachChild(Panel, [](TControl* Inner) {
            if (auto* Shape = dynamic_cast<TShape*>(Inner)) {
                if (Inner->Tag() != 0)
                    BrushColour(Shape, Inner->Tag());
            } else if (dynamic_cast<TLabel*>(Inner)) {
                LabelRule(Inner);
            } else if (auto* InnerPanel = dynamic_cast<TPanel*>(Inner)) {
                // An inner panel is coloured even with a Tag of 0, which makes it black. The
                // labels on it follow the same rule, without the exemption LabelRule gives.
                OwnColour(InnerPanel, Inner->Tag());
                ForEachChild(InnerPanel, [](TControl* Deepest) {
                    if (dynamic_cast<T3DLabel*>(Deepest))
                        Label3DColours(Deepest);
                    else if (dynamic_cast<TLabel*>(Deepest))
                        FontColour(Deepest, Deepest->Tag());
                });
            }
        });
    } else if (dynamic_cast<TMemo*>(Control)) {
        FontColour(Control, Tag);
    } else if (auto* Pages = dynamic_cast<TPageControl*>(Control)) {
        ForEachPage(Pages, [](TControl* Inner) { DeepPageRules(Inner, 2); });
    }
}

// Rules for the form's direct children, also used for labels and buttons on a panel of the form.
void FormLevelRules(TControl* Control) {
    const int Tag = Control->Tag();
    if (auto* Shape = dynamic_cast<TShape*>(Control)) {
        // A shape with a Tag of 0 is painted black here, while TabSheetRules leaves it alone.
        BrushColour(Shape, Tag);
    } else if (auto* FormButton = dynamic_cast<TColorBitBtn*>(Control)) {
        // The Tag is a switch here, not a row: 0 gives the face of row 5, any other value that of
        // row 6.
        Button(FormButton, Tag == 0 ? RowButtonOn : RowButtonOff);
    } else if (dynamic_cast<TLabel*>(Control)) {
        LabelRule(Control);
    } else if (dynamic_cast<TRadioButton*>(Control) || dynamic_cast<TRadioGroup*>(Control)) {
        FontColour(Control, RowRadio);
    } else if (auto* Group = dynamic_cast<TGroupBox*>(Control)) {
        GroupBoxRules(Group);
    } else if (auto* Pages = dynamic_cast<TPageControl*>(Control)) {
        ForEachPage(Pages, TabSheetRules);
    } else if (auto* Panel = dynamic_cast<TPanel*>(Control)) {
        if (Tag == 0)
            return;
        OwnColour(Panel, Tag);
        FontColour(Panel, Tag + 1);
        // Only shapes, labels and buttons on the panel are handled; nested panels, group boxes and
        // page controls are not entered.
        ForEachChild(Panel, [](TControl* Inner) {
            if (auto* Shape = dynamic_cast<TShape*>(Inner))
                BrushColour(Shape, Inner->Tag());
            else if (dynamic_cast<TLabel*>(Inner) || dynamic_cast<TColorBitBtn*>(Inner))
                FormLevelRules(Inner);
        });
    } else if (dynamic_cast<TMemo*>(Control)) {
        FontColour(Control, Tag);
    }
}

} // namespace

TVuxlPers::TVuxlPers(TComponent* AOwner) : TComponent(AOwner) {
    ReadBrand();
}

bool TVuxlPers::SetupKeyExists(const AnsiString& Program) const {
    TRegistry Registry;
    Registry.SetRootKey(HKEY_CURRENT_USER);
    return Registry.KeyExists("\\SOFTWARE\\Tavrosyn\\Setup\\" + Program + "\\");
}

void TVuxlPers::ReadBrand() {
    TRegistry Registry;
    // The setup key under the current user decides which root is read. There is no second try in
    // the other root when the brand is missing from the chosen one.
    Registry.SetRootKey(SetupKeyExists("vuxlEMA910") ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);
    AnsiString Name;
    // Without the key or the value Name stays empty, matches none of the brand names and ends as
    // index 0.
    if (Registry.OpenKeyReadOnly(AnsiString(KeyBase) + "Comuni") && Registry.ValueExists("Marchio"))
        Name = Registry.ReadString("Marchio");
    CurrentBrand = BrandIndexOf(Name);
}

int TVuxlPers::BrandIndex() {
    return CurrentBrand;
}

int TVuxlPers::BrandIndexOf(const AnsiString& Name) {
    for (int i = 0; i < BrandCount; ++i)
        if (Name == BrandNames[i])
            return i;
    // An unknown name shares index 0 with the first brand, so callers cannot tell the two apart.
    return 0;
}

std::optional<TColor> TVuxlPers::Colour(int Row) {
    // Callers pass a control's Tag, or Tag + 1, unchecked; this test keeps such values from
    // reading outside the table.
    if (Row < 0 || Row >= int(std::size(Table)))
        return std::nullopt;
    return Table[Row][CurrentBrand];
}

int TVuxlPers::ColourForm(TCustomForm* Form) const {
    // The form's Tag only switches its background on: any value but 0 gives row 1.
    if (Form->Tag() != 0)
        OwnColour(Form, 1);
    ForEachChild(Form, FormLevelRules);
    return CurrentBrand;
}

double TVuxlPers::ScaleFactorFor(int ScreenWidth) {
    // Widths other than 640 and 800 all get 1.28, which is 1024 / 800; a 1920-pixel screen is
    // therefore scaled as if it were 1024 wide.
    return ScreenWidth == 640 ? 0.8 : ScreenWidth == 800 ? 1.0 : 1.28;
}

double TVuxlPers::ScaleForm(TCustomForm* Form) const {
    const double Factor = ScaleFactorFor(Screen->Width());
    // ScaleBy takes a whole-number ratio, and adding 0.5 rounds where truncation could lose one:
    // 0.8 gives 80/100 and 1.28 gives 128/100. The ratio applies to the form's present size, so
    // calling this twice on a form scales it twice.
    if (Factor != 1.0)
        Form->ScaleBy(int(Factor * 100 + 0.5), 100);
    return Factor;
}
