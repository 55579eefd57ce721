// The product page of a CD: a button with each product's picture and its label beside it, in one column or
// two, and opening the product's file.
#include "setup/PaesiLingueProdotti.h"

#include "personalisation/Personalizzazione.h"
#include "platform/Registry.h"
#include "rtl/Exceptions.h"
#include "setup/LocalisedFile.h"
#include "setup/ProductRows.h"
#include "utilfunctions/FrmMessage.h"

#include <algorithm>

namespace {

// Upper limit on the buttons made; products beyond it are not listed.
constexpr int MaxProducts = 200;
// Shared by a label and the picture beside it: a wider picture leaves a narrower label.
constexpr int ColumnWidth = 330;

// The one product whose language choice the data bank program reads from the settings store.
const char* const DataBankHeader = "ZWJ DATA BANK";
const char* const DataBankProduct = "KEZN";
const char* const DataBankKey = "\\SOFTWARE\\Tavrosyn\\vuxlEMA910\\Osc";
const char* const DataBankValue = "ZWJDATABANKLanguage";

// A key that cannot be opened or written is passed over, so the product is opened all the same.
void RememberDataBankLanguage(const AnsiString& Language) {
    try {
        TRegistry Registry;
        Registry.SetRootKey(HKEY_CURRENT_USER);
        if (Registry.OpenKey(DataBankKey, true))
            Registry.WriteString(DataBankValue, Language);
    } catch (const Exception&) {
        // The data bank then asks for its language itself.
    }
}

} // namespace

// ShowProducts appends to these lists and ProductClick counts positions in them, so they must be
// empty before a rebuild. The spacer is null unless there were more than 12 products.
void TfrmPaesiLingueProdotti::ClearProducts() {
    FreeControls(FProductButtons);
    FreeControls(FProductLabels);
    FreeControl(FProductSpacer);
}

void TfrmPaesiLingueProdotti::ShowProducts() {
    ClearProducts();
    if (FPers.Tipo != 2) // a downloads start page lists no products
        return;
    const int Count = std::min<int>(int(FPers.GetNProdotti()), MaxProducts);
    // Up to six products stand in one column towards the middle; from seven on, the left of two
    // columns starts at 0.
    int X = Count < 7 ? 180 : 0;
    int Y = 10;
    for (int i = 0; i < Count; ++i) {
        auto* Button = NewProductButton(this, ProdottiScroll, Y);
        FPers.GetImmagineProdotto(unsigned(i), 0, Button);
        const int W = GlyphWidth(Button);
        // The right edge is X + 365 for any picture width, so the buttons line up. With X = 180
        // and W = 60, the button runs from 475 to 545.
        Button->SetBounds(X - W + 355, Y, W + 10, ProductRowHeight);
        Button->OnClick = [this](TObject* Sender) {
            ProductClick(Sender);
        };
        FProductButtons.push_back(Button);

        AnsiString Text = FPers.GetEtichettaProdotto(unsigned(i));
        if (const AnsiString Version = FPers.GetCDFileLocalVer(unsigned(i)); !Version.empty())
            Text += "\r\n" + Version;
        TLabel* Label = NewProductLabel(this, ProdottiScroll, Text, taRightJustify, Y, ColumnWidth - W);
        Label->SetLeft(X + 10);
        Label->SetWidth(ColumnWidth - W);
        FProductLabels.push_back(Label);

        Y += ProductRowPitch;
        // The left column takes the odd one: of 7 products, i = 3 ends it, leaving 4 and 3.
        if (Count > 6 && i == (Count - 1) / 2) {
            if (Count > 12)
                FProductSpacer = NewSpacer(this, ProdottiScroll, 0, Y - 3);
            X = 385;
            Y = 10;
        }
    }
}

void TfrmPaesiLingueProdotti::ProductClick(TObject* Sender) {
    const auto Found = std::find(FProductButtons.begin(), FProductButtons.end(), Sender);
    if (Found == FProductButtons.end())
        return;
    // Selected first, because the file is looked up from the selection.
    FPers.SetProdotto(FPers.GetProdotto(unsigned(Found - FProductButtons.begin())));
    const AnsiString File = SelectedProductFile(FPers);
    if (FPers.Nome == DataBankHeader && FPers.ProdottoMarchioSel && FPers.LinguaSel &&
        FPers.ProdottoMarchioSel->Nome == DataBankProduct)
        RememberDataBankLanguage(FPers.LinguaSel->Codice);
    // An empty result skips the opening and goes straight to the message, which names the file as
    // it was before resolving.
    const AnsiString Product = ResolveForChoice(FPers, File);
    if (Product.empty() || !OpenChosenFile(FPers, zip, Product, 0))
        TfrmMessage::ShowText("ERROR: unable to open file " + File);
    Repaint();
}
