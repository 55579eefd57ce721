// Fixture Setups of every shape installed into empty folders: the installed tree, the links, the file type
// and the settings as the installer's data asks for them.
#include "setup/FixtureInstallation.h"

#include "platform/Registry.h"
#include "setup/SetupTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace setuptest;

// What desktop-file-validate says of the file; "" when it accepts it.
std::string Validate(const std::string& Path) {
    const std::string Report = Path + ".report";
    const int Result = std::system(("desktop-file-validate '" + Path + "' > '" + Report + "' 2>&1").c_str());
    const std::string Text = Result == 0 ? "" : ReadFile(Report) + "(exit " + std::to_string(Result) + ")";
    fs::remove(Report);
    return Text;
}

TSetupFixture MatrixShape(bool SeveralBrands, bool PerLingua, int Parts) {
    TSetupFixture Shape;
    Shape.SeveralBrands = SeveralBrands;
    Shape.PerLingua = PerLingua;
    Shape.Parts = Parts;
    return Shape;
}

class Matrix : public FixtureInstallation {};

TEST_F(Matrix, EveryShapeInstallsWhatItsDataAsks) {
    struct Case {
        const char* Name;
        TSetupFixture Shape;
        const char* Brand;
        const char* Country;
        const char* Language;
        const char* Label;
    };
    const Case Cases[] = {
        {"one brand, two parts", MatrixShape(false, false, 2), "Tavrosyn", "IT", "IT", "Kestrovane"},
        {"one brand per language, five parts", MatrixShape(false, true, 5), "Tavrosyn", "GB", "GB",
         "Kestrovane"},
        {"two brands, the second per language", MatrixShape(true, true, 2), "GQZ", "FR", "FR", "GQZ Flash"},
        {"two brands, five parts", MatrixShape(true, false, 5), "Tavrosyn", "IT", "IT", "Kestrovane"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::remove_all(Home());
        fs::remove_all(Folder.Path("made"));
        WriteStoreFile("");
        Prepare(C.Shape, "made", C.Brand, C.Country, C.Language);
        ASSERT_EQ(Pers->Setup.ZipPack.Count(), C.Shape.Parts);
        // What the installer does as soon as the choice is complete.
        Pers->WriteSetupRegistro();
        EXPECT_EQ(Target,
                  GetInstallRoot() + "/" + RemoveSpaces(Pers->GetNomeMarchio()) + "/" + C.Label + "/");
        ASSERT_TRUE(Engine->Install(Target));

        // The payload's files of the language (all without per-language), the empty folder and the extra
        // file.
        std::set<std::string> Expected = {"leggimi.txt"};
        for (const std::string& File : PayloadFiles(Made.Payload))
            if (!C.Shape.PerLingua || InstalledForLanguage(File, C.Language)) {
                Expected.insert(File);
                EXPECT_TRUE(ReadFile(Installed(File)) == ReadFile(Made.Payload + "/" + File)) << File;
            }
        std::set<std::string> Files;
        for (const auto& [Path, Entry] : Snapshot(Installed()))
            if (!Entry.Folder)
                Files.insert(Path);
        EXPECT_EQ(Files, Expected);
        EXPECT_TRUE(fs::is_directory(Installed("Logs")));
        // The program packed executable is installed executable, its data not.
        EXPECT_EQ(::access(Installed("Kestrovane").c_str(), X_OK), 0);
        EXPECT_NE(::access(Installed("full.per").c_str(), X_OK), 0);
        EXPECT_EQ(fs::exists(Installed("FR")), !C.Shape.PerLingua || std::string(C.Language) == "FR");

        // Links on the desktop and in the brand's and product's menu folder, both to the program.
        const std::string Menu = Home("data/applications/" + RemoveSpaces(Pers->GetNomeMarchio()) + "/" +
                                      C.Label + "/Kestrovane.desktop");
        for (const std::string& Link : {Home("Desktop/Kestrovane.desktop"), Menu}) {
            ASSERT_TRUE(fs::exists(Link)) << Link;
            EXPECT_EQ(Validate(Link), "") << Link;
            const std::string Folder = Installed().substr(0, Installed().size() - 1);
            EXPECT_NE(ReadFile(Link).find("\nPath=" + Folder + "\n"), std::string::npos) << Link;
        }
        // The file type: a shared-mime-info package for *.pro, the program its default.
        bool Package = false;
        for (const auto& Entry : fs::directory_iterator(Home("data/mime/packages")))
            Package =
                Package || ReadFile(Entry.path()).find("<glob pattern=\"*.pro\"/>") != std::string::npos;
        EXPECT_TRUE(Package);
        const std::string MimeApps = ReadFile(Home("config/mimeapps.list"));
        EXPECT_NE(MimeApps.find("application/x-kestrovane-pro="), std::string::npos) << MimeApps;
        for (const auto& Entry : fs::recursive_directory_iterator(Home("data/applications")))
            if (Entry.path().extension() == ".desktop") {
                EXPECT_EQ(Validate(Entry.path()), "") << Entry.path();
            }

        // The registry record: the brand always, country and language with per-language.
        TRegistry Registry;
        ASSERT_TRUE(Registry.OpenKey("\\Software\\Tavrosyn\\Kestrovane", false));
        EXPECT_EQ(Registry.ReadString("Marchio"), Pers->GetNomeMarchio());
        EXPECT_EQ(Registry.ReadString("Paese"), C.Shape.PerLingua ? C.Country : "");
        EXPECT_EQ(Registry.ReadString("Lingua"), C.Shape.PerLingua ? C.Language : "");
    }
}

TEST_F(Matrix, AnotherKindCarriesNothingToInstall) {
    TSetupFixture Shape;
    Shape.Kind = 4;
    Prepare(Shape, "made");
    EXPECT_EQ(Pers->Tipo, 4);
    EXPECT_EQ(Pers->Setup.ZipPack.Count(), 0);
    ASSERT_TRUE(Pers->SetMarchio("Tavrosyn"));
    TInstallEngine Engine(*Pers);
    EXPECT_FALSE(Engine.Install(ProposedInstallFolder(*Pers)));
    EXPECT_FALSE(fs::exists(SystemFileName(GetInstallRoot())));
}

} // namespace
