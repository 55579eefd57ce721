// The country and language page: the brand's flags on the continent maps, the continent map that switches
// between them, the languages of the chosen country and Next.
#include "setup/PaesiLingueProdotti.h"

#include "framework/Canvas.h"
#include "personalisation/Personalizzazione.h"

namespace {

// Where each continent's colour is read on the continent map, in the order of the continents.
constexpr TPoint ContinentPoints[] = {{80, 20}, {110, 20}, {80, 45}, {40, 55}, {35, 20}, {132, 62}};
static_assert(std::size(ContinentPoints) == coNumero, "a point for every continent");

// The brand whose Colombia is one country line; every other brand's has two.
const char* const ColombiaOneLineBrand = "Tavrosyn";

} // namespace

// The result points into FCountries, so it stays valid only while that list is unchanged; null
// means the code has no entry there.
const TfrmPaesiLingueProdotti::TCountryButton*
TfrmPaesiLingueProdotti::FindCountry(const AnsiString& Code) const {
    for (const TCountryButton& Country : FCountries)
        if (Country.Code == Code)
            return &Country;
    return nullptr;
}

const TfrmPaesiLingueProdotti::TCountryButton*
TfrmPaesiLingueProdotti::FindCountryOfButton(const TObject* Button) const {
    for (const TCountryButton& Country : FCountries)
        if (Country.Button == Button)
            return &Country;
    return nullptr;
}

// Makes the buttons of the brand's countries visible and marks their continents in FContinentUsed,
// which the map's mouse handler later reads. Other countries' buttons are not hidden here.
void TfrmPaesiLingueProdotti::ShowCountries() {
    const bool OneColombia = FPers.MarchioSel && FPers.MarchioSel->Id == ColombiaOneLineBrand;
    for (unsigned i = 0; i < FPers.GetNPaesi(); ++i) {
        const AnsiString Code = FPers.GetPaese(i);
        // An entry in FCountries comes first; the "CO" branch below is reached only when the list
        // has none for it.
        if (const TCountryButton* Country = FindCountry(Code)) {
            Country->Button->SetVisible(true);
            FContinentUsed[Country->Continent] = true;
        } else if (Code == "CO") {
            cmdPaesiLingueColombia->SetVisible(OneColombia);
            cmdPaesiLingueColombiaLimvar->SetVisible(!OneColombia);
            cmdPaesiLingueColombiaQEZRO->SetVisible(!OneColombia);
            FContinentUsed[coSudAmerica] = true;
        }
    }
    int Used = 0;
    int First = coEuropa;
    // Counting down leaves First at the lowest used continent: with 1 and 3 used, it is set to 3,
    // then to 1, and Used is 2. With none used it stays coEuropa.
    for (int c = coNumero - 1; c >= 0; --c) {
        if (FContinentUsed[c]) {
            ++Used;
            First = c;
        }
    }
    CountryPageControl->SetActivePage(TabCountry[First]);
    CountrySelectorPanel->SetVisible(Used > 1);
}

// Finds the continent by colour: the pixel under the cursor is compared with the one at each used
// continent's reference point. A continent must therefore be one flat colour that no other used
// continent shares.
void TfrmPaesiLingueProdotti::CountrySelectorImageMouseMove(TObject*, TShiftState, int X, int Y) {
    TBitmap* Map = CountrySelectorImage->Picture()->Bitmap();
    const TColor Under = Map->Canvas()->Pixels(X, Y);
    // Holds the continent's index plus one, so that 0 can mean none: a match at c = 2 stores 3,
    // and the click opens TabCountry[2]. The loop stops at the first match.
    FContinentUnderCursor = 0;
    for (int c = 0; c < coNumero && FContinentUnderCursor == 0; ++c)
        if (FContinentUsed[c] && Map->Canvas()->Pixels(ContinentPoints[c].X, ContinentPoints[c].Y) == Under)
            FContinentUnderCursor = static_cast<uint8_t>(c + 1);
    CountrySelectorImage->SetCursor(FContinentUnderCursor != 0 ? crHandPoint : crDefault);
}

void TfrmPaesiLingueProdotti::CountrySelectorImageClick(TObject*) {
    if (FContinentUnderCursor != 0)
        CountryPageControl->SetActivePage(TabCountry[FContinentUnderCursor - 1]);
}

void TfrmPaesiLingueProdotti::cmdPaesiLinguePaeseClick(TObject* Sender) {
    const TCountryButton* Country = FindCountryOfButton(Sender);
    SelectCountry(Country ? Country->Code : AnsiString());
}

