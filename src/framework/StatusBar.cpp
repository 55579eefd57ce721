/*
 * Stores the panels of a status bar and paints them from left to right. A change to a panel
 * travels through its collection to the owning bar, which is invalidated and draws everything
 * again in Paint. Paint reads the panels afresh, so no layout is kept between two paints.
 */
#include "framework/StatusBar.h"

#include "framework/ExtCtrls.h"
#include "framework/TextAlignment.h"

KV_PUBLISHED(TStatusPanel) {
    KV_PROPERTY(Text);
    KV_PROPERTY(Width).Default(50);
    KV_PROPERTY(Alignment).Default(taLeftJustify);
}

KV_PUBLISHED(TStatusPanels) {}

KV_PUBLISHED(TStatusBar) {
    KV_PROPERTY(Panels);
    KV_PROPERTY(SimplePanel).Default(false);
    KV_PROPERTY(SimpleText);
}

void TStatusPanel::SetText(const AnsiString& Value) {
    FText = Value;
    Changed();
}

void TStatusPanel::SetWidth(int Value) {
    FWidth = Value;
    Changed();
}

void TStatusPanel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Changed();
}

// A panel finds its bar through the collection that holds it. A collection made without an owner
// has no bar, and a change there is merely stored.
void TStatusPanel::Changed() {
    auto* Panels = dynamic_cast<TStatusPanels*>(Collection());
    if (Panels != nullptr && Panels->StatusBar() != nullptr)
        Panels->StatusBar()->Invalidate();
}

TStatusPanels::TStatusPanels(TStatusBar* Owner)
    : TCollection(TStatusPanel::StaticClassInfo()), FStatusBar(Owner) {}

TStatusBar::TStatusBar(TComponent* AOwner)
    : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
    SetAlign(alBottom);
    SetBounds(0, 0, 200, 19);
}

TStatusBar::~TStatusBar() = default;

// Copies text, width and alignment into new panels of this bar; the source keeps its own. A null
// source leaves the bar without panels.
void TStatusBar::SetPanels(TStatusPanels* Value) {
    FPanels->Clear();
    for (int I = 0; Value != nullptr && I < Value->Count(); ++I) {
        TStatusPanel* Panel = FPanels->Add();
        Panel->SetText(Value->Items(I)->Text());
        Panel->SetWidth(Value->Items(I)->Width());
        Panel->SetAlignment(Value->Items(I)->Alignment());
    }
    Invalidate();
}

void TStatusBar::SetSimplePanel(bool Value) {
    FSimplePanel = Value;
    Invalidate();
}

void TStatusBar::SetSimpleText(const AnsiString& Value) {
    FSimpleText = Value;
    Invalidate();
}

void TStatusBar::Paint() {
    TCanvas* C = Canvas();
    const TRect Client = ClientRect();
    C->Brush()->SetColor(Color());
    C->FillRect(Client);
    C->Brush()->SetStyle(bsClear);
    // Each panel is a sunken field; the last one reaches the right edge.
    auto Field = [&](TRect R, const AnsiString& Text, TAlignment Alignment) {
        // Leaves two pixels free above and to the right, which separates neighbours: a panel from
        // 0 to 50 gets a frame from 0 to 48.
        R = Rect(R.Left, R.Top + 2, R.Right - 2, R.Bottom);
        Frame3D(C, R, clBtnShadow, clBtnHighlight, 1);
        R = Rect(R.Left + 2, R.Top, R.Right - 2, R.Bottom);
        C->DrawText(Text, R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DrawTextAlignment(Alignment));
    };
    if (FSimplePanel || FPanels->Count() == 0) {
        Field(Client, FSimpleText, taLeftJustify);
        return;
    }
    int Left = Client.Left;
    for (int I = 0; I < FPanels->Count(); ++I) {
        const TStatusPanel* Panel = FPanels->Items(I);
        const bool Last = I == FPanels->Count() - 1;
        // In a bar 200 wide, two panels of width 50 cover 0 to 50 and 50 to 200, as the last one's
        // own width is ignored.
        const int Right = Last ? Client.Right : Left + Panel->Width();
        Field(Rect(Left, Client.Top, Right, Client.Bottom), Panel->Text(), Panel->Alignment());
        Left = Right;
    }
}
