// Setups made with mksetup from generated sources, for the installer's tests at every level: one brand or
// two, per language or not, any number of archive parts, kind 1 (a setup) or another kind.
//
//   setuptest::TSetupFixture Shape;
//   Shape.SeveralBrands = true;
//   Shape.Parts = 5;
//   const setuptest::TMadeSetup Made = setuptest::MakeSetupFixture(Shape, Folder);
//   // Made.File is the Setup, Made.Payload the folder of what its archive carries.
//
// Link the test with kvtest_setup and make it depend on mksetup (add_dependencies).
#pragma once

#include <string>
#include <vector>

namespace setuptest {

struct TSetupFixture {
    int Kind = 1;
    // Tavrosyn alone (IT, GB), or Tavrosyn and GQZ (GQZ in FR and IT, its product under its own label).
    bool SeveralBrands = false;
    // The first brand in Tavrosyn's colours and logo under another id (such as the sibling program's WUSK),
    // and the setup's name, which is also the brand product's.
    std::string Brand = "Tavrosyn";
    std::string SetupName = "Kestrovane";
    bool PerLingua = false;
    // The number of parts of the spanned archive: the payload is sized for it.
    int Parts = 2;
    // The program in front of the appended data; "" for a small stand-in.
    std::string Program;
    // Files put into the payload beside the generated ones (the path inside the payload, the file to copy).
    std::vector<std::pair<std::string, std::string>> Extra;
    // Extra files after the generated one (the stored name, such as "*FONTS\\a.ttf", the file to copy).
    std::vector<std::pair<std::string, std::string>> ExtraFiles;
};

struct TMadeSetup {
    std::string File;
    std::string Payload;
    std::string Sources;
};

// The part size the fixture Setups are split at.
constexpr size_t FixturePartSize = 65536;

// Makes the sources, the payload and the Setup in Folder (which it creates); fails the calling test and
// returns an empty File when mksetup fails.
TMadeSetup MakeSetupFixture(const TSetupFixture& Shape, const std::string& Folder);

// The payload's files (paths relative to it, "/" between folders), sorted.
std::vector<std::string> PayloadFiles(const std::string& Payload);

// Whether a payload file is installed for the language: language folders are the two-letter folders.
bool InstalledForLanguage(const std::string& RelativePath, const std::string& Language);

} // namespace setuptest