void TfrmPaesiLingueProdotti::cmdPaesiLingueColombiaClick(TObject*) {
    // The country line is set before SelectCountry, which gets the flag from FlagButtonOf, and
    // that reads the line.
    FPers.SetColombiaLimvarLine(false);
    SelectCountry("CO");
}

void TfrmPaesiLingueProdotti::cmdPaesiLingueColombiaLimvarClick(TObject*) {
    FPers.SetColombiaLimvarLine(true);
    SelectCountry("CO");
}

void TfrmPaesiLingueProdotti::cmdPaesiLingueColombiaQEZROClick(TObject*) {
    FPers.SetColombiaQEZROLine(true);
    SelectCountry("CO");
}

// The animator whose flag stands for the country: Colombia's by its country line.
TImGIFAnimator* TfrmPaesiLingueProdotti::FlagButtonOf(const AnsiString& Code) const {
    // Colombia is answered by its line before the list is searched; when neither line is set, the
    // single button stands for it.
    if (Code == "CO") {
        if (FPers.IsColombiaLimvarLine())
            return cmdPaesiLingueColombiaLimvar;
        if (FPers.IsColombiaQEZROLine())
            return cmdPaesiLingueColombiaQEZRO;
        return cmdPaesiLingueColombia;
    }
    const TCountryButton* Country = FindCountry(Code);
    return Country ? Country->Button : nullptr;
}

// A country that the command line selected is not shown yet: choosing it shows its languages.
void TfrmPaesiLingueProdotti::SelectCountry(const AnsiString& Code) {
    // Choosing the country already shown does nothing; otherwise a second click would drop the
    // product and put the language back to the first.
    if (FPers.PaeseSel && FPers.PaeseSel->Codice == Code && FShownCountry == Code)
        return;
    // Emptied before SetPaese is tried, so that after a failure the same country is not taken for
    // one already shown.
    FShownCountry = "";
    for (TRadioButton* Radio : PaesiLingueLinguaRadioButton)
        Radio->SetVisible(false);
    // With Tipo 1 the product is kept, since there Next closes the window without going through
    // the products page.
    if (FPers.Tipo != 1)
        FPers.SetProdotto("");
    if (!FPers.SetPaese(Code))
        return;
    FShownCountry = Code;
    // Languages beyond the number of radio buttons are not offered. Radio button i stands for
    // language i, and Next relies on that order.
    const unsigned Languages = std::min<unsigned>(FPers.GetNLingue(), PaesiLingueLinguaRadioButton.size());
    for (unsigned i = 0; i < Languages; ++i)
        ShowLanguage(int(i), FPers.GetLinguaEstesa(i));
    if (TImGIFAnimator* Flag = FlagButtonOf(Code))
        PaesiLingueBandiera->SetImage(Flag->Image());
    // One language is checked from the start, so Next has a choice to read as soon as it is
    // enabled.
    PaesiLingueLinguaRadioButton[0]->SetChecked(true);
    cmdPaesiLingueNext->SetEnabled(true);
}

void TfrmPaesiLingueProdotti::ShowLanguage(int Index, const AnsiString& Text) {
    TRadioButton* Radio = PaesiLingueLinguaRadioButton[Index];
    Radio->SetCaption(Text);
    Radio->SetVisible(true);
}

void TfrmPaesiLingueProdotti::cmdPaesiLingueNextClick(TObject*) {
    // Falls back to the first language when no radio button is checked.
    int Index = 0;
    for (int i = 0; i < int(PaesiLingueLinguaRadioButton.size()); ++i) {
        if (PaesiLingueLinguaRadioButton[i]->Checked()) {
            Index = i;
            break;
        }
    }
    // When the language is refused, the page stays as it is.
    if (!FPers.SetLingua(FPers.GetLingua(unsigned(Index))))
        return;
    if (FPers.Tipo == 1) {
        // For Tipo 1 the choice ends here, and FOk is set before the window closes.
        FOk = true;
        Close();
        return;
    }
    // The products page takes over the flag that SelectCountry put on this page.
    ProdottiBandiera->SetImage(PaesiLingueBandiera->Image());
    ShowProducts();
    ShowPage(TabProdotti);
}

void TfrmPaesiLingueProdotti::cmdProdottiBackClick(TObject*) {
    ShowPage(TabPaesiLingue);
}
