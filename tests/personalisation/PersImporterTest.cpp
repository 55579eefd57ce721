/*
 * Writes small ini files, pictures and folder trees into a temporary directory, runs the import
 * methods of TPersonalizzazione on them, and checks the returned text and the tables they fill.
 * Problems in the main file come back as a message, with the empty string for success, while an
 * unreadable colour raises EConvertError. The colour, logo, picture and file-count tests call
 * FillSample first, because those imports fill in brands, products and languages that are already
 * in the tables. Expected strings hold single-byte characters such as \xE8, so they are compared
 * byte for byte.
 */
#include "PersSample.h"

#include "rtl/Exceptions.h"
#include "rtl/Strings.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>

namespace {

using namespace perstest;

// Parent folders are created first because an ofstream does not make them. Binary mode keeps each
// "\n" as written, and the temporary stream closes at the end of its statement, so the file is
// complete before an importer opens it.
void WriteText(const std::string& Path, const std::string& Text) {
    std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary) << Text;
}

// Builds Count ini lines whose keys are the prefix plus two letters, counting in base 26: i = 0
// gives AA, 25 gives AZ, 26 gives BA and 40 gives BO. Keys stay distinct and within A to Z up to a
// Count of 676.
std::string Numbered(const char* Prefix, int Count, const char* Value) {
    std::string Text;
    for (int i = 0; i < Count; ++i) {
        const char Code[3] = {static_cast<char>('A' + i / 26), static_cast<char>('A' + i % 26), 0};
        Text += std::string(Prefix) + Code + "=" + Value + "\n";
    }
    return Text;
}

// A valid start for the cases to append to; it ends with a line break, so a new section heading
// can follow directly. VUOTO is listed as a brand but is given no section of its own.
const char* const Basics = "[Lingue]\nIT=\nGB=\nFR=\n"
                           "[Paesi]\nIT=IT\nGB=GB\nFR=FR, GB\nXX=IT,GB,FR\n"
                           "[Marchi]\nTavrosyn=\nGQZ=\nVUOTO=\n";

struct ImportCase {
    const char* Name;
    std::string Ini;
    std::string Message;
    // GoogleTest finds this by argument-dependent lookup and prints the short case name instead of
    // the raw bytes of the struct.
    friend void PrintTo(const ImportCase& C, std::ostream* Out) { *Out << C.Name; }
};

class ImportRules : public testing::TestWithParam<ImportCase> {};

TEST_P(ImportRules, GiveTheirMessage) {
    kvtest::TempDir Dir;
    const std::string Path = Dir.Path("pers.ini");
    WriteText(Path, GetParam().Ini);
    TPersonalizzazione Pers;
    // The set name has to match the section headings of the cases, as in "[GQZ Set1]"; with
    // another name those sections would not be read and their errors would not appear.
    EXPECT_EQ(Pers.InitMatriciFromIniFile(Path, "Set1"), GetParam().Message);
}

