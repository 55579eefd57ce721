/*
 * Builds a small dialog in code, with a title bar label, two bevels and one button that closes it.
 * The constructor creates the controls first and then applies the caller's title and colour, while
 * the window caption is held back until FormShow. FormCreate hands the form to TVuxlPers, which
 * scales it and recolours it by the Tags set here.
 */
#include "utilfunctions/Versione.h"

#include "utilfunctions/VuxlPers.h"

#include "controls/ColorBitBtn.h"
#include "framework/Font.h"
#include "localisation/FormTranslator.h"

KV_PUBLISHED(TfrmVersione) {}

TfrmVersione::TfrmVersione(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    CreateControls();
    EndLoading();
}

TfrmVersione::TfrmVersione(TComponent* AOwner, TColor TitleColour, const AnsiString& Title,
                           const AnsiString& CaptionText)
    : TfrmVersione(AOwner) {
    // The delegated constructor has already run CreateControls, so lblTitle exists and these calls
    // replace its defaults.
    lblTitle->SetColor(TitleColour);
    lblTitle->SetCaption(Title);
    FCaptionText = CaptionText;
}

// The form's resource.
void TfrmVersione::CreateControls() {
    SetName("frmVersione");
    // A Tag other than 0 makes ColourForm repaint the form's background from row 1 of the brand
    // table.
    SetTag(1);
    SetBorderIcons(TBorderIcons{});
    SetBorderStyle(bsDialog);
    SetClientWidth(553);
    SetClientHeight(102);
    // 8434740 is 0x80B434, the row 1 colour of the first brand in TVuxlPers, so that brand leaves
    // the background unchanged.
    SetColor(static_cast<TColor>(8434740));
    SetPosition(poScreenCenter);
    OnCreate = [this](TObject* Sender) {
        FormCreate(Sender);
    };
    OnShow = [this](TObject* Sender) {
        FormShow(Sender);
    };

    Bevel1 = new TBevel(this);
    Bevel1->SetName("Bevel1");
    Bevel1->SetParent(this);
    Bevel1->SetBounds(8, 8, 540, 28);

    lblTitle = new TLabel(this);
    lblTitle->SetName("lblTitle");
    lblTitle->SetParent(this);
    lblTitle->SetAutoSize(false);
    lblTitle->SetBounds(10, 10, 536, 24);
    lblTitle->SetAlignment(taCenter);
    lblTitle->SetLayout(tlCenter);
    lblTitle->SetParentColor(false);
    // The label's Tag is left at 0, which LabelRule skips, so the brand colouring does not
    // overwrite the title colour given by the caller.
    lblTitle->SetColor(static_cast<TColor>(5271552));
    lblTitle->SetParentFont(false);
    lblTitle->Font()->SetName("Arial");
    lblTitle->Font()->SetHeight(-19);
    lblTitle->Font()->SetStyle(TFontStyles{fsBold});
    lblTitle->Font()->SetColor(clWhite);

    Bevel2 = new TBevel(this);
    Bevel2->SetName("Bevel2");
    Bevel2->SetParent(this);
    Bevel2->SetBounds(8, 34, 540, 57);

    btnOK = new TColorBitBtn(this);
    btnOK->SetName("btnOK");
    btnOK->SetParent(this);
    btnOK->SetBounds(239, 51, 75, 25);
    btnOK->SetCaption("Ok");
    btnOK->SetModalResult(mrYes);
    btnOK->SetParentFont(false);
    btnOK->Font()->SetName("MS Sans Serif");
    btnOK->Font()->SetHeight(-11);
    btnOK->Font()->SetColor(clBlack);
    btnOK->SetColor(static_cast<TColor>(2017023));
    btnOK->OnClick = [this](TObject* Sender) {
        btnOKClick(Sender);
    };

    LxTranslator1 = NewFormTranslator(this, "LxTranslator1", {{"Hint"}, {"Caption"}});
}

void TfrmVersione::FormCreate(TObject*) {
    // Owned by the form and released with it. Creating it also reads the stored brand again, which
    // ColourForm then uses.
    auto* Brand = new TVuxlPers(this);
    Brand->ScaleForm(this);
    Brand->ColourForm(this);
}

void TfrmVersione::FormShow(TObject*) {
    SetCaption(FCaptionText);
}

void TfrmVersione::btnOKClick(TObject*) {
    Close();
}
