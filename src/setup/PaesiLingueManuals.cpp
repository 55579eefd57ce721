// The manuals page: a column of the brand's countries, each a code and its flag; for the chosen one its
// manuals, each a button and a label; a click opens the manual, from an archive the member in the country's
// language.
#include "setup/PaesiLingueProdotti.h"

#include "framework/Bitmap.h"
#include "imaging/Delay.h"
#include "personalisation/Personalizzazione.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "setup/LocalisedFile.h"
#include "setup/ProductRows.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/FrmMessage.h"

#include <algorithm>

namespace {

// Countries and manuals beyond these limits get no row.
constexpr int MaxCountries = 99;
constexpr int MaxManuals = 200;
// The rows are 50 high, which leaves a gap of 10 between them.
constexpr int CountryPitch = 60;

// The codes assumed for a file whose name has no "_" and so names no language itself.
const char* const UsualLanguages[] = {"IT", "GB", "FR", "DE", "ES", "PT"};

// Compares exactly, so the caller passes the extension upper-cased and with its dot.
bool IsDocument(const AnsiString& Extension) {
    return Extension == ".ZIP" || Extension == ".PDF";
}

// "MANUAL-KH9400-0512_IT" gives "0512_IT": the name after its second "-".
AnsiString DocumentVersion(const AnsiString& File) {
    AnsiString Name = GetFileNameNoExt(File);
    // A name with a single "-" loses only the part before it, one without any is returned whole,
    // and a third "-" stays in the result.
    for (int i = 0; i < 2; ++i)
        if (const size_t Dash = Name.find('-'); Dash != AnsiString::npos)
            Name.erase(0, Dash + 1);
    return Name;
}

} // namespace

// Fills List with the parts after each "_" of the name, upper-cased: "manual_it_fr.pdf" gives IT
// and FR. What List held before is dropped.
void TfrmPaesiLingueProdotti::GetManualLanguages(const AnsiString& FileName, TStrings& List) {
    List.Clear();
    const AnsiString Name = UpperCase(GetFileNameNoExt(FileName));
    size_t At = Name.find('_');
    if (At == AnsiString::npos) {
        for (const char* Language : UsualLanguages)
            List.Add(Language);
        return;
    }
    while (At != AnsiString::npos) {
        const size_t Next = Name.find('_', At + 1);
        // In "X_IT_FR" the first "_" is at 1 and the next at 4, so two characters from 2 are
        // taken; the last part runs to the end of the name. A trailing "_" adds an empty entry.
        List.Add(Name.substr(At + 1, Next == AnsiString::npos ? AnsiString::npos : Next - At - 1));
        At = Next;
    }
}

void TfrmPaesiLingueProdotti::ClearManualCountries() {
    FreeControls(FManualCountryLabels);
    FreeControls(FManualCountryButtons);
    FreeControl(FManualCountrySpacer);
}

// Rebuilds the column from nothing. Each pass adds one label and one button, so equal indexes in
// the two lists belong to one country; the two lookups below depend on that.
void TfrmPaesiLingueProdotti::ShowManualCountries() {
    ClearManualCountries();
    // The manuals on show belong to a country chosen in the old column, so they go too.
    ClearProducts();
    const int Count = std::min<int>(int(FPers.GetNPaesi()), MaxCountries);
    for (int i = 0; i < Count; ++i) {
        const AnsiString Code = FPers.GetPaese(unsigned(i));
        auto* Label = new TLabel(this);
        Label->SetParent(ManualiPaesiScroll);
        Label->SetAutoSize(false);
        Label->SetBounds(3, 16 + CountryPitch * i, 51, 50);
        Label->SetAlignment(taCenter);
        Label->SetLayout(tlCenter);
        Label->SetParentFont(false);
        Label->Font()->SetSize(18);
        Label->Font()->SetStyle({fsBold});
        Label->SetParentColor(true);
        Label->SetTag(9);
        Label->SetCaption(Code);
        FManualCountryLabels.push_back(Label);

        auto* Button = new TImGIFAnimator(this);
        Button->SetParent(ManualiPaesiScroll);
        Button->SetBounds(58, 16 + CountryPitch * i, 68, 50);
        Button->SetCenter(true);
        Button->SetCursor(crHandPoint);
        // The flag is borrowed from the country page's button; a country without one there keeps
        // an empty image here.
        if (TImGIFAnimator* Flag = FlagButtonOf(Code))
            Button->SetImage(Flag->Image());
        Button->SetAnimate(true);
        Button->OnClick = [this](TObject* Sender) {
            ManualCountryClick(Sender);
        };
        FManualCountryButtons.push_back(Button);
    }
    // With 10 countries the last row ends at 606 and the spacer stands at 615.
    if (Count >= 10)
        FManualCountrySpacer = NewSpacer(this, ManualiPaesiScroll, 0, 16 + CountryPitch * Count - 1);
}

