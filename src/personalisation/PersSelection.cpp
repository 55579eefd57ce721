// Choosing the brand, country, language and product entry, and what the windows ask of the choice.
#include "personalisation/Personalizzazione.h"

#include "rtl/SysUtils.h"
#include "utilfunctions/FrmMessage.h"

namespace {

// The French name is split in two because the a after \xE7 is a hex digit and would be read as
// part of the escape.
const char* const LingueEstese[][2] = {
    {"IT", "Italiano"},
    {"GB", "English"},
    {"FR", "Fran\xE7"
           "ais"},
    {"DE", "Deutsch"},
    {"ES", "Espa\xF1ol"},
    {"HU", "Magyar"},
    {"BG", "Bulgarian"},
    {"GR", "Hellas"},
    {"RO", "Romanian"},
    {"PT", "Portugu\xEAs"},
    {"HR", "Croatian"},
    {"RU", "Russian"},
    {"PL", "Polish"},
    {"TR", "Turkish"},
    {"CZ", "Tjech"},
    {"NL", "Dutch"},
    {"SH", "Yugoslavian"},
    {"GQ", "Hellas"},
    {"ID", "Indonesian"},
    {"NO", "Norsk"},
};

// The five empty codes at the end make an empty code a known one.
const char* const PaesiSupportati[50] = {
    "XX", "IT", "DE", "IE", "AT", "HU", "GB", "ES", "FR", "BG", "GR", "RO", "PT", "HR", "RU", "PL", "TR",
    "NL", "EE", "NO", "CH", "YU", "CZ", "AL", "MA", "IR", "IN", "EG", "DZ", "TN", "CO", "FI", "SV", "NZ",
    "LB", "QA", "SA", "SY", "AE", "EU", "ID", "PE", "BE", "EC", "BR", "",   "",   "",   "",   "",
};

const char* const KAFuro = "KAFuro";

} // namespace

// Selects the brand, applies it and tells whether the caller can go on. Only types 1 and 5 can
// return true; for the others the brand is applied and the result is still false.
bool TPersonalizzazione::Personalizza() {
    if (!SelezionaMarchio())
        return false;
    ApplicaMarchio();
    if (Tipo != 1)
        return Tipo == 5;
    // A missing country or language matters only when the setup goes by language or the brand has
    // a logo. MarchioSel can be read here because SelezionaMarchio returned true.
    if ((!PaeseSel || !LinguaSel) && (Setup.PerLingua || MarchioSel->Logo))
        return false;
    WriteSetupRegistro();
    return true;
}

// A single brand is taken without asking, and with several ScegliMarchio decides. SetMarchio can
// refuse, so the result is read from MarchioSel and not assumed.
bool TPersonalizzazione::SelezionaMarchio() {
    if (!MarchioSel && Marchi.Count() == 1)
        SetMarchio(Marchi[0].Id);
    if (!MarchioSel && Marchi.Count() > 1)
        ScegliMarchio();
    return MarchioSel != nullptr;
}

void TPersonalizzazione::ApplicaMarchio() {
    if (frmMessage)
        Colora(frmMessage);
    // For type 1 the label is put before the existing title, so a second call would add it again;
    // the other types build the title anew.
    if (Tipo == 1)
        Titolo = (ProdottoMarchioSel ? ProdottoMarchioSel->Etichetta : AnsiString()) + " " + Titolo;
    else
        Titolo = (MarchioSel ? MarchioSel->Titolo : AnsiString()) + " " + VersioneTitolo(Versione);
    if (frmMessage)
        frmMessage->SetCaption(Titolo);
}

// Drops one leading zero at most: "01.20" becomes "1.20" and "001" becomes "01".
AnsiString VersioneTitolo(const AnsiString& Versione) {
    return !Versione.empty() && Versione[0] == '0' ? Versione.substr(1) : Versione;
}

