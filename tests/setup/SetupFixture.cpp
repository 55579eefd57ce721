/*
 * Builds a complete setup file for other tests from a TSetupFixture that describes its shape.
 * MakeSetupFixture first writes a folder of personalisation sources and a payload folder, then has
 * mksetup join them with a program into one file. The ini texts, pictures and extra files all take
 * their names from the same shape, so a name changed in one place has to change in the others.
 * PayloadFiles and InstalledForLanguage let a test work out which of the payload's files an
 * installation in a given language should contain.
 */
#include "setup/SetupFixture.h"

#include "setup/SetupTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace setuptest {

namespace fs = std::filesystem;

namespace {

// The fixture sources supply pictures and extra files; colours and logos come from the data the
// program ships with.
const std::string FixtureSources = std::string(KV_SOURCE_DIR) + "/tests/fixtures/setup/sources";
const std::string ShippedSources = std::string(KV_SOURCE_DIR) + "/data/personalisation";

std::string PersonalisationIni(const TSetupFixture& Shape) {
    std::string Ini = "[Sets]\r\nSetup=" + std::to_string(Shape.Kind) +
                      ",AGGIORNAMENTI,05.470\r\n\r\n"
                      "[Lingue]\r\nIT=\r\nGB=\r\nFR=\r\n\r\n"
                      "[Paesi]\r\nIT=IT\r\nGB=GB\r\nFR=FR\r\n\r\n"
                      "[Marchi]\r\n" +
                      Shape.Brand + "=\r\n";
    // The second brand has to appear twice, in the list of brands here and with a section of its
    // own below.
    if (Shape.SeveralBrands)
        Ini += "GQZ=\r\n";
    // The brand's section lists the setup under its name, and SetupIni writes the same name, so
    // the two files agree on what the brand sells.
    Ini += "\r\n[" + Shape.Brand + " Setup]\r\nTitolo=Tavrosyn\r\n" + Shape.SetupName + "=" +
           Shape.SetupName + ",,IT-01,GB-01\r\n";
    if (Shape.SeveralBrands)
        Ini += "\r\n[GQZ Setup]\r\nTitolo=GQZ\r\nKestrovane=GQZ Flash,,FR-01,IT-01\r\n";
    return Ini;
}

// The extra files' records after the first one; their sources lie in extra/ under their own names.
std::string ExtraFileRecords(const TSetupFixture& Shape) {
    std::string Records;
    // Numbering starts at 2 because SetupIni writes FileAgg1 itself: the first extra file becomes
    // FileAgg2, the second FileAgg3.
    for (size_t i = 0; i < Shape.ExtraFiles.size(); ++i)
        Records += "\r\n[FileAgg" + std::to_string(i + 2) + "]\r\nNome=" + Shape.ExtraFiles[i].first +
                   "\r\nFile=extra/" + fs::path(Shape.ExtraFiles[i].second).filename().string() + "\r\n";
    return Records;
}

std::string SetupIni(const TSetupFixture& Shape) {
    return "[Setup]\r\nNome=" + Shape.SetupName +
           "\r\nPerLingua=" + std::string(Shape.PerLingua ? "1" : "0") +
           "\r\n\r\n"
           "[Registro]\r\nChiave=Software\\Tavrosyn\\Kestrovane\r\nValoreMarchio=Marchio\r\n"
           "ValorePaese=Paese\r\nValoreLingua=Lingua\r\n\r\n"
           "[Collegamento1]\r\nNome=Kestrovane\r\nEstensione=pro\r\nDesktop=1\r\nProgrammi=1\r\n\r\n"
           "[FileAgg1]\r\nNome=*DIRECTORY DI INSTALLAZIONE\\leggimi.txt\r\nFile=extra/leggimi.txt\r\n" +
           ExtraFileRecords(Shape);
}

void MakeSources(const TSetupFixture& Shape, const std::string& Sources) {
    fs::create_directories(Sources);
    // The recursive copy creates each folder but not its parent, which is why Sources is created
    // first. In the picture loop below, skip_existing matters when the setup is called Kestrovane,
    // as the source and the target then have the same name.
    for (const char* Folder : {"prodotti", "prodotti2", "extra"})
        fs::copy(FixtureSources + "/" + Folder, Sources + "/" + Folder, fs::copy_options::recursive);
    // The product's pictures under the setup's name.
    for (const char* Folder : {"prodotti", "prodotti2"})
        fs::copy_file(FixtureSources + "/" + Folder + "/Kestrovane.bmp",
                      Sources + "/" + Folder + "/" + Shape.SetupName + ".bmp",
                      fs::copy_options::skip_existing);
    // Only the file name is kept, so the extra files need different names even when they come from
    // different folders: copy_file throws if the target exists.
    for (const auto& [Stored, File] : Shape.ExtraFiles)
        fs::copy_file(File, Sources + "/extra/" + fs::path(File).filename().string());
    // Pairs each brand with the shipped brand whose colours and logo it borrows. Whatever
    // Shape.Brand is called, it gets those of Tavrosyn.
    std::vector<std::pair<std::string, std::string>> Brands = {{Shape.Brand, "Tavrosyn"}};
    if (Shape.SeveralBrands)
        Brands.emplace_back("GQZ", "GQZ");
    for (const auto& [Brand, Shipped] : Brands) {
        WriteFile(Sources + "/colori/" + Brand + ".ini",
                  ReadFile(ShippedSources + "/colori/" + Shipped + ".ini"));
        WriteFile(Sources + "/loghi/" + Brand + ".gif",
                  ReadFile(ShippedSources + "/loghi/" + Shipped + ".gif"));
    }
    WriteFile(Sources + "/personalizzazione.ini", PersonalisationIni(Shape));
    WriteFile(Sources + "/setup.ini", SetupIni(Shape));
}

// A program that no compressor shrinks, sized so that the archive comes out in the parts asked for, and
// small files in language folders, neutral folders and an empty folder.
void MakePayload(const TSetupFixture& Shape, const std::string& Payload) {
    // Full parts for all but the last, then 8192 bytes that spill into it: three parts give 2 *
    // FixturePartSize + 8192. A count below 1 is treated as 1, which also keeps the unsigned
    // subtraction from wrapping.
    const size_t ProgramSize = (size_t(std::max(Shape.Parts, 1)) - 1) * FixturePartSize + 8192;
    WriteFile(Payload + "/Kestrovane", "#!/bin/sh\n" + RandomBytes(ProgramSize, 11));
    // Adds the owner's execute bit and keeps the permissions the file already has.
    fs::permissions(Payload + "/Kestrovane", fs::perms::owner_exec, fs::perm_options::add);
    WriteFile(Payload + "/full.per", std::string(3000, 'p'));
    WriteFile(Payload + "/IT/leggimi.txt", "leggimi");
    WriteFile(Payload + "/GB/readme.txt", "readme");
    WriteFile(Payload + "/FR/lisezmoi.txt", "lisezmoi");
    WriteFile(Payload + "/Docs/manual.txt", "manual");
    WriteFile(Payload + "/Docs/IT/guida.txt", "guida");
    // PayloadFiles lists regular files only, so this folder does not appear there.
    fs::create_directories(Payload + "/Logs");
    for (const auto& [Inside, File] : Shape.Extra)
        WriteFile(Payload + "/" + Inside, ReadFile(File));
}

} // namespace