TImGIFAnimator* TfrmPaesiLingueProdotti::FindManualCountryButton(const AnsiString& Code) const {
    for (size_t i = 0; i < FManualCountryButtons.size(); ++i)
        if (FManualCountryLabels[i]->Caption() == Code)
            return FManualCountryButtons[i];
    return nullptr;
}

// The code is read back from the label beside the button; a sender that is not in the column gives
// an empty code.
AnsiString TfrmPaesiLingueProdotti::GetManualCountryCode(const TObject* Button) const {
    const auto Found = std::find(FManualCountryButtons.begin(), FManualCountryButtons.end(), Button);
    return Found == FManualCountryButtons.end()
               ? AnsiString()
               : FManualCountryLabels[Found - FManualCountryButtons.begin()]->Caption();
}

void TfrmPaesiLingueProdotti::ManualCountryClick(TObject* Sender) {
    ShowManuals(GetManualCountryCode(Sender));
}

// Selects the country and a language in FPers, then lists that country's manuals. The rows go into
// the same lists as the products page's, so ClearProducts removes either kind.
void TfrmPaesiLingueProdotti::ShowManuals(const AnsiString& Code) {
    FPers.SetProdotto("");
    if (!FPers.SetPaese(Code))
        return;
    // The language with the country's own code is preferred; only when that is refused is the
    // country's first language taken.
    if (!FPers.SetLingua(Code) && !FPers.SetLingua(FPers.GetLingua(0)))
        return;
    if (TImGIFAnimator* Flag = FindManualCountryButton(Code))
        ManualiBandiera->SetImage(Flag->Image());
    // The list stays hidden while its rows are exchanged and is shown again at the end.
    ManualiProdottiScroll->SetVisible(false);
    ClearProducts();
    const int Count = std::min<int>(int(FPers.GetNProdotti()), MaxManuals);
    // Seven rows or more get the narrower labels, the same limit from which the spacer is added
    // below.
    const int LabelRoom = Count >= 7 ? 255 : 270;
    int Y = 10;
    for (int i = 0; i < Count; ++i) {
        auto* Button = NewProductButton(this, ManualiProdottiScroll, Y);
        const AnsiString File = FPers.GetCDFile(unsigned(i));
        const AnsiString Extension = UpperCase(ExtractFileExt(File));
        int W = 50;
        if (IsDocument(Extension))
            Button->SetGlyph(PdfImage->Picture()->Bitmap());
        else if (Extension == ".EXE")
            Button->SetGlyph(IngranaggioImage->Picture()->Bitmap());
        else {
            // The image has to be in place before GlyphWidth measures it, and the button's final
            // width follows from that.
            FPers.GetImmagineProdotto(unsigned(i), 0, Button);
            W = GlyphWidth(Button);
        }
        Button->SetBounds(10, Y, W + 10, ProductRowHeight);
        Button->OnClick = [this](TObject* Sender) {
            ManualClick(Sender);
        };
        // Added in the order of the products, one for each, so that ManualClick can turn the
        // button's position into the product's index.
        FProductButtons.push_back(Button);

        AnsiString Text = FPers.GetEtichettaProdotto(unsigned(i));
        // A document's version comes from its file name, any other file's from the data; an empty
        // one adds no second line to the label.
        const AnsiString Version =
            IsDocument(Extension) ? DocumentVersion(File) : FPers.GetCDFileLocalVer(unsigned(i));
        if (!Version.empty())
            Text += "\r\nver. " + Version;
        TLabel* Label = NewProductLabel(this, ManualiProdottiScroll, Text, taLeftJustify, Y, LabelRoom - W);
        // A document's button runs from 10 to 70 (W is 50), so its label starts at 80.
        Label->SetLeft(W + 30);
        FProductLabels.push_back(Label);
        Y += ProductRowPitch;
    }
    if (Count > 6)
        FProductSpacer = NewSpacer(this, ManualiProdottiScroll, 0, Y - 1);
    ManualiProdottiScroll->SetVisible(true);
}

