/*
 * Checks how choosing a brand, country, language and product changes what the getters of
 * TPersonalizzazione answer, and how Personalizza uses those choices. Most tests fill the sample,
 * alter a field or two, then select from the brand downwards, since each choice narrows the later
 * lists and can clear choices made before. Personalizza is tested with one brand, with setup data
 * and with several brands. The last two use the registry, which the tests redirect to a file in a
 * temporary directory through KESTROVANE_REGISTRY.
 */
#include "PersSample.h"

#include "platform/Registry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>

namespace {

using namespace perstest;

// In VCL colours the top bit marks a system colour and the low part is its index.
constexpr TColor clSystemWindow = static_cast<TColor>(0x80000005);

// Getters on an object without data must answer instead of failing, and the answers differ: "0"
// for a country, an empty string for a language or product, -1 for a position.
TEST(Selection, EmptyObjectAnswersEmpty) {
    TPersonalizzazione Pers;
    EXPECT_EQ(Pers.GetNPaesi(), 0u);
    EXPECT_EQ(Pers.GetPaese(0), "0");
    EXPECT_EQ(Pers.GetNLingue(), 0u);
    EXPECT_EQ(Pers.GetLingua(0), "");
    EXPECT_EQ(Pers.GetNProdotti(), 0u);
    // The suffix picks the overload that takes an index; another takes a product name.
    EXPECT_EQ(Pers.GetNProdotto(0u), -1);
    EXPECT_EQ(Pers.GetProdotto(0), "");
    EXPECT_EQ(Pers.GetEtichettaProdotto("KH-9400"), "");
    EXPECT_EQ(Pers.GetNomeMarchio(), "");
    EXPECT_FALSE(Pers.SetProdotto("KH-9400"));
    EXPECT_FALSE(Pers.Personalizza());
    // Without a brand the colours come from defaults, not from a table entry of some brand.
    EXPECT_EQ(Pers.GetColoreMarchio(1), static_cast<TColor>(0x8000000F));
    EXPECT_EQ(Pers.GetColoreMarchio(19), 0x0000FF);
}

// Colour indices start at 1 and leave out 8: 1 to 7 map to slots 0 to 6, and 9 to 19 to slots 7 to
// 17. So 7 reads slot 6 but 9 reads slot 7. The gap at 8 and indices outside the range give the
// window colour, with or without a brand.
TEST(Selection, ColoursByIndex) {
    TPersonalizzazione Pers;
    FillSample(Pers);
    for (int Indice : {0, 8, 20, 255})
        EXPECT_EQ(Pers.GetColoreMarchio(static_cast<Colore>(Indice)), clSystemWindow) << Indice;
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    const auto& Colori = Pers.Marchi[0].Colori;
    EXPECT_EQ(Pers.GetColoreMarchio(7), Colori[6]);
    EXPECT_EQ(Pers.GetColoreMarchio(9), Colori[7]);
    EXPECT_EQ(Pers.GetColoreMarchio(19), Colori[17]);
    EXPECT_EQ(Pers.GetColoreMarchio(8), clSystemWindow);
}

struct TitleCase {
    const char* Versione;
    uint8_t Tipo;
    bool Result;
    const char* Titolo;
    friend void PrintTo(const TitleCase& C, std::ostream* Out) { *Out << C.Versione; }
};

class PersonalizzaOneBrand : public testing::TestWithParam<TitleCase> {};

TEST_P(PersonalizzaOneBrand, SelectsItAndBuildsTheTitle) {
    TPersonalizzazione Pers;
    FillSample(Pers);
    // With a single brand left there is nothing to choose, so Personalizza selects it without a
    // callback.
    Pers.Marchi.Clear();
    ClassMarchio* Marchio = Pers.Marchi.Add(Pers.NuovoMarchio());
    Marchio->Id = "KESTROVAN";
    Marchio->Titolo = "Kestrovan";
    Pers.Tipo = GetParam().Tipo;
    Pers.Versione = GetParam().Versione;
    EXPECT_EQ(Pers.Personalizza(), GetParam().Result);
    // Brand and title are set even in the cases where the result is false.
    EXPECT_EQ(Pers.MarchioSel, Marchio);
    EXPECT_EQ(Pers.Titolo, GetParam().Titolo);
}

// The title is the brand title, a blank and the version without its leading zero: "05.460" becomes
// "5.460". An empty version leaves the blank at the end. Kinds 4 and 2 return false for the same
// data that gives true for kind 5.
INSTANTIATE_TEST_SUITE_P(Titles, PersonalizzaOneBrand,
                         testing::Values(TitleCase{"05.460", 5, true, "Kestrovan 5.460"},
                                         TitleCase{"5.460", 5, true, "Kestrovan 5.460"},
                                         TitleCase{"", 5, true, "Kestrovan "},
                                         TitleCase{"05.460", 4, false, "Kestrovan 5.460"},
                                         TitleCase{"05.460", 2, false, "Kestrovan 5.460"}));

TEST(Selection, PersonalizzaForSetupDataNeedsItsChoiceAndThenWritesTheSetupValues) {
    kvtest::TempDir Dir;
    // Has to come before the first registry access, so that the values go to the temporary file.
    setenv("KESTROVANE_REGISTRY", Dir.Path("registry.reg").c_str(), 1);
    // Opens the registry anew at each call, so it sees what has been stored by then. "?" stands
    // for a missing key or value and cannot be confused with the expected codes.
    const auto Written = [](const char* Name) {
        TRegistry Registry;
        return Registry.OpenKeyReadOnly("Software\\Tavrosyn") && Registry.ValueExists(Name)
                   ? Registry.ReadString(Name)
                   : AnsiString("?");
    };
    TPersonalizzazione Pers;
    FillSample(Pers, 1);
    Pers.Titolo = "Setup";
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    // For setup data, choosing the brand also selects its entry for the product in Setup.Nome,
    // here KH-9400.
    EXPECT_EQ(Pers.ProdottoMarchioSel, &Pers.Marchi[0].Prodotti[0]);
    EXPECT_FALSE(Pers.Personalizza()); // per-language setup without country and language
    // The entry's label is put before the title even though the call failed; the registry values
    // are held back until the choice is complete.
    EXPECT_EQ(Pers.Titolo, "KH 9400 Plus Setup");
    EXPECT_EQ(Written("Paese"), "?");
    ASSERT_TRUE(Pers.SetPaese("IT"));
    ASSERT_TRUE(Pers.SetLingua("IT"));
    EXPECT_TRUE(Pers.Personalizza());
    // The key and value names used here come from Setup.Registro in the sample.
    EXPECT_EQ(Written("Marchio"), Pers.GetNomeMarchio());
    EXPECT_EQ(Written("Paese"), "IT");
    EXPECT_EQ(Written("Lingua"), "IT");
}

// For setup data a matching Id is not enough: the brand must also have an entry for Setup.Nome.
// With ZAQ-270 both brands qualify, with GQZ-ONLY neither does, and once the second brand's entry
// is renamed the search passes over the first brand and finds the second.
TEST(Selection, SetMarchioOfSetupDataNeedsTheSetupProduct) {
    TPersonalizzazione Pers;
    FillSample(Pers, 1);
    Pers.Setup.Nome = "ZAQ-270";
    Pers.Marchi[1].Id = "Tavrosyn"; // two brands of one Id, both with the setup's product: the first wins
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    EXPECT_EQ(Pers.MarchioSel, &Pers.Marchi[0]);
    Pers.Setup.Nome = "GQZ-ONLY";
    EXPECT_FALSE(Pers.SetMarchio("Tavrosyn"));
    Pers.Marchi[1].Prodotti[0].Nome = "GQZ-ONLY";
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    EXPECT_EQ(Pers.MarchioSel, &Pers.Marchi[1]);
}

TEST(Selection, UnknownBrandClearsEverything) {
    TPersonalizzazione Pers;
    FillSample(Pers);
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    ASSERT_TRUE(Pers.SetPaese("IT"));
    ASSERT_TRUE(Pers.SetLingua("IT"));
    ASSERT_TRUE(Pers.SetProdotto("KH-9400"));
    // The Id is compared with case. A failed choice does not restore the previous brand but clears
    // it, along with the country, language and product that depended on it.
    EXPECT_FALSE(Pers.SetMarchio("tavrosyn"));
    EXPECT_EQ(Pers.MarchioSel, nullptr);
    EXPECT_EQ(Pers.PaeseSel, nullptr);
    EXPECT_EQ(Pers.LinguaSel, nullptr);
    EXPECT_EQ(Pers.ProdottoMarchioSel, nullptr);
}

// The country list narrows step by step: the whole table (4) without a brand, the brand's
// countries (2) with one, and the entry's countries (1) once a product is selected. An index equal
// to the count answers "0".
TEST(Selection, CountryListFollowsTheSelection) {
    TPersonalizzazione Pers;
    FillSample(Pers);
    EXPECT_EQ(Pers.GetNPaesi(), 4u);
    EXPECT_EQ(Pers.GetPaese(3), "XX");
    EXPECT_EQ(Pers.GetPaese(4), "0");
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    EXPECT_EQ(Pers.GetNPaesi(), 2u);
    EXPECT_EQ(Pers.GetPaese(2), "0");
    EXPECT_FALSE(Pers.SetPaese("FR")); // in the table, not the brand's
    ASSERT_TRUE(Pers.SetProdotto("ZAQ-270"));
    EXPECT_EQ(Pers.GetNPaesi(), 1u);
    // GB belongs to the brand but not to the selected entry, so it is refused, and the refusal
    // leaves no country or language selected.
    EXPECT_FALSE(Pers.SetPaese("GB"));
    EXPECT_EQ(Pers.PaeseSel, nullptr);
    EXPECT_EQ(Pers.LinguaSel, nullptr);
    ASSERT_TRUE(Pers.SetPaese("IT"));
    EXPECT_EQ(Pers.ProdottoMarchioSel->Nome, "ZAQ-270"); // the entry stays selected
}

TEST(Selection, Languages) {
    TPersonalizzazione Pers;
    FillSample(Pers);
    // Languages belong to a country, so none can be set before one is chosen.
    EXPECT_FALSE(Pers.SetLingua("IT"));
    ASSERT_TRUE(Pers.SetPaese("FR"));
    EXPECT_EQ(Pers.GetNLingue(), 2u);
    EXPECT_EQ(Pers.GetLingua(1), "GB");
    // The literal is split because a hex escape takes in each hex digit that follows; joined, the
    // "a" would become part of \xE7.
    EXPECT_EQ(Pers.GetLinguaEstesa(0u), "Fran\xE7"
                                        "ais");
    EXPECT_EQ(Pers.GetLinguaEstesa(2u), "");
    // IT is in the language table, but FR offers just FR and GB.
    EXPECT_FALSE(Pers.SetLingua("IT"));
    EXPECT_EQ(Pers.LinguaSel, nullptr);
    ASSERT_TRUE(Pers.SetLingua("GB"));
    EXPECT_EQ(Pers.LinguaSel, &Pers.Lingue[1]);
    // A new country clears the language, so it has to be chosen again after each country.
    EXPECT_TRUE(Pers.SetPaese("IT"));
    EXPECT_EQ(Pers.LinguaSel, nullptr);
}

// A code without a known name is returned unchanged, as with SE. GQ and GR share one name, and
// lower-case "it" is not recognised.
TEST(Selection, LanguageNames) {
    TPersonalizzazione Pers;
    EXPECT_EQ(Pers.GetLinguaEstesa("SE"), "SE");
    EXPECT_EQ(Pers.GetLinguaEstesa("GQ"), "Hellas");
    EXPECT_EQ(Pers.GetLinguaEstesa("GR"), "Hellas");
    EXPECT_EQ(Pers.GetLinguaEstesa("ES"), "Espa\xF1ol");
    EXPECT_EQ(Pers.GetLinguaEstesa("PT"), "Portugu\xEAs");
    EXPECT_EQ(Pers.GetLinguaEstesa("it"), "it");
}

TEST(Selection, ProductsFilteredByCountry) {
    TPersonalizzazione Pers;
    FillSample(Pers);
    ClassProdottoMarchio& Kh = Pers.Marchi[0].Prodotti[0];
    Kh.Paesi.Add(&Pers.Paesi[0]); // lists IT twice
    // Keeps the text list as long as the country list, since the two are read by the same index.
    Kh.TestiPaese.Add("02");
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    EXPECT_EQ(Pers.GetNProdotti(), 3u);
    EXPECT_EQ(Pers.GetNProdotto(2u), 2);
    EXPECT_EQ(Pers.GetNProdotto(3u), -1);
    ASSERT_TRUE(Pers.SetPaese("IT"));
    // With a country chosen, an entry appears once for each time it lists that country: KH-9400
    // twice and ZAQ-270 once make three. SENZA has no countries and drops out.
    EXPECT_EQ(Pers.GetNProdotti(), 3u);
    EXPECT_EQ(Pers.GetProdotto(0), "KH-9400");
    EXPECT_EQ(Pers.GetProdotto(1), "KH-9400");
    EXPECT_EQ(Pers.GetProdotto(2), "ZAQ-270");
    EXPECT_EQ(Pers.GetEtichettaProdotto(2u), "Gas bench");
    EXPECT_EQ(Pers.GetProdotto(3), "");
    ASSERT_TRUE(Pers.SetPaese("GB"));
    EXPECT_EQ(Pers.GetNProdotti(), 1u);
    // Lookup by name ignores the country filter and gives the position in the brand's full entry
    // list: 2, although the filtered list for GB has one item.
    EXPECT_EQ(Pers.GetNProdotto("SENZA"), 2);
    EXPECT_EQ(Pers.GetNProdotto("senza"), -1);
    EXPECT_EQ(Pers.GetEtichettaProdotto("KH-9400"), "KH 9400 Plus");
}

// The name is derived from the Id. Text before KAFuro is kept and trimmed, so "  Orvane KAFuro
// line" gives "Orvane" and a bare "KAFuro" gives an empty name. PUXAL, WUSK and WUSKJOLM give
// "Tavrosyn", and other Ids are their own name. WUSKJOLM does not count as WUSK, so that test is
// not a prefix match, and "wusk" shows that case matters.
TEST(Selection, BrandNamesAndLines) {
    struct Case {
        const char* Id;
        const char* Nome;
        bool KAFuro, Puxal, Wusk, WuskJolm;
    };
    const Case Cases[] = {
        {"  Orvane KAFuro line", "Orvane", true, false, false, false},
        {"KAFuro", "", true, false, false, false},
        {"PUXAL", "Tavrosyn", false, true, false, false},
        {"WUSK", "Tavrosyn", false, false, true, false},
        {"WUSKJOLM", "Tavrosyn", false, false, false, true},
        {"wusk", "wusk", false, false, false, false},
        {"DARVEK", "DARVEK", false, false, false, false},
    };
    for (const Case& C : Cases) {
        TPersonalizzazione Pers;
        FillSample(Pers);
        // Renamed before SetMarchio, which looks the brand up by this Id.
        Pers.Marchi[0].Id = C.Id;
        ASSERT_TRUE(Pers.SetMarchio(C.Id));
        EXPECT_EQ(Pers.GetNomeMarchio(), C.Nome) << C.Id;
        EXPECT_EQ(Pers.IsKAFuroLine(), C.KAFuro) << C.Id;
        EXPECT_EQ(Pers.IsPuxalLine(), C.Puxal) << C.Id;
        EXPECT_EQ(Pers.IsWuskLine(), C.Wusk) << C.Id;
        EXPECT_EQ(Pers.IsWuskJOLMLine(), C.WuskJolm) << C.Id;
    }
}

// Setting a flag is not enough; the answer is true once the selected country is CO as well. The
// two flags are separate, so setting the first leaves the second false.
TEST(Selection, ColombiaLinesNeedColombia) {
    TPersonalizzazione Pers;
    FillSample(Pers);
    // The sample has no Colombia, so its fourth country takes the code.
    Pers.Paesi[3].Codice = "CO";
    Pers.SetColombiaLimvarLine(true);
    EXPECT_FALSE(Pers.IsColombiaLimvarLine());
    ASSERT_TRUE(Pers.SetPaese("IT"));
    EXPECT_FALSE(Pers.IsColombiaLimvarLine());
    ASSERT_TRUE(Pers.SetPaese("CO"));
    EXPECT_TRUE(Pers.IsColombiaLimvarLine());
    EXPECT_FALSE(Pers.IsColombiaQEZROLine());
    Pers.SetColombiaQEZROLine(true);
    EXPECT_TRUE(Pers.IsColombiaQEZROLine());
}

// The check is static and needs no tables. The empty code and XX are accepted, and lower case is
// not.
TEST(Selection, KnownCountries) {
    EXPECT_TRUE(TPersonalizzazione::PaeseSupportato("XX"));
    EXPECT_TRUE(TPersonalizzazione::PaeseSupportato("BR"));
    EXPECT_TRUE(TPersonalizzazione::PaeseSupportato(""));
    EXPECT_FALSE(TPersonalizzazione::PaeseSupportato("US"));
    EXPECT_FALSE(TPersonalizzazione::PaeseSupportato("it"));
}

} // namespace

