// Personalisations of the choice window's fixture (tests/fixtures/setup/choice), imported with the shipped
// brand pictures, written as a file and read back as Setup reads its own.
#pragma once

#include "personalisation/Personalizzazione.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace choicetest {

struct ChoiceData {
    std::string Set = "Setup";
    // The brands the data keeps, in this order; all of the fixture's when empty.
    std::vector<std::string> Brands;
    bool PerLingua = false;
    bool Logos = true;
};

// The personalisation, its setup named "KH-9400" with a registry record under Software\Prova, which
// is not written yet; no brand is remembered.
std::unique_ptr<TPersonalizzazione> Load(const ChoiceData& Data, const kvtest::TempDir& Work);

// The values the registry record wrote, "" for those missing.
struct RegistryRecord {
    std::string Marchio, Paese, Lingua;
};
RegistryRecord WrittenRecord();

} // namespace choicetest