TMadeSetup MakeSetupFixture(const TSetupFixture& Shape, const std::string& Folder) {
    TMadeSetup Made{Folder + "/Setup", Folder + "/payload", Folder + "/sources"};
    MakeSources(Shape, Made.Sources);
    MakePayload(Shape, Made.Payload);
    std::string Program = Shape.Program;
    // Without a program of its own the shape gets a short text, enough for mksetup to build on but
    // not something to run.
    if (Program.empty()) {
        Program = Folder + "/program";
        WriteFile(Program, "program image");
    }
    // mksetup takes the size in k, so FixturePartSize has to be a multiple of 1024; a remainder
    // would be dropped and the parts would no longer match MakePayload's sum.
    const std::string Split = std::to_string(FixturePartSize / 1024) + "k";
    EXPECT_EQ(MakeSetup(Program, Made.Payload, Split, Made.Sources, Made.File), 0);
    // An empty File tells the caller that no setup was made, since the EXPECT above does not stop
    // the test.
    if (!fs::exists(Made.File))
        Made.File.clear();
    return Made;
}

std::vector<std::string> PayloadFiles(const std::string& Payload) {
    std::vector<std::string> Files;
    for (const auto& Entry : fs::recursive_directory_iterator(Payload))
        if (Entry.is_regular_file())
            Files.push_back(fs::relative(Entry.path(), Payload).string());
    // Directory iteration has no fixed order, so the list is sorted to make it comparable.
    std::sort(Files.begin(), Files.end());
    return Files;
}

// Language is expected as two capital letters. "Docs/IT/guida.txt" is installed for "IT" and not
// for "GB"; "Docs/manual.txt" has no language folder and is installed for both.
bool InstalledForLanguage(const std::string& RelativePath, const std::string& Language) {
    // Only folders count, so a file whose own name has two letters is not taken for a language.
    const fs::path Folder = fs::path(RelativePath).parent_path();
    for (const fs::path& Component : Folder) {
        std::string Name = Component.string();
        if (Name.size() != 2)
            continue;
        // The unsigned char parameter matters: toupper is undefined for negative values other than
        // EOF.
        std::transform(Name.begin(), Name.end(), Name.begin(),
                       [](unsigned char C) { return std::toupper(C); });
        // The first folder with a two-letter name decides, and deeper ones are not looked at.
        return Name == Language;
    }
    return true;
}

} // namespace setuptest