// Country, language and product entry depend on the brand, so they are cleared first, and a failed
// call leaves nothing selected. For type 1 the brand must also have an entry for the product named
// in Setup, which is selected along with it.
bool TPersonalizzazione::SetMarchio(const AnsiString& Id) {
    MarchioSel = nullptr;
    PaeseSel = nullptr;
    LinguaSel = nullptr;
    ProdottoMarchioSel = nullptr;
    for (ClassMarchio& Marchio : Marchi) {
        if (Marchio.Id != Id)
            continue;
        if (Tipo != 1) {
            MarchioSel = &Marchio;
            return true;
        }
        for (ClassProdottoMarchio& Entry : Marchio.Prodotti)
            if (Entry.Nome == Setup.Nome) {
                MarchioSel = &Marchio;
                ProdottoMarchioSel = &Entry;
                return true;
            }
    }
    return false;
}

AnsiString TPersonalizzazione::GetNomeMarchio() const {
    if (!MarchioSel)
        return "";
    const AnsiString& Id = MarchioSel->Id;
    // The name is what stands before the marker, so "Alfa KAFuro" gives "Alfa".
    if (const size_t At = Id.find(KAFuro); At != AnsiString::npos)
        return Trim(Id.substr(0, At));
    if (Id == "PUXAL" || Id == "WUSK" || Id == "WUSKJOLM")
        return "Tavrosyn";
    return Id;
}

bool TPersonalizzazione::IsKAFuroLine() const {
    return MarchioSel && MarchioSel->Id.find(KAFuro) != AnsiString::npos;
}
bool TPersonalizzazione::IsPuxalLine() const {
    return MarchioSel && MarchioSel->Id == "PUXAL";
}
bool TPersonalizzazione::IsWuskLine() const {
    return MarchioSel && MarchioSel->Id == "WUSK";
}
bool TPersonalizzazione::IsWuskJOLMLine() const {
    return MarchioSel && MarchioSel->Id == "WUSKJOLM";
}

bool TPersonalizzazione::IsColombiaLimvarLine() const {
    return ColombiaLimvarLine && PaeseSel && PaeseSel->Codice == "CO";
}
bool TPersonalizzazione::IsColombiaQEZROLine() const {
    return ColombiaQEZROLine && PaeseSel && PaeseSel->Codice == "CO";
}

// The narrowest choice wins: the countries of the selected product entry, else those of the brand.
// Null means that neither is selected, and callers then use the whole Paesi table.
const TBoundedTable<ClassPaese*>* TPersonalizzazione::CurrentPaesi() const {
    if (ProdottoMarchioSel)
        return &ProdottoMarchioSel->Paesi;
    if (MarchioSel)
        return &MarchioSel->Paesi;
    return nullptr;
}

unsigned TPersonalizzazione::GetNPaesi() const {
    const auto* List = CurrentPaesi();
    return static_cast<unsigned>(List ? List->Count() : Paesi.Count());
}

AnsiString TPersonalizzazione::GetPaese(unsigned Index) const {
    // Out of range gives "0" here, not the empty string that GetLingua returns.
    if (Index >= GetNPaesi())
        return "0";
    const auto* List = CurrentPaesi();
    return List ? (*List)[static_cast<int>(Index)]->Codice : Paesi[static_cast<int>(Index)].Codice;
}

// The language belongs to the old country, so it is dropped too, even when the new code is not
// found. Only countries of the current list are accepted.
bool TPersonalizzazione::SetPaese(const AnsiString& Codice) {
    PaeseSel = nullptr;
    LinguaSel = nullptr;
    if (const auto* List = CurrentPaesi()) {
        for (ClassPaese* Paese : *List)
            if (Paese->Codice == Codice) {
                PaeseSel = Paese;
                return true;
            }
        return false;
    }
    PaeseSel = FindPaese(Codice);
    return PaeseSel != nullptr;
}

unsigned TPersonalizzazione::GetNLingue() const {
    return PaeseSel ? static_cast<unsigned>(PaeseSel->Lingue.Count()) : 0;
}

AnsiString TPersonalizzazione::GetLingua(unsigned Index) const {
    // Without a country the count is 0, so this check also protects the access to PaeseSel below.
    if (Index >= GetNLingue())
        return "";
    return PaeseSel->Lingue[static_cast<int>(Index)]->Codice;
}

AnsiString TPersonalizzazione::GetLinguaEstesa(const AnsiString& Codice) const {
    for (const auto& [Code, Name] : LingueEstese)
        if (Codice == Code)
            return Name;
    // A code without a long name stands for itself, so an empty code from an index out of range
    // stays empty.
    return Codice;
}