// The limit cases go one past the limit: 41 languages against 40, 51 countries against 50. For one
// country, AA to AJ fill the ten places, AA is then repeated, and AK is the eleventh different
// language. Quoted values show the trimming: "  IT, ITA " is reported as "IT, ITA", its inner
// blank kept. US and DE are both absent from the country table but get different messages, so the
// check for a supported country comes before the table lookup.
INSTANTIATE_TEST_SUITE_P(
    Messages, ImportRules,
    testing::Values(
        ImportCase{"LanguageKeyTooLong", "[Lingue]\nIT=\nITA=\n",
                   "la chiave \"ITA\" della sezione [Lingue] non \xE8 valida"},
        ImportCase{"TooManyLanguages", "[Lingue]\n" + Numbered("", 41, ""),
                   "il numero di lingue \xE8 superiore a 40"},
        ImportCase{"CountryKeyTooShort", "[Lingue]\nIT=\n[Paesi]\nI=IT\n",
                   "la chiave \"I\" della sezione [Paesi] non \xE8 valida"},
        ImportCase{"TooManyCountries", "[Lingue]\nIT=\n[Paesi]\n" + Numbered("", 51, "IT"),
                   "il numero di paesi \xE8 superiore a 50"},
        ImportCase{"CountryLanguageTooLong", "[Lingue]\nIT=\n[Paesi]\nIT=  IT, ITA \n",
                   "il valore \"IT, ITA\" della chiave \"IT\" della sezione [Paesi] non \xE8 valido"},
        ImportCase{"CountryWithoutLanguages", "[Lingue]\nIT=\n[Paesi]\nIT=\n",
                   "il valore \"\" della chiave \"IT\" della sezione [Paesi] non \xE8 valido"},
        ImportCase{"CountryLanguageUnknown", "[Lingue]\nIT=\n[Paesi]\nIT=IT,DE\n",
                   "la lingua DE per il paese IT non \xE8 valida"},
        ImportCase{"TooManyLanguagesPerCountry",
                   "[Lingue]\n" + Numbered("", 11, "") + "[Paesi]\nIT=AA,AB,AC,AD,AE,AF,AG,AH,AI,AJ,AA,AK\n",
                   "il numero di lingue per il paese IT \xE8 superiore a 10"},
        ImportCase{"EmptyApplication", std::string(Basics) + "[Set1 Applicazioni]\n.pdf=lettore\n.doc= \n",
                   "il valore \"\" della chiave \".doc\" della sezione [Set1 Applicazioni] non \xE8 valido"},
        ImportCase{"TooManyApplications",
                   std::string(Basics) + "[Set1 Applicazioni]\n" + Numbered(".", 21, "x"),
                   "il numero di applicazioni \xE8 superiore a 20"},
        ImportCase{"EmptyTitle", std::string(Basics) + "[Tavrosyn Set1]\nTitolo= \nKH-9400=KH\n",
                   "il valore \"\" della chiave \"Titolo\" della sezione [Tavrosyn Set1] non \xE8 valido"},
        ImportCase{
            "ItemWithoutDash", std::string(Basics) + "[GQZ Set1]\nTitolo=G\nKH-9400=KH, t, IT01\n",
            "il valore \"KH, t, IT01\" della chiave \"KH-9400\" della sezione [GQZ Set1] non \xE8 valido"},
        ImportCase{
            "ItemNotANumber", std::string(Basics) + "[GQZ Set1]\nTitolo=G\nKH-9400=KH,,IT-1x\n",
            "il valore \"KH,,IT-1x\" della chiave \"KH-9400\" della sezione [GQZ Set1] non \xE8 valido"},
        ImportCase{"CountryNotSupported", std::string(Basics) + "[GQZ Set1]\nTitolo=G\nKH-9400=KH,,US-01\n",
                   "il paese US non \xE8 supportato"},
        ImportCase{"CountryNotInTheTable", std::string(Basics) + "[GQZ Set1]\nTitolo=G\nKH-9400=KH,,DE-01\n",
                   "il paese DE per il prodotto KH-9400 del marchio GQZ non \xE8 valido"},
        ImportCase{"TooManyEntries", std::string(Basics) + "[GQZ Set1]\nTitolo=G\n" + Numbered("P", 101, "L"),
                   "il numero di prodotti per il marchio GQZ \xE8 superiore a 100"},
        ImportCase{"TooManyBrands",
                   "[Marchi]\n" + Numbered("B", 41, "") +
                       [] {
                           // A brand without a section for the chosen set is not added, so listing
                           // 41 names under [Marchi] would not reach the limit. This gives each
                           // one a section, using the same letters as Numbered("B", 41, "").
                           std::string Sections;
                           for (int i = 0; i < 41; ++i)
                               Sections += "[B" +
                                           std::string{static_cast<char>('A' + i / 26),
                                                       static_cast<char>('A' + i % 26)} +
                                           " Set1]\nTitolo=T\n";
                           return Sections;
                       }(),
                   "il numero di marchi \xE8 superiore a 40"}),
    [](const auto& Info) { return Info.param.Name; });

