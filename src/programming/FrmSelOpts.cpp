#include "programming/FrmSelOpts.h"

#include "controls/ColorBitBtn.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "localisation/FormTranslator.h"
#include "personalisation/Personalizzazione.h"
#include "utilfunctions/FormControls.h"
#include "utilfunctions/Version.h"

KV_PUBLISHED(TfrmSelOpts) {}

TfrmSelOpts::TfrmSelOpts(std::int8_t* Selection, TComponent* AOwner, int Mode)
    : TForm(AOwner), Selection(Selection), Mode(Mode) {
    BeginLoading();
    CreateControls();
    EndLoading();
    SetCaption("Kestrovane Ver. " + GetExeVersion());
    if (pers)
        pers->Colora(this);
    if (Mode == 0) {
        lblTitle->SetCaption(Translate("CONNECTION SELECTION"));
        for (const char* Item : {"VAMKZEY VIA CABLE OR USB", "V-ZEY VIA CABLE OR USB", "V-ZEY VIA BLUETOOTH"})
            RadioGroup->Items()->Add(Translate(Item));
    }
    if (*Selection >= 0 && *Selection < RadioGroup->Items()->Count())
        RadioGroup->SetItemIndex(*Selection);
    Confirmed = false;
}

void TfrmSelOpts::CreateControls() {
    SetName("frmSelOpts");
    SetTag(102);
    SetBorderStyle(bsDialog);
    SetClientWidth(506);
    SetClientHeight(277);
    SetPosition(poScreenCenter);
    SetArial(Font(), 13);

    LxTranslator1 = NewFormTranslator(this, "LxTranslator1");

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

    cmdConfirmButton = PlaceColourButton(this, this, "cmdConfirmButton", "&Confirm", 16, 222, 140, 40,
                                         [this](TObject* Sender) { cmdConfirmButtonClick(Sender); });
    cmdBackButton = PlaceColourButton(this, this, "cmdBackButton", "&No", 350, 222, 140, 40,
                                      [this](TObject* Sender) { cmdBackButtonClick(Sender); });
    cmdBackButton->SetModalResult(mrOk);
}

bool TfrmSelOpts::ShowChoice() {
    ShowModal();
    return Confirmed;
}

void TfrmSelOpts::cmdConfirmButtonClick(TObject*) {
    *Selection = static_cast<std::int8_t>(RadioGroup->ItemIndex());
    Confirmed = true;
    Close();
}

void TfrmSelOpts::cmdBackButtonClick(TObject*) {
    Close();
}
