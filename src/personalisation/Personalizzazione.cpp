/*
 * Sets up the tables that hold the personalisation and empties them again. The constructor gives
 * the outer tables their capacities, and the Nuovo functions do the same for the lists inside a
 * single record. Records refer to each other by plain pointers, countries to languages and
 * products or brands to countries, so the tables are cleared together with the selections.
 */
#include "personalisation/Personalizzazione.h"

TPersonalizzazione* pers = nullptr;

// The tables are declared before FCapacita and so are built before it; they take their sizes from
// the parameter because the member is not set yet.
TPersonalizzazione::TPersonalizzazione(const TPersCapacita& Capacita)
    : Lingue(Capacita.Lingue), Paesi(Capacita.Paesi), Prodotti(Capacita.Prodotti), Marchi(Capacita.Marchi),
      FCapacita(Capacita) {
    Setup.ZipPack = TBoundedTable<ClassSetupZipPack>(Capacita.SetupZipPack);
    Setup.FileAgg = TBoundedTable<ClassSetupFileAgg>(Capacita.SetupFileAgg);
    Setup.Collegamenti = TBoundedTable<ClassSetupCollegamento>(Capacita.SetupCollegamenti);
    CD.Applicazioni = TBoundedTable<ClassCDApplicazione>(Capacita.CDApplicazioni);
    CD.Password = TBoundedTable<AnsiString>(Capacita.CDPassword);
    GeneralExe.FileAgg = TBoundedTable<ClassGeneralExeFileAgg>(Capacita.GeneralExeFileAgg);
}

TPersonalizzazione::~TPersonalizzazione() = default;

ClassLingua TPersonalizzazione::NuovaLingua() const {
    ClassLingua Lingua;
    Lingua.Percorsi = TBoundedTable<AnsiString>(FCapacita.PercorsiPerLingua);
    return Lingua;
}

ClassPaese TPersonalizzazione::NuovoPaese() const {
    ClassPaese Paese;
    Paese.Lingue = TBoundedTable<ClassLingua*>(FCapacita.LinguePerPaese);
    return Paese;
}

ClassProdotto TPersonalizzazione::NuovoProdotto() const {
    ClassProdotto Prodotto;
    Prodotto.Paesi = TBoundedTable<ClassPaese*>(FCapacita.PaesiPerProdotto);
    return Prodotto;
}

ClassMarchio TPersonalizzazione::NuovoMarchio() const {
    ClassMarchio Marchio;
    Marchio.Paesi = TBoundedTable<ClassPaese*>(FCapacita.PaesiPerMarchio);
    Marchio.Prodotti = TBoundedTable<ClassProdottoMarchio>(FCapacita.ProdottiPerMarchio);
    return Marchio;
}

ClassProdottoMarchio TPersonalizzazione::NuovoProdottoMarchio() const {
    ClassProdottoMarchio Entry;
    Entry.Paesi = TBoundedTable<ClassPaese*>(FCapacita.PaesiPerProdottoMarchio);
    // Same capacity as Paesi, since each text belongs to the country at the same index.
    Entry.TestiPaese = TBoundedTable<AnsiString>(FCapacita.PaesiPerProdottoMarchio);
    return Entry;
}

TPersImage* TPersonalizzazione::AdoptImage(std::unique_ptr<TPersImage> Image) {
    // Only the unique_ptr moves when FImages grows, so the plain pointer handed out stays valid.
    FImages.push_back(std::move(Image));
    return FImages.back().get();
}

ClassLingua* TPersonalizzazione::FindLingua(const AnsiString& Codice) {
    for (ClassLingua& Lingua : Lingue)
        if (Lingua.Codice == Codice)
            return &Lingua;
    return nullptr;
}

ClassPaese* TPersonalizzazione::FindPaese(const AnsiString& Codice) {
    for (ClassPaese& Paese : Paesi)
        if (Paese.Codice == Codice)
            return &Paese;
    return nullptr;
}

void TPersonalizzazione::ClearTables() {
    // The selections point at records, so they are reset before those records go. FImages is left
    // alone: pictures adopted earlier stay in memory until the object is destroyed.
    MarchioSel = nullptr;
    PaeseSel = nullptr;
    LinguaSel = nullptr;
    ProdottoMarchioSel = nullptr;
    Lingue.Clear();
    Paesi.Clear();
    Prodotti.Clear();
    Marchi.Clear();
}