// One file that covers the normal path and the tolerated oddities: blanks round values, a repeated
// country, an empty entry, an entry with a label alone, and a section of another set that must not
// leak into Set1.
TEST(Importer, BuildsTablesFromTheMainFile) {
    kvtest::TempDir Dir;
    const std::string Path = Dir.Path("pers.ini");
    WriteText(Path, std::string(Basics) +
                        "[Set1 Applicazioni]\n.pdf= lettore \n"
                        "[Set1 ZipPasswords]\nsegreto=\n"
                        "[Tavrosyn Set1]\nTitolo= Tavrosyn Service \n"
                        "KH-9400= KH 9400 , manuali\\&&\\kh.pdf , IT-1, GB-??, IT-07\n"
                        "ZAQ-270=Gas bench,,FR-02\n"
                        "SENZA=\n"
                        "[GQZ Set1]\nTitolo=GQZ\nZAQ-270=GQZ 270,,IT-03,GB-04\nSOLO=Etichetta\n"
                        "[Tavrosyn Set2]\nTitolo=other set\n");
    TPersonalizzazione Pers;
    // The import must succeed before the tables are indexed below, hence ASSERT here and on the
    // counts.
    ASSERT_EQ(Pers.InitMatriciFromIniFile(Path, "Set1"), "");

    ASSERT_EQ(Pers.Paesi.Count(), 4);
    ASSERT_EQ(Pers.Paesi[2].Lingue.Count(), 2);
    // A country holds pointers to languages in the order of its ini value, so "FR, GB" puts GB at
    // index 1.
    EXPECT_EQ(Pers.Paesi[2].Lingue[1]->Codice, "GB");
    ASSERT_EQ(Pers.Marchi.Count(), 2); // VUOTO has no section for this set
    const ClassMarchio& Tavrosyn = Pers.Marchi[0];
    EXPECT_EQ(Tavrosyn.Titolo, "Tavrosyn Service");
    ASSERT_EQ(Tavrosyn.Prodotti.Count(), 2); // an empty value makes no entry
    const ClassProdottoMarchio& Kh = Tavrosyn.Prodotti[0];
    EXPECT_EQ(Kh.Etichetta, "KH 9400");
    // The doubled backslashes are C++ escapes; the stored text is manuali\&&\kh.pdf, with && left
    // unexpanded by the import.
    EXPECT_EQ(Kh.Testo, "manuali\\&&\\kh.pdf");
    ASSERT_EQ(Kh.Paesi.Count(), 2); // the repeated IT is skipped
    // IT comes twice, as IT-1 and IT-07; the first number wins and 07 is dropped.
    EXPECT_EQ(Kh.TestiPaese[0], "01");
    EXPECT_EQ(Kh.TestiPaese[1], "??");
    // A brand's countries are gathered from its entries: IT and GB from KH-9400, then FR from
    // ZAQ-270.
    ASSERT_EQ(Tavrosyn.Paesi.Count(), 3);
    EXPECT_EQ(Tavrosyn.Paesi[2]->Codice, "FR");
    // SOLO has no comma in its value, so the whole value is the label, and the text and country
    // list stay empty.
    const ClassProdottoMarchio& Solo = Pers.Marchi[1].Prodotti[1];
    EXPECT_EQ(Solo.Etichetta, "Etichetta");
    EXPECT_EQ(Solo.Testo, "");
    EXPECT_EQ(Solo.Paesi.Count(), 0);

    // Products are collected across brands without duplicates: KH-9400, ZAQ-270 and SOLO. SENZA
    // has an empty value and does not count.
    ASSERT_EQ(Pers.Prodotti.Count(), 3);
    EXPECT_EQ(Pers.Prodotti[1].Nome, "ZAQ-270");
    ASSERT_EQ(Pers.Prodotti[1].Paesi.Count(), 3); // the union of both brands' entries
    // Order is that of first appearance, not that of the country table: FR from Tavrosyn, then IT
    // and GB from GQZ.
    EXPECT_EQ(Pers.Prodotti[1].Paesi[1]->Codice, "IT");
    EXPECT_EQ(Pers.CD.Applicazioni[0].Applicazione, "lettore");
    // The password is the key of its line, not the value, which is empty here.
    EXPECT_EQ(Pers.CD.Password[0], "segreto");
}

// The capacity passed to the constructor raises the country limit from 50 to 99. The hundredth
// country gives the message, yet the 99 read before it stay in the table, so a failed import does
// not leave the object empty.
TEST(Importer, InstallerBuildTakesMoreCountries) {
    kvtest::TempDir Dir;
    const std::string Path = Dir.Path("pers.ini");
    WriteText(Path, "[Lingue]\nIT=\n[Paesi]\n" + Numbered("", 100, "IT"));
    TPersonalizzazione Installer(CapacitaSetup);
    EXPECT_EQ(Installer.InitMatriciFromIniFile(Path, "S"), "il numero di paesi \xE8 superiore a 99");
    EXPECT_EQ(Installer.Paesi.Count(), 99);
}

