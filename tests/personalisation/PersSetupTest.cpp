// The Setup section carried out in a private home and settings store: extra files into their folders,
// shortcuts, the file type and the registry record.
#include "personalisation/Personalizzazione.h"

#include "framework/StdCtrls.h"
#include "personalisation/PersSample.h"
#include "platform/Registry.h"
#include "platform/SettingsStoreFixture.h"
#include "rtl/FileUtils.h"
#include "support/GuiHarness.h"
#include "support/TestFiles.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/ShellUtils.h"
#include "ziparchive/UnZip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kvtest::ReadFile;

// An installer file whose extra files are small archives behind some leading bytes, each holding one
// member named like the file it installs.
class SetupSection : public kvtest::SettingsStoreFixture {
protected:
    // The sample's extra files, links and registry record are emptied, so a test sees just the
    // records it adds itself. Pers.Sorgente becomes a real file of 13 bytes, "program image", and
    // archives are appended behind it, so the first one starts at offset 13.
    SetupSection() {
        kvtest::EnsureApplication();
        perstest::FillSample(Pers, 1);
        Pers.Setup.FileAgg.Clear();
        Pers.Setup.Collegamenti.Clear();
        Pers.Setup.Registro = {};
        Pers.Setup.PerLingua = false;
        Pers.Sorgente = Folder.Path("setup.bin");
        std::ofstream(Pers.Sorgente, std::ios::binary) << "program image";
        // LabelsShowTheFolderAndTheName unpacks one record twice onto the same target, so an
        // existing file has to be replaced.
        UnZip.SetOverwriteMode(TUZOverwriteMode::Always);
        Install = FromSystemFileName(GetInstallRoot() + "/Tavrosyn/KH 9400 Plus/");
    }

    // Appends an archive with one member and records it as an extra file.
    void AddFileAgg(const std::string& Stored, const std::string& Member, const std::string& Content) {
        const std::string Work = Folder.Path("zipwork");
        // zip adds to an archive that already exists, so a leftover a.zip would carry the previous
        // member into this one.
        fs::remove_all(Work);
        fs::create_directories(Work);
        std::ofstream(Work + "/" + Member, std::ios::binary) << Content;
        const std::string Command = "cd '" + Work + "' && zip -q a.zip '" + Member + "'";
        // A fatal assertion leaves just this helper, not the calling test: when zip fails, no
        // record is added and the caller goes on.
        ASSERT_EQ(std::system(Command.c_str()), 0);
        const std::string Archive = ReadFile(Work + "/a.zip");
        // Taken before the append, the file's size is where the archive will begin: with 13 bytes
        // in front, an archive of 200 bytes gets offset 13 and the next one 213. The temporary
        // streams close at the end of their statements, so earlier appends are already counted.
        const auto Offset = static_cast<uint32_t>(fs::file_size(Pers.Sorgente));
        std::ofstream(Pers.Sorgente, std::ios::binary | std::ios::app) << Archive;
        Pers.Setup.FileAgg.Add({Stored, Offset, uint32_t(Archive.size()), uint32_t(Content.size())});
    }

    std::string InHome(const std::string& Name) const { return Folder.Path("home/" + Name); }
    std::string InstallRoot() const { return SystemFileName(GetInstallRoot()); }

    // Declared ahead of the other members, so the private home is in place before Pers is built
    // and before the constructor body asks for GetInstallRoot().
    kvtest::PrivateHome Home{Folder.Root()};
    TPersonalizzazione Pers;
    TUnZip UnZip;
    AnsiString Install;
};