AnsiString TPersonalizzazione::GetLinguaEstesa(unsigned Index) const {
    return GetLinguaEstesa(GetLingua(Index));
}

bool TPersonalizzazione::SetLingua(const AnsiString& Codice) {
    LinguaSel = nullptr;
    if (!PaeseSel)
        return false;
    for (ClassLingua* Lingua : PaeseSel->Lingue)
        if (Lingua->Codice == Codice) {
            LinguaSel = Lingua;
            return true;
        }
    return false;
}

// Without a country all entries of the brand count, otherwise those sold there. The result is the
// upper bound for the index that GetNProdotto takes.
unsigned TPersonalizzazione::GetNProdotti() const {
    if (!MarchioSel)
        return 0;
    if (!PaeseSel)
        return static_cast<unsigned>(MarchioSel->Prodotti.Count());
    unsigned Count = 0;
    for (const ClassProdottoMarchio& Entry : MarchioSel->Prodotti)
        for (const ClassPaese* Paese : Entry.Paesi)
            Count += Paese->Codice == PaeseSel->Codice;
    return Count;
}

// Turns an index into the visible products into a position in the brand's full list, or -1. If
// entries 0 and 2 are sold in the selected country and entry 1 is not, index 1 gives 2.
int TPersonalizzazione::GetNProdotto(unsigned Index) const {
    if (!MarchioSel)
        return -1;
    if (!PaeseSel)
        return Index < static_cast<unsigned>(MarchioSel->Prodotti.Count()) ? static_cast<int>(Index) : -1;
    unsigned Position = 0;
    for (int i = 0; i < MarchioSel->Prodotti.Count(); ++i)
        for (const ClassPaese* Paese : MarchioSel->Prodotti[i].Paesi)
            if (Paese->Codice == PaeseSel->Codice && Position++ == Index)
                return i;
    return -1;
}

// Looks through the brand's full list: unlike the search by index, it ignores the selected
// country.
int TPersonalizzazione::GetNProdotto(const AnsiString& Nome) const {
    if (!MarchioSel)
        return -1;
    for (int i = 0; i < MarchioSel->Prodotti.Count(); ++i)
        if (MarchioSel->Prodotti[i].Nome == Nome)
            return i;
    return -1;
}

// Reads MarchioSel unchecked, so pass only a result of GetNProdotto, which is -1 when no brand is
// selected.
ClassProdottoMarchio* TPersonalizzazione::ProdottoMarchio(int Index) const {
    return Index < 0 ? nullptr : &MarchioSel->Prodotti[Index];
}

AnsiString TPersonalizzazione::GetProdotto(unsigned Index) const {
    const ClassProdottoMarchio* Entry = ProdottoMarchio(GetNProdotto(Index));
    return Entry ? Entry->Nome : "";
}

AnsiString TPersonalizzazione::GetEtichettaProdotto(unsigned Index) const {
    const ClassProdottoMarchio* Entry = ProdottoMarchio(GetNProdotto(Index));
    return Entry ? Entry->Etichetta : "";
}

AnsiString TPersonalizzazione::GetEtichettaProdotto(const AnsiString& Nome) const {
    const ClassProdottoMarchio* Entry = ProdottoMarchio(GetNProdotto(Nome));
    return Entry ? Entry->Etichetta : "";
}

// The old entry is dropped even when the name is not found. A success narrows the list that
// CurrentPaesi returns, but the selected country is left as it is.
bool TPersonalizzazione::SetProdotto(const AnsiString& Nome) {
    ProdottoMarchioSel = nullptr;
    const int Index = GetNProdotto(Nome);
    if (Index < 0)
        return false;
    ProdottoMarchioSel = &MarchioSel->Prodotti[Index];
    return true;
}

// The comparison is exact, so "it" is not supported. This list is independent of the Paesi table,
// which holds the countries of the loaded data.
bool TPersonalizzazione::PaeseSupportato(const AnsiString& Codice) {
    for (const char* Known : PaesiSupportati)
        if (Codice == Known)
            return true;
    return false;
}