namespace {

// Each case works on a settings store of its own.
class SeveralBrands : public testing::Test {
protected:
    // Dir is a member and so exists before this body runs. GoogleTest makes a new fixture object
    // for each test, which gives each one a new registry file.
    SeveralBrands() {
        setenv("KESTROVANE_REGISTRY", Dir.Path("registry.reg").c_str(), 1);
        perstest::FillSample(Pers);
    }
    // Reads through a registry object of its own, so it sees what was stored and not a cached
    // value. "?" means the key does not exist.
    AnsiString Remembered() {
        TRegistry Registry;
        Registry.SetRootKey(HKEY_LOCAL_MACHINE);
        return Registry.OpenKeyReadOnly("Software\\Tavrosyn\\Kestrovane") ? Registry.ReadString("Brand")
                                                                          : "?";
    }

    kvtest::TempDir Dir;
    TPersonalizzazione Pers;
    int Asked = 0;
};

TEST_F(SeveralBrands, ChoiceIsAskedOnceAndRemembered) {
    // Stands in for the user's choice and counts how often it is asked.
    Pers.OnSceltaMarchio = [this](TPersonalizzazione&) {
        ++Asked;
        return AnsiString("GQZ");
    };
    ASSERT_TRUE(Pers.Personalizza());
    EXPECT_EQ(Pers.MarchioSel, &Pers.Marchi[1]);
    EXPECT_EQ(Pers.Titolo, "GQZ 5.460");
    EXPECT_EQ(Remembered(), "GQZ");

    // A second object plays the next start of the program: it finds GQZ in the registry and
    // selects it, so the count stays at 1.
    TPersonalizzazione Next;
    perstest::FillSample(Next);
    Next.OnSceltaMarchio = Pers.OnSceltaMarchio;
    ASSERT_TRUE(Next.Personalizza());
    EXPECT_EQ(Next.MarchioSel, &Next.Marchi[1]);
    EXPECT_EQ(Asked, 1);
}

TEST_F(SeveralBrands, ARememberedBrandThatIsGoneIsAskedAgain) {
    TRegistry Registry;
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // The second argument creates the key, which does not exist yet in the new store.
    ASSERT_TRUE(Registry.OpenKey("Software\\Tavrosyn\\Kestrovane", true));
    // No brand in the sample has this Id, so the remembered value cannot be used; the new answer
    // then replaces it.
    Registry.WriteString("Brand", "PUXAL");
    Pers.OnSceltaMarchio = [this](TPersonalizzazione& P) {
        ++Asked;
        EXPECT_EQ(&P, &Pers);
        return AnsiString("Tavrosyn");
    };
    ASSERT_TRUE(Pers.Personalizza());
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(Remembered(), "Tavrosyn");
}

TEST_F(SeveralBrands, CancelledOrUnknownChoiceSelectsNothing) {
    EXPECT_FALSE(Pers.Personalizza()); // nobody to ask
    // An empty answer means cancelled, and "tavrosyn" matches no brand because of its case. Both
    // count as failure.
    for (const char* Answer : {"", "tavrosyn"}) {
        Pers.OnSceltaMarchio = [Answer](TPersonalizzazione&) {
            return AnsiString(Answer);
        };
        EXPECT_FALSE(Pers.Personalizza()) << Answer;
        EXPECT_EQ(Pers.MarchioSel, nullptr);
    }
    // A failed choice must not be stored, or the next start would find an unusable brand.
    EXPECT_EQ(Remembered(), "?");
}

} // namespace
