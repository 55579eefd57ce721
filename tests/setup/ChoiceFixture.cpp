/*
 * Prepares a personalisation for the choice window tests by importing a source folder, writing the
 * result to a file and reading that into a second object, which the caller gets. Load also clears
 * the registry record and the remembered brand, so each test starts without choices from an
 * earlier one. WrittenRecord reads the record back and is therefore of use only after the window
 * under test has run.
 */
#include "ChoiceFixture.h"

#include "personalisation/PersSources.h"
#include "personalisation/ProgramSettingsKey.h"
#include "platform/Registry.h"
#include "support/TestFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace choicetest {

namespace {

const char* const RecordKey = "Software\\Prova";

// The fixture's INI with only the chosen brands in [Marchi].
std::string WithBrands(const std::string& Ini, const std::vector<std::string>& Brands) {
    if (Brands.empty())
        return Ini;
    // The section must exist and be followed by another one: the text is joined again from the
    // next "\n[" on, and substr throws std::out_of_range when that is not found.
    const size_t Start = Ini.find("[Marchi]\n");
    const size_t End = Ini.find("\n[", Start);
    std::string Section = "[Marchi]\n";
    for (const std::string& Brand : Brands)
        Section += Brand + "=\n";
    return Ini.substr(0, Start) + Section + Ini.substr(End);
}

} // namespace

std::unique_ptr<TPersonalizzazione> Load(const ChoiceData& Data, const kvtest::TempDir& Work) {
    namespace fs = std::filesystem;
    const std::string Shipped = std::string(KV_SOURCE_DIR) + "/data/personalisation/";
    const std::string Sources = Work.Path("sources");
    fs::create_directories(Sources);
    // Overwriting lets Load run more than once in the same work folder.
    for (const char* Folder : {"colori", "loghi", "prodotti", "prodotti2"})
        fs::copy(Shipped + Folder, Sources + "/" + Folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string Ini =
        kvtest::ReadFile(std::string(KV_SOURCE_DIR) + "/tests/fixtures/setup/choice/personalizzazione.ini");
    kvtest::WriteFile(Sources + "/personalizzazione.ini", WithBrands(Ini, Data.Brands));

    TPersonalizzazione Imported(CapacitaSetup);
    const AnsiString Message = ImportPersonalizzazione(Imported, Sources, Data.Set);
    // EXPECT because gtest's ASSERT macros only compile in functions returning void; a failed
    // import is recorded and Load carries on.
    EXPECT_EQ(Message, "");
    // Set before writing, so that these values pass through the file like the imported ones.
    Imported.Setup.Nome = "KH-9400";
    Imported.Setup.PerLingua = Data.PerLingua;
    Imported.Setup.Registro = {RecordKey, "Marchio", "Paese", "Lingua"};
    if (!Data.Logos)
        for (ClassMarchio& Marchio : Imported.Marchi)
            Marchio.Logo = nullptr;
    const std::string File = Work.Path("setup.per");
    EXPECT_TRUE(Imported.WritePersonalizzazioneToFile(File, rwEverything));

    TRegistry Registry;
    Registry.SetRootKey(HKEY_CURRENT_USER);
    Registry.DeleteKey(RecordKey);
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // Opening with false does not create the key when it is missing; there is then no brand to
    // forget.
    if (Registry.OpenKey(ProgramSettingsKey, false))
        Registry.DeleteValue("Brand");

    // A fresh object holds nothing left over from the import, only what the file brought back.
    auto Pers = std::make_unique<TPersonalizzazione>(CapacitaSetup);
    EXPECT_TRUE(Pers->ReadPersonalizzazioneFromFile(File, rwEverything));
    Pers->Titolo = "Setup " + VersioneTitolo(Pers->Versione);
    return Pers;
}

RegistryRecord WrittenRecord() {
    TRegistry Registry;
    Registry.SetRootKey(HKEY_CURRENT_USER);
    if (!Registry.OpenKeyReadOnly(RecordKey))
        return {};
    return {Registry.ReadString("Marchio"), Registry.ReadString("Paese"), Registry.ReadString("Lingua")};
}

} // namespace choicetest