TEST(Importer, ListsSetsAndBrands) {
    kvtest::TempDir Dir;
    const std::string Path = Dir.Path("pers.ini");
    WriteText(Path, std::string(Basics) + "[Sets]\nSet1=\nSet2=x\n");
    TPersonalizzazione Pers;
    TStringList List;
    // Both calls fill the same list, and the second result shows that each call replaces the
    // earlier contents. VUOTO is listed here although the main import leaves it out for want of a
    // section.
    EXPECT_EQ(Pers.GetSetsFromIniFile(Path, List), "");
    EXPECT_EQ(List.CommaText(), "Set1,Set2");
    EXPECT_EQ(Pers.GetMarchiFromIniFile(Path, List), "");
    EXPECT_EQ(List.CommaText(), "Tavrosyn,GQZ,VUOTO");
    EXPECT_EQ(Pers.GetSetsFromIniFile(Dir.Path("none.ini"), List),
              "impossibile aprire il file\r\n" + Dir.Path("none.ini"));
    EXPECT_EQ(Pers.InitMatriciFromIniFile(Dir.Path("none.ini"), "Set1"),
              "impossibile aprire il file\r\n" + Dir.Path("none.ini"));
}

TEST(Importer, ColoursLogosAndPictures) {
    kvtest::TempDir Dir;
    TPersonalizzazione Pers;
    FillSample(Pers);
    // The sample already has pictures, so they are removed; otherwise the checks below could pass
    // on leftovers.
    for (ClassProdotto& Prodotto : Pers.Prodotti)
        Prodotto.Immagini = {};
    // Colours may be decimal or 0x hexadecimal. BKGND goes to slot 0 and ALLARMTXT to slot 17;
    // slots without a key get the predefined colour.
    WriteText(Dir.Path("colori/Tavrosyn.ini"), "[COLORS]\nBKGND=255\nALLARMTXT=0x00ABCDEF\n");
    std::filesystem::copy_file(FixturePath("logo.gif"), Dir.Path("Tavrosyn.gif"));
    // The product name "ZQG-5740/Rx" contains a slash, so its picture lies in a subfolder, which
    // copy_file would not create.
    std::filesystem::create_directories(Dir.Path("img/ZQG-5740"));
    std::filesystem::copy_file(FixturePath("product.bmp"), Dir.Path("img/KH-9400.bmp"));
    std::filesystem::copy_file(FixturePath("side.bmp"), Dir.Path("img/ZQG-5740/Rx.bmp"));

    // The result is a report with one line per brand in table order. A missing file is marked NON
    // OK and does not stop the run.
    EXPECT_EQ(Pers.InitColoriMarchiFromIniPath(Dir.Path("colori")),
              Dir.Path("colori/Tavrosyn.ini") + " OK\r\n" + Dir.Path("colori/GQZ.ini") + " NON OK\r\n");
    EXPECT_EQ(Pers.Marchi[0].Colori[0], 255);
    EXPECT_EQ(Pers.Marchi[0].Colori[1], ColoriPredefiniti[1]);
    EXPECT_EQ(Pers.Marchi[0].Colori[17], 0x00ABCDEF);
    // GQZ has no colour file, and its sample colours are replaced by the predefined ones instead
    // of being kept.
    EXPECT_EQ(Pers.Marchi[1].Colori, ColoriPredefiniti);

    Pers.Marchi[0].Logo = nullptr;
    EXPECT_EQ(Pers.InitLoghiMarchiFromGifPath(Dir.Root()),
              Dir.Path("Tavrosyn.gif") + " OK\r\n" + Dir.Path("GQZ.gif") + " NON OK\r\n");
    ASSERT_NE(Pers.Marchi[0].Logo, nullptr);
    EXPECT_EQ(Pers.Marchi[0].Logo->GraphicClass(), "TGIFImage");

    // The second argument is the picture slot to fill. Slot 0 of KH-9400 therefore stays null
    // while slot 1 of the third product is set.
    EXPECT_EQ(Pers.InitImmProdottiFromBmpPath(Dir.Path("img"), 1),
              Dir.Path("img/KH-9400.bmp") + " OK\r\n" + Dir.Path("img/ZAQ-270.bmp") + " NON OK\r\n" +
                  Dir.Path("img/ZQG-5740/Rx.bmp") + " OK\r\n");
    EXPECT_EQ(Pers.Prodotti[0].Immagini[0], nullptr);
    ASSERT_NE(Pers.Prodotti[2].Immagini[1], nullptr);
    EXPECT_EQ(Pers.Prodotti[2].Immagini[1]->Width(), 30);
    // The same folder gives NON OK for each product in slot 2, so acceptance depends on the slot
    // as well as on the file being there.
    EXPECT_EQ(Pers.InitImmProdottiFromBmpPath(Dir.Path("img"), 2),
              Dir.Path("img/KH-9400.bmp") + " NON OK\r\n" + Dir.Path("img/ZAQ-270.bmp") + " NON OK\r\n" +
                  Dir.Path("img/ZQG-5740/Rx.bmp") + " NON OK\r\n");

    // Text that is not a number ends the import with an exception, not with a NON OK line. An
    // empty value is treated the same way and does not fall back to the predefined colour.
    for (const char* Unreadable : {"[COLORS]\nBTNON=blue\n", "[COLORS]\nBTNON=\n"}) {
        WriteText(Dir.Path("colori/GQZ.ini"), Unreadable);
        EXPECT_THROW(Pers.InitColoriMarchiFromIniPath(Dir.Path("colori")), EConvertError) << Unreadable;
    }
}