// Selects the manual's product, finds its copy for the chosen country and language, and opens it
// with the two panels disabled.
void TfrmPaesiLingueProdotti::ManualClick(TObject* Sender) {
    const auto Found = std::find(FProductButtons.begin(), FProductButtons.end(), Sender);
    if (Found == FProductButtons.end())
        return;
    // Must come before SelectedProductFile, which takes the file name from the selection in FPers.
    FPers.SetProdotto(FPers.GetProdotto(unsigned(Found - FProductButtons.begin())));
    const AnsiString File = SelectedProductFile(FPers);
    const AnsiString Manual = ResolveForChoice(FPers, File);
    if (Manual.empty()) {
        TfrmMessage::ShowText("ERROR: unable to open file " + File);
        return;
    }
    ManualiPaesiPanel->SetEnabled(false);
    ManualiProdottiPanel->SetEnabled(false);
    ManualiProgressBar->SetPosition(0);
    // Lets zipTotalPercentDone move the progress bar; outside this stretch its events are ignored.
    FBusy = true;
    // A failure is reported here, so that the panels, the bar and FBusy are still put back below.
    try {
        OpenManual(Manual);
    } catch (const Exception&) {
        TfrmMessage::ShowText("ERROR: unable to open file " + Manual);
    }
    ManualiPaesiPanel->SetEnabled(true);
    ManualiProdottiPanel->SetEnabled(true);
    ManualiProgressBar->SetPosition(0);
    FBusy = false;
    // Brings the window back after zipTotalPercentDone has hidden it at 100 percent.
    Show();
    Repaint();
}

// The manual itself, or the first member of its archive made for the selected country.
void TfrmPaesiLingueProdotti::OpenManual(const AnsiString& File) {
    // Stays -1 when no member of the archive suits the country.
    int Member = -1;
    if (UpperCase(ExtractFileExt(File)) == ".ZIP") {
        zip->SetZipName(File);
        zip->ReadZip();
        TStringList Languages;
        // The loop ends at the first match: for FR, "A_IT.pdf" and "A_FR.pdf" give member 1. The
        // comparison uses the country's code, not the chosen language's.
        for (int i = 0; i < zip->GetCount() && Member < 0; ++i) {
            GetManualLanguages(zip->GetFilename(i), Languages);
            if (FPers.PaeseSel && Languages.IndexOf(FPers.PaeseSel->Codice) >= 0)
                Member = i;
        }
        zip->SetZipName("");
    } else {
        ManualiProgressBar->SetPosition(100);
        Imutils::Delay(100);
        // A plain file has no members; 0 only lets it pass the check below.
        Member = 0;
    }
    // The test for a negative number comes first, so -1 is never converted to unsigned.
    if (Member < 0 || !OpenChosenFile(FPers, zip, File, unsigned(Member)))
        TfrmMessage::ShowText("ERROR: unable to open file " + File);
}

void TfrmPaesiLingueProdotti::zipTotalPercentDone(TObject*, int Percent) {
    if (!FBusy)
        return;
    ManualiProgressBar->SetPosition(Percent);
    // The window disappears once the archive is done, and ManualClick shows it again.
    if (Percent == 100)
        Hide();
}
