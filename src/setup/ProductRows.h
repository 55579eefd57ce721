// The rows of the product and manuals pages: a button with a picture and a label beside it whose font
// shrinks until the text fits the row, and the spacer that keeps a scroll box's last row off its edge.
#pragma once

#include "controls/ColorBitBtn.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"

#include <vector>

constexpr int ProductRowHeight = 60;
constexpr int ProductRowPitch = 70;

// A hand-cursor button in the brand's button colours, at the row's top.
TColorBitBtn* NewProductButton(TComponent* Owner, TWinControl* Parent, int RowTop);
// The width a button's glyph takes in the row: its own, at least 50.
int GlyphWidth(TColorBitBtn* Button);
// A label in its own 16-point font, shrunk one step at a time while it is wider than MaxWidth or higher than
// the row, and centred vertically in the row. It keeps its size from then on.
TLabel* NewProductLabel(TComponent* Owner, TWinControl* Parent, const AnsiString& Text, TAlignment Alignment,
                        int RowTop, int MaxWidth);
// Frees the page's controls made at run time: a list of them, emptied, or one, cleared.
template <class T>
void FreeControls(std::vector<T*>& Controls) {
    for (T* Control : Controls)
        delete Control;
    Controls.clear();
}
template <class T>
void FreeControl(T*& Control) {
    delete Control;
    Control = nullptr;
}

// A 1 x 1 panel in the parent's colour.
TPanel* NewSpacer(TComponent* Owner, TWinControl* Parent, int Left, int Top);