TEST(Importer, CountsTheFilesOfEachLanguage) {
    kvtest::TempDir Dir;
    for (const char* File : {"top.txt", "IT/a.txt", "IT/sub/b.txt", "GB/c.txt", "common/d.txt",
                             "common/FR/e.txt", "common/it/f.txt", ".hidden"})
        WriteText(Dir.Path("base/") + File, "x");
    TPersonalizzazione Pers;
    // A sample of kind 1 already has 12 files and two paths for the first language; the counts
    // below show that the scan starts afresh instead of adding to them.
    FillSample(Pers, 1);
    Pers.Lingue[2].Codice = "it"; // folder names are upper-cased, codes are not
    const std::string Base = Dir.Path("base");
    // The total is 7 of the 8 files, as .hidden is skipped. It is not the sum of the language
    // counts: shared files such as top.txt count for each language, and common/FR/e.txt for none
    // of the three.
    EXPECT_EQ(Pers.InitSetupLinguaFromPath(Base, nullptr, nullptr), 7);
    EXPECT_EQ(Pers.Lingue[0].NFile, 5); // top, IT/a, IT/sub/b, common/d, common/it/f
    ASSERT_EQ(Pers.Lingue[0].Percorsi.Count(), 2);
    // Directory iteration has no fixed order, so the two paths are compared as a set. IT/sub/ is
    // not listed separately because it lies under IT/.
    EXPECT_THAT((std::vector<AnsiString>{Pers.Lingue[0].Percorsi[0], Pers.Lingue[0].Percorsi[1]}),
                testing::UnorderedElementsAre("IT/", "common/it/"));
    EXPECT_EQ(Pers.Lingue[1].NFile, 3);
    // Just top.txt and common/d.txt: the folder common/it becomes IT and so goes to the first
    // language, not to the code "it".
    EXPECT_EQ(Pers.Lingue[2].NFile, 2);
    EXPECT_EQ(Pers.Lingue[2].Percorsi.Count(), 0);

    // The flag is already set when the scan starts, so it returns zero files.
    bool Cancel = true;
    EXPECT_EQ(Pers.InitSetupLinguaFromPathAndLingua(Base, "", nullptr, &Cancel), 0);
}

TEST(Importer, SetupTablesStopAtTheirCapacity) {
    TPersonalizzazione Pers;
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(Pers.AddSetupZipPack(static_cast<uint32_t>(i), 1));
    // A full table makes the add method return false and stay at 500 entries; there is no
    // exception.
    EXPECT_FALSE(Pers.AddSetupZipPack(1, 1));
    EXPECT_EQ(Pers.Setup.ZipPack.Count(), 500);
    EXPECT_TRUE(Pers.AddGeneralExeFileAgg("a", 1, 2, 3));
    EXPECT_EQ(Pers.GeneralExe.FileAgg[0].UnpackedSize, 3u);
}

} // namespace
