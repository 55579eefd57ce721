/*
 * Shows a radio group and hands the chosen index back through a byte that the caller owns. The
 * main constructor builds the controls, adds the title and items for mode 0, and then applies the
 * preselection. The dialog keeps the pointer until Confirm, so the byte must live at least as long
 * as the dialog.
 */
#include "programming/FrmSelOpts.h"

#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "localisation/LxDictionary.h"
#include "utilfunctions/FormControls.h"

KV_PUBLISHED(TfrmSelOpts) {}

TfrmSelOpts::TfrmSelOpts(std::int8_t* Selection, TComponent* AOwner, int Mode)
    : TChoiceDialog(AOwner), Selection(Selection), Mode(Mode) {
    BeginLoading();
    CreateControls();
    EndLoading();
    Dress();
    if (Mode == 0) {
        lblTitle->SetCaption(Translate("CONNECTION SELECTION"));
        for (const char* Item : {"VAMKZEY VIA CABLE OR USB", "V-ZEY VIA CABLE OR USB", "V-ZEY VIA BLUETOOTH"})
            RadioGroup->Items()->Add(Translate(Item));
    }
    // The items must already be in the group, since the range is tested against their count: with
    // three items, 0 to 2 preselect one, while -1 or 3 selects nothing.
    if (*Selection >= 0 && *Selection < RadioGroup->Items()->Count())
        RadioGroup->SetItemIndex(*Selection);
}

TfrmSelOpts::TfrmSelOpts(TComponent* AOwner) : TChoiceDialog(AOwner) {
    BeginLoading();
    CreateControls();
    EndLoading();
}

void TfrmSelOpts::CreateControls() {
    SetUpWindow(this, "frmSelOpts", 506, 277, bsDialog);

    auto* Frame = PlaceControl<TPanel>(this, this, "pnlTitle", 16, 12, 474, 44);
    Frame->SetCaption("");
    Frame->SetBevelOuter(bvLowered);
    Frame->SetParentColor(false);
    Frame->SetColor(clRed);
    lblTitle = PlaceControl<TLabel>(this, Frame, "lblTitle", 2, 2, 470, 40);
    lblTitle->SetAutoSize(false);
    lblTitle->SetAlignment(taCenter);
    lblTitle->SetLayout(tlCenter);
    lblTitle->SetCaption("");
    lblTitle->SetParentFont(false);
    SetArial(lblTitle->Font(), 16);
    lblTitle->Font()->SetColor(clWhite);

    RadioGroup = PlaceControl<TRadioGroup>(this, this, "RadioGroup", 16, 66, 474, 140);
    RadioGroup->SetCaption("");

    CreateChoiceControls(222);
}

// The bare form has a null Selection, so Confirm then only sets Confirmed and closes.
void TfrmSelOpts::cmdConfirmButtonClick(TObject*) {
    if (Selection)
        *Selection = static_cast<std::int8_t>(RadioGroup->ItemIndex());
    Confirmed = true;
    Close();
}
