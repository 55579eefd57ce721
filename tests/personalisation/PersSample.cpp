/*
 * Builds the in-memory personalisation that the tests start from and turns one into its stream
 * bytes. FillSample links its tables by pointer, so they are filled in dependency order:
 * languages, then countries that point to them, then products and brands whose lists point to
 * countries. The part that depends on the kind comes last.
 */
#include "PersSample.h"

#include "rtl/Stream.h"

#include <vector>

namespace perstest {

// The folder comes from a macro the build has to define as a string, not from the working
// directory.
std::string FixturePath(const std::string& Name) {
    return std::string(KV_SOURCE_DIR) + "/tests/fixtures/personalisation/" + Name;
}

namespace {

// Returns a pointer into the country table, so products, brands and entries share one object per
// country. An unknown code gives null, so callers must name countries that have already been
// added.
ClassPaese* Paese(TPersonalizzazione& Pers, const char* Codice) {
    for (ClassPaese& P : Pers.Paesi)
        if (P.Codice == Codice)
            return &P;
    return nullptr;
}

// Nome is stored without a lookup in the product table, which is what lets an entry name no
// product.
void AddEntry(TPersonalizzazione& Pers, ClassMarchio& Marchio, const char* Nome, const char* Etichetta,
              const char* Testo, std::initializer_list<std::pair<const char*, const char*>> Paesi) {
    ClassProdottoMarchio* Entry = Marchio.Prodotti.Add(Pers.NuovoProdottoMarchio());
    Entry->Nome = Nome;
    Entry->Etichetta = Etichetta;
    Entry->Testo = Testo;
    for (const auto& [Codice, TestoPaese] : Paesi) {
        // The two lists run in parallel: TestiPaese[i] belongs to Paesi[i], so they must grow
        // together.
        Entry->Paesi.Add(Paese(Pers, Codice));
        Entry->TestiPaese.Add(TestoPaese);
    }
}

} // namespace

// Expects an object with empty tables: items are appended, but then reached by fixed index, as in
// Pers.Prodotti[0].
void FillSample(TPersonalizzazione& Pers, uint8_t Tipo) {
    Pers.Tipo = Tipo;
    Pers.Nome = "Officina";
    Pers.Versione = "05.460";
    for (const char* Codice : {"IT", "GB", "FR"})
        Pers.Lingue.Add(Pers.NuovaLingua())->Codice = Codice;
    // The numbers are positions in the language list just filled: 0 is IT, 1 is GB, 2 is FR. FR
    // thus has two languages, its own first.
    const std::pair<const char*, std::vector<int>> Paesi[] = {
        {"IT", {0}}, {"GB", {1}}, {"FR", {2, 1}}, {"XX", {0, 1, 2}}};
    for (const auto& [Codice, Lingue] : Paesi) {
        ClassPaese* P = Pers.Paesi.Add(Pers.NuovoPaese());
        P->Codice = Codice;
        for (int L : Lingue)
            P->Lingue.Add(&Pers.Lingue[L]);
    }
    // These country lists are set by hand and not derived from the brand entries, unlike after an
    // import.
    const std::pair<const char*, std::vector<const char*>> Prodotti[] = {
        {"KH-9400", {"IT", "GB"}}, {"ZAQ-270", {"IT"}}, {"ZQG-5740/Rx", {}}};
    for (const auto& [Nome, Codici] : Prodotti) {
        ClassProdotto* P = Pers.Prodotti.Add(Pers.NuovoProdotto());
        P->Nome = Nome;
        for (const char* Codice : Codici)
            P->Paesi.Add(Paese(Pers, Codice));
    }
    // The first product has both pictures, the second just slot 0 and the third none, so null
    // slots occur too.
    Pers.Prodotti[0].Immagini[0] = Pers.AdoptImage(TPersImage::LoadFromFile(FixturePath("product.bmp")));
    Pers.Prodotti[0].Immagini[1] = Pers.AdoptImage(TPersImage::LoadFromFile(FixturePath("side.bmp")));
    Pers.Prodotti[1].Immagini[0] = Pers.AdoptImage(TPersImage::LoadFromFile(FixturePath("product.bmp")));

    ClassMarchio* Tavrosyn = Pers.Marchi.Add(Pers.NuovoMarchio());
    Tavrosyn->Id = "Tavrosyn";
    Tavrosyn->Titolo = "Tavrosyn Service \xE8";
    Tavrosyn->Riservato = "riservato";
    Tavrosyn->Logo = Pers.AdoptImage(TPersImage::LoadFromFile(FixturePath("logo.gif")));
    // Each slot gets a different value, such as 69700 for slot 1 and 139700 for slot 2, so a
    // shifted colour index shows up in a test.
    for (int i = 0; i < NumColoriMarchio; ++i)
        Tavrosyn->Colori[i] = i == 0 ? static_cast<TColor>(0x8000000F) : i * 70000 - 300;
    Tavrosyn->Paesi.Add(Paese(Pers, "IT"));
    Tavrosyn->Paesi.Add(Paese(Pers, "GB"));
    AddEntry(Pers, *Tavrosyn, "KH-9400", "KH 9400 Plus", "manuali\\&&\\kh_\xA3\xA3.pdf",
             {{"IT", "01"}, {"GB", "??"}});
    AddEntry(Pers, *Tavrosyn, "ZAQ-270", "Gas bench", "", {{"IT", "07"}});
    AddEntry(Pers, *Tavrosyn, "SENZA", "Nessun prodotto", "", {});

    ClassMarchio* Gqz = Pers.Marchi.Add(Pers.NuovoMarchio());
    Gqz->Id = "GQZ";
    Gqz->Titolo = "GQZ";
    Gqz->Colori.fill(0x00336699);
    Gqz->Paesi.Add(Paese(Pers, "FR"));
    // 300 characters are more than a one-byte length can count.
    AddEntry(Pers, *Gqz, "ZAQ-270", "GQZ 270", std::string(300, 'x').c_str(), {{"FR", "??"}});

    // Kinds without a case, such as 4, keep just the common tables.
    switch (Tipo) {
    case 1: {
        Pers.Setup.Nome = "KH-9400";
        Pers.Setup.PerLingua = true;
        Pers.Setup.ZipPack.Add({1000, 70000});
        // Both numbers are above the signed 32-bit range, so storing them as signed or narrower
        // values would show.
        Pers.Setup.ZipPack.Add({0x80000000u, 0xFFFFFFFFu});
        Pers.Setup.FileAgg.Add({"font.ttf", 5, 6, 7});
        // The flags alternate, so two neighbours swapped in reading or writing would be noticed.
        Pers.Setup.Collegamenti.Add({"Kestrovane", ".pro", true, false, true, false, true});
        Pers.Setup.Registro = {"Software\\Tavrosyn", "Marchio", "Paese", "Lingua"};
        Pers.Lingue[0].NFile = 12;
        Pers.Lingue[0].Percorsi.Add("IT\\");
        Pers.Lingue[0].Percorsi.Add("XX\\IT\\");
        break;
    }
    case 2:
    case 3:
        Pers.CD.Applicazioni.Add({".pdf", "lettore.exe"});
        Pers.CD.Password.Add("segreto");
        // An empty password is still an entry and counts in the list.
        Pers.CD.Password.Add("");
        break;
    case 5:
        Pers.GeneralExe.FileAgg.Add({"extra.bin", 100, 200, 300});
        break;
    default:
        break;
    }
}

std::string StreamOf(TPersonalizzazione& Pers, ReadWriteType Type) {
    TStringStream Stream;
    Pers.WritePersonalizzazioneToStream(&Stream, Type);
    return Stream.DataString();
}

} // namespace perstest