TEST_F(SetupSection, ExtraFilesGoWhereTheirPrefixSays) {
    struct Case {
        std::string Stored;
        std::string Member;
        std::string Expected; // below the home; "" when the file is refused
    };
    // The character after a prefix is dropped whatever it is, hence the x in the first case, and a
    // prefix may be in lower case (*system). A path without a prefix lands below the install root,
    // not in the Install folder. Refused are an unknown prefix, a prefix with no name behind it
    // and a path that climbs with "..".
    const Case Cases[] = {
        {"*WINDOWSxabc.dll", "abc.dll", "data/kestrovane/windows/abc.dll"},
        {"*system\\sys.ini", "sys.ini", "data/kestrovane/system/sys.ini"},
        {"*DIRECTORY DI INSTALLAZIONE\\doc\\a.txt", "a.txt",
         "data/kestrovane/Tavrosyn/KH 9400 Plus/doc/a.txt"},
        {"Tools\\x.exe", "x.exe", "data/kestrovane/Tools/x.exe"},
        {"*PROGRAMS\\x.exe", "x.exe", ""},
        {"*WINDOWS", "w.dll", ""},
        {"..\\..\\..\\evil.txt", "evil.txt", ""},
        {"*WINDOWS\\..\\..\\evil.txt", "evil.txt", ""},
    };
    for (const Case& C : Cases)
        AddFileAgg(C.Stored, C.Member, "content of " + C.Stored);
    // The fixture emptied FileAgg and the loop above filled it in the order of Cases, so i names
    // the same record in both.
    for (unsigned i = 0; i < std::size(Cases); ++i) {
        const Case& C = Cases[i];
        SCOPED_TRACE(C.Stored);
        const bool Done =
            Pers.UnpackSetupFileAgg(&UnZip, i, GetTempFolder(), Install, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(Done, !C.Expected.empty());
        if (Done) {
            EXPECT_EQ(ReadFile(InHome(C.Expected)), "content of " + C.Stored);
        }
    }
    // Seen from home/data/kestrovane, three steps up lead out of the home to the test folder
    // itself, which is where this file would have appeared.
    EXPECT_FALSE(fs::exists(Folder.Path("evil.txt")));
    EXPECT_FALSE(fs::exists(InHome("evil.txt")));
    // There are eight records, 0 to 7; index 8 has to be refused and not read past the end of the
    // list.
    EXPECT_FALSE(Pers.UnpackSetupFileAgg(&UnZip, std::size(Cases), GetTempFolder(), Install, nullptr, nullptr,
                                         nullptr, nullptr));
    // No work folder stays behind.
    for (const auto& Entry : fs::directory_iterator(Folder.Path("tmp")))
        EXPECT_FALSE(Entry.path().filename().string().starts_with("PersTemp")) << Entry.path();
}

TEST_F(SetupSection, FontIsInstalledAndItsTemporaryCopyDeleted) {
    AddFileAgg("*fonts\\arial.ttf", "arial.ttf", "font bytes");
    ASSERT_TRUE(
        Pers.UnpackSetupFileAgg(&UnZip, 0, GetTempFolder(), Install, nullptr, nullptr, nullptr, nullptr));
    // Fonts go to the user's font folder, data/fonts, outside the data/kestrovane tree that takes
    // the other extra files. The copy unpacked into the temporary folder on the way has to be gone
    // afterwards.
    EXPECT_EQ(ReadFile(InHome("data/fonts/arial.ttf")), "font bytes");
    EXPECT_FALSE(fs::exists(Folder.Path("tmp/arial.ttf")));
}

TEST_F(SetupSection, LabelsShowTheFolderAndTheName) {
    AddFileAgg("*WINDOWS\\abc.dll", "abc.dll", "x");
    TLabel FolderLabel(nullptr), FileLabel(nullptr);
    // The same label passed for both purposes shows folder and name joined. The second call passes
    // two different labels, and each then gets its own part. The folder text already ends in its
    // separator.
    ASSERT_TRUE(Pers.UnpackSetupFileAgg(&UnZip, 0, GetTempFolder(), Install, &FolderLabel, &FolderLabel,
                                        nullptr, nullptr));
    EXPECT_EQ(FolderLabel.Caption(), GetWindowsFolder() + "abc.dll");
    ASSERT_TRUE(Pers.UnpackSetupFileAgg(&UnZip, 0, GetTempFolder(), Install, &FolderLabel, &FileLabel,
                                        nullptr, nullptr));
    EXPECT_EQ(FolderLabel.Caption(), GetWindowsFolder());
    EXPECT_EQ(FileLabel.Caption(), "abc.dll");
}

TEST_F(SetupSection, ArchivePartsAreCopiedByIndex) {
    Pers.Setup.ZipPack.Clear();
    // Offset 2 and size 7 in "program image" skip "pr" and take "ogram i". Only record 0 exists,
    // so index 1 is refused further down. The test does not create the parts folder itself.
    Pers.Setup.ZipPack.Add({2, 7});
    ASSERT_TRUE(Pers.UnpackSetupZipPack(0, FromSystemFileName(Folder.Path("parts/p.tmp")), nullptr, nullptr));
    EXPECT_EQ(ReadFile(Folder.Path("parts/p.tmp")), "ogram i");
    EXPECT_FALSE(
        Pers.UnpackSetupZipPack(1, FromSystemFileName(Folder.Path("parts/q.tmp")), nullptr, nullptr));
}

TEST_F(SetupSection, MainProgramRecordMakesLinksAndTheFileType) {
    // The brand is selected before Setup.Nome changes, because selecting it depends on the Setup's
    // name being one of the brand's entries.
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    // The program's file is "kestrovane"; every entry of it reads as the Setup's name, the hidden one
    // that opens its file type and the log-in one too.
    Pers.Setup.Nome = "Kestrovane";
    // Three flags are set, and three visible places are checked below: desktop, menu and log-in.
    // The extension "pro" adds the file type entry. The second record names a file that is not
    // there and must give no link.
    Pers.Setup.Collegamenti.Add({"kestrovane", "pro", true, true, true, false, false});
    Pers.Setup.Collegamenti.Add({"Missing", "", true, true, false, false, false});
    fs::create_directories(SystemFileName(Install));
    std::ofstream(SystemFileName(Install + "kestrovane")) << "#!/bin/sh\n";
    fs::permissions(SystemFileName(Install + "kestrovane"), fs::perms::owner_all);
    const std::string StoreBefore = ReadStoreFile();

    // The folder is passed without its closing slash here, while the sibling's link test passes it
    // with one; both forms have to work.
    Pers.CreaSetupCollegamenti(Install.substr(0, Install.size() - 1));
    const std::string Menu = InHome("data/applications/" + Pers.GetNomeMarchio() + "/KH 9400 Plus/");
    const std::string MimeApps = ReadFile(InHome("config/mimeapps.list"));
    const auto Default = MimeApps.find("\napplication/x-kestrovane-pro=");
    ASSERT_NE(Default, std::string::npos) << MimeApps;
    // The searched text is 30 characters long, counting the leading line break and the equals
    // sign, so Id is the first character of the entry's file name, which runs to the end of the
    // line.
    const auto Id = Default + 30;
    const std::string FileTypeEntry =
        InHome("data/applications/" + MimeApps.substr(Id, MimeApps.find('\n', Id) - Id));
    for (const std::string& Entry :
         {InHome("Desktop/Kestrovane.desktop"), Menu + "Kestrovane.desktop", FileTypeEntry,
          SystemFileName(RunAtStartupEntry(Install + "kestrovane"))}) {
        SCOPED_TRACE(Entry);
        ASSERT_TRUE(fs::exists(Entry));
        EXPECT_NE(ReadFile(Entry).find("\nName=Kestrovane\n"), std::string::npos) << ReadFile(Entry);
    }
    EXPECT_NE(ReadFile(FileTypeEntry).find("\nNoDisplay=true\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(InHome("Desktop/Missing.desktop")));
    // Links and the file type are made of files in the home only; the settings store must come out
    // unchanged.
    EXPECT_EQ(ReadStoreFile(), StoreBefore);
}

TEST_F(SetupSection, SiblingSetupNamesItsLinksForGermanyOnly) {
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    Pers.Setup.Nome = "vuxlema-910";
    AddFileAgg("*WINDOWS\\tool.exe", "tool.exe", "x");
    AddFileAgg("*FONTS\\f.ttf", "f.ttf", "x");
    // The link's target has to exist first, as a record whose file is missing makes no link.
    ASSERT_TRUE(
        Pers.UnpackSetupFileAgg(&UnZip, 0, GetTempFolder(), Install, nullptr, nullptr, nullptr, nullptr));
    Pers.Setup.Collegamenti.Add({"*WINDOWS\\tool.exe", "", true, false, false, false, true});
    Pers.Setup.Collegamenti.Add({"*FONTS\\f.ttf", "", true, false, false, false, true});
    ClassPaese German = Pers.NuovoPaese();
    // The country code is compared exactly: "DE" gives the link the name "AU Tavrosyn", while "de"
    // leaves it named after its file, "tool".
    for (const char* Code : {"de", "DE"}) {
        German.Codice = Code;
        Pers.PaeseSel = &German;
        // Without this, the link from the "de" pass would still be there in the "DE" pass and
        // spoil both the name check and the count of one.
        fs::remove_all(InHome("Desktop"));
        Pers.CreaSetupCollegamenti(Install);
        const bool Named = std::string(Code) == "DE";
        EXPECT_EQ(fs::exists(InHome("Desktop/AU Tavrosyn.desktop")), Named) << Code;
        EXPECT_EQ(fs::exists(InHome("Desktop/tool.desktop")), !Named) << Code;
        // The font record makes nothing.
        EXPECT_EQ(std::distance(fs::directory_iterator(InHome("Desktop")), {}), 1);
    }
    // German is local to the test body, but Pers lives on until the fixture is destroyed, so the
    // pointer must not outlast it.
    Pers.PaeseSel = nullptr;
}

TEST_F(SetupSection, RegistryRecordWritesTheNamedValues) {
    struct Case {
        const char* Name;
        bool PerLingua;
        std::vector<std::pair<const char*, const char*>> Expected;
    };
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    ASSERT_TRUE(Pers.SetPaese("IT"));
    ASSERT_TRUE(Pers.SetLingua("IT"));
    const AnsiString Brand = Pers.GetNomeMarchio();
    // The pointers from Brand.c_str() stay valid because Brand outlives the table and is not
    // changed.
    const Case Cases[] = {
        {"brand only without languages", false, {{"Marchio", Brand.c_str()}}},
        {"all three", true, {{"Marchio", Brand.c_str()}, {"Paese", "IT"}, {"Lingua", "IT"}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // An empty store for each case, so that the count of values below cannot include those of
        // the case before.
        WriteStoreFile("");
        Pers.Setup.PerLingua = C.PerLingua;
        // The key comes first, then the names under which brand, country and language are stored.
        // Without PerLingua just the brand is written.
        Pers.Setup.Registro = {"Software\\Tavrosyn\\Officina", "Marchio", "Paese", "Lingua"};
        Pers.WriteSetupRegistro();
        TRegistry Registry;
        ASSERT_TRUE(Registry.OpenKey("\\Software\\Tavrosyn\\Officina", false));
        TStringList Names;
        Registry.GetValueNames(&Names);
        EXPECT_EQ(Names.Count(), int(C.Expected.size()));
        for (const auto& [Name, Value] : C.Expected)
            EXPECT_EQ(Registry.ReadString(Name), Value) << Name;
    }
    // An empty key writes nothing.
    WriteStoreFile("");
    // PerLingua is still true from the last case, so the empty key alone has to hold back the
    // three values.
    Pers.Setup.Registro = {"", "Marchio", "Paese", "Lingua"};
    Pers.WriteSetupRegistro();
    EXPECT_EQ(ReadStoreFile().find("Marchio"), std::string::npos);
}

TEST_F(SetupSection, SiblingSetupWritesItsLineUnderTheRootItsSetupKeyPicks) {
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    Pers.Setup.Nome = "VUXLEMA-910";
    for (const bool UserKey : {false, true}) {
        SCOPED_TRACE(UserKey);
        // The Setup key of the sibling, present under the user root even without values, moves the
        // line there. With an empty store it goes under the machine root. Registro is empty in
        // this test, so it is the Setup's name that leads to the line.
        WriteStoreFile(UserKey ? "Windows Registry Editor Version "
                                 "5.00\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Tavrosyn\\Setup\\vuxlEMA910]\n"
                               : "");
        Pers.WriteSetupRegistro();
        TRegistry Registry;
        Registry.SetRootKey(UserKey ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(Registry.OpenKey("\\SOFTWARE\\Tavrosyn\\vuxlEMA910\\Comuni", false));
        EXPECT_EQ(Registry.ReadString("Linea"), "DEFAULT");
    }
}

// The sibling program's settings are its own: a first installation, of any brand, gives it only the line,
// and an earlier installation keeps what it holds.
TEST_F(SetupSection, SiblingSetupWritesNothingButTheLineIntoTheSiblingsSettings) {
    const std::string Earlier = "Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tavrosyn\\vuxlEMA910\\Comuni]\n"
                                "\"PortaVuxlema\"=\"COM7\"\n";
    const struct {
        const char* Name;
        std::string Store;
        std::vector<std::pair<const char*, const char*>> Expected;
    } Cases[] = {
        {"first installation", "", {{"Linea", "DEFAULT"}}},
        {"earlier installation", Earlier, {{"PortaVuxlema", "COM7"}, {"Linea", "DEFAULT"}}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        WriteStoreFile(C.Store);
        Pers.Marchi[0].Id = "DARVEK";
        // The previous pass left the sibling's name here, with which the brand could not be
        // selected, so it is set anew each time before SetMarchio.
        Pers.Setup.Nome = "ZAQ-270"; // an entry of the brand, so that it can be selected
        ASSERT_TRUE(Pers.SetMarchio("DARVEK"));
        Pers.Setup.Nome = "VUXLEMA-910";
        Pers.WriteSetupRegistro();
        TRegistry Registry;
        Registry.SetRootKey(HKEY_LOCAL_MACHINE);
        EXPECT_FALSE(Registry.KeyExists("\\SOFTWARE\\Tavrosyn\\vuxlEMA910\\Osc"));
        EXPECT_FALSE(Registry.KeyExists("\\SOFTWARE\\Tavrosyn\\vuxlEMA910\\VAMK"));
        ASSERT_TRUE(Registry.OpenKey("\\SOFTWARE\\Tavrosyn\\vuxlEMA910\\Comuni", false));
        TStringList Names;
        Registry.GetValueNames(&Names);
        // The count catches additional values; the loop after it catches lost or overwritten ones,
        // such as the port of the earlier installation.
        EXPECT_EQ(Names.Count(), int(C.Expected.size()));
        for (const auto& [Name, Value] : C.Expected)
            EXPECT_EQ(Registry.ReadString(Name), Value) << Name;
    }
}

} // namespace
