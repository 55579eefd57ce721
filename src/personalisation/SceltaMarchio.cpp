/*
 * Builds a modal dialog in code and lets the user pick one brand from Pers.Marchi. The constructor
 * creates the controls and then adds one row per brand in the same order, so a row's index is also
 * the brand's index in Marchi; drawing a row and returning the choice both rely on that. The form
 * holds only a reference to the TPersonalizzazione, which must outlive it and keep its brand list
 * unchanged while the dialog is open.
 */
#include "personalisation/SceltaMarchio.h"

#include "localisation/FormTranslator.h"
#include "personalisation/Personalizzazione.h"

#include "framework/Canvas.h"
#include "framework/StdCtrls.h"

#include <algorithm>
#include <memory>

KV_PUBLISHED(TfrmSceltaMarchio) {}

namespace {

// The box that each brand's logo is fitted into.
constexpr int LogoWidth = 120;
constexpr int LogoHeight = 40;

} // namespace

TfrmSceltaMarchio::TfrmSceltaMarchio(TComponent* AOwner, TPersonalizzazione& Pers)
    : TForm(AOwner), FPers(Pers) {
    BeginLoading();
    CreateControls();
    EndLoading();
    for (const ClassMarchio& Marchio : FPers.Marchi)
        lstMarchi->Items()->Add(Marchio.Titolo.empty() ? Marchio.Id : Marchio.Titolo);
    // The first row starts selected, so pressing OK at once already yields a brand.
    lstMarchi->SetItemIndex(0);
    FPers.Colora(this);
}

// The form's resource.
void TfrmSceltaMarchio::CreateControls() {
    SetName("frmSceltaMarchio");
    SetTag(102);
    SetCaption("Kestrovane");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(360);
    SetClientHeight(300);

    NewFormTranslator(this, "Translator", {{"Hint"}, {"Caption"}});

    lblScelta = new TLabel(this);
    lblScelta->SetName("lblScelta");
    lblScelta->SetParent(this);
    lblScelta->SetTag(2);
    lblScelta->SetBounds(16, 14, 328, 16);
    lblScelta->SetCaption("Choose the brand");

    lstMarchi = new TListBox(this);
    lstMarchi->SetName("lstMarchi");
    lstMarchi->SetParent(this);
    lstMarchi->SetBounds(16, 38, 328, 200);
    lstMarchi->SetStyle(lbOwnerDrawFixed);
    // Leaves 4 pixels above and below a logo of full height: 40 + 8 = 48.
    lstMarchi->SetItemHeight(LogoHeight + 8);
    lstMarchi->OnDrawItem = [this](TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
        DrawBrand(Index, Rect, State);
    };

    cmdOk = new TColorBitBtn(this);
    cmdOk->SetName("cmdOk");
    cmdOk->SetParent(this);
    cmdOk->SetBounds(96, 254, 80, 30);
    cmdOk->SetCaption("OK");
    cmdOk->SetDefault(true);
    cmdOk->SetModalResult(mrOk);

    cmdCancel = new TColorBitBtn(this);
    cmdCancel->SetName("cmdCancel");
    cmdCancel->SetParent(this);
    cmdCancel->SetBounds(184, 254, 80, 30);
    cmdCancel->SetCaption("Cancel");
    cmdCancel->SetCancel(true);
    cmdCancel->SetModalResult(mrCancel);
}

// A brand's logo, fitted into a box at the left, and its title beside it.
void TfrmSceltaMarchio::DrawBrand(int Index, const TRect& Rect, TOwnerDrawState State) {
    TCanvas* Canvas = lstMarchi->Canvas();
    Canvas->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : clWindow);
    Canvas->Font()->SetColor(State.Contains(odSelected) ? clHighlightText : clWindowText);
    Canvas->FillRect(Rect);
    const TPersImage* Logo = FPers.Marchi[Index].Logo;
    if (Logo && Logo->Width() > 0 && Logo->Height() > 0) {
        // Scales to the box's width first, then caps the height and derives the width from it,
        // keeping the proportions. A 300x50 logo gets height min(40, 20) = 20 and width 120; a
        // 100x100 one gets min(40, 120) = 40 and width 40. Smaller logos are enlarged the same
        // way.
        const int Height = std::min(LogoHeight, Logo->Height() * LogoWidth / Logo->Width());
        const int Width = Logo->Width() * Height / Logo->Height();
        const int Top = Rect.Top + (Rect.Bottom - Rect.Top - Height) / 2;
        Canvas->StretchDraw(Bounds(Rect.Left + 4, Top, Width, Height), Logo->Picture()->Graphic());
    }
    Canvas->TextOut(Rect.Left + LogoWidth + 12, Rect.Top + (Rect.Bottom - Rect.Top) / 2 - 8,
                    lstMarchi->Items()->Get(Index));
}

AnsiString TfrmSceltaMarchio::Scegli(TPersonalizzazione& Pers) {
    const std::unique_ptr<TfrmSceltaMarchio> Form(new TfrmSceltaMarchio(nullptr, Pers));
    if (Form->ShowModal() != mrOk)
        return "";
    // Without a selection the index is outside the range and the answer is "", the same as for
    // Cancel.
    const int Index = Form->lstMarchi->ItemIndex();
    return Index >= 0 && Index < Pers.Marchi.Count() ? Pers.Marchi[Index].Id : "";
}
