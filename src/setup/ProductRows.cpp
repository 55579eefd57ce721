/*
 * Makes the controls of one row, each parented before its look is set and placed from the row's
 * top. A label is fitted to the 60-pixel row by letting it size itself while its font shrinks, so
 * its font and caption must be set before the fitting loop.
 */
#include "setup/ProductRows.h"

#include "framework/Bitmap.h"

#include <algorithm>

namespace {

constexpr int MinGlyphWidth = 50;
constexpr int LabelFontSize = 16;

} // namespace

TColorBitBtn* NewProductButton(TComponent* Owner, TWinControl* Parent, int RowTop) {
    auto* Button = new TColorBitBtn(Owner);
    Button->SetParent(Parent);
    Button->SetTop(RowTop);
    Button->SetHeight(ProductRowHeight);
    Button->SetCursor(crHandPoint);
    Button->SetTag(507);
    return Button;
}

int GlyphWidth(TColorBitBtn* Button) {
    return std::max(Button->Glyph() ? Button->Glyph()->Width() : 0, MinGlyphWidth);
}

TLabel* NewProductLabel(TComponent* Owner, TWinControl* Parent, const AnsiString& Text, TAlignment Alignment,
                        int RowTop, int MaxWidth) {
    auto* Label = new TLabel(Owner);
    Label->SetParent(Parent);
    Label->SetParentFont(false);
    Label->Font()->SetSize(LabelFontSize);
    Label->SetParentColor(true);
    Label->SetAlignment(Alignment);
    Label->SetTag(9);
    Label->SetAutoSize(true);
    Label->SetCaption(Text);
    // Autosizing has to be on here, since the loop watches the width and height that each smaller
    // font gives. The floor of size 1 ends it even for a text that never fits. A label 40 high in
    // the row at 70 gets its top at 80.
    while ((Label->Width() > MaxWidth || Label->Height() > ProductRowHeight) && Label->Font()->Size() > 1)
        Label->Font()->SetSize(Label->Font()->Size() - 1);
    // Also a label that fitted at once sits in the middle of its row.
    Label->SetTop(RowTop + (ProductRowHeight - Label->Height()) / 2);
    Label->SetAutoSize(false);
    return Label;
}

TPanel* NewSpacer(TComponent* Owner, TWinControl* Parent, int Left, int Top) {
    auto* Spacer = new TPanel(Owner);
    Spacer->SetParent(Parent);
    Spacer->SetBevelOuter(bvNone);
    Spacer->SetParentColor(true);
    Spacer->SetBounds(Left, Top, 1, 1);
    return Spacer;
}
