// Files of a CD or downloads folder: paths from templates, local versions, and opening files and archive
// members with the programs the CD section names.
#include "personalisation/Personalizzazione.h"

#include "personalisation/PersSample.h"
#include "platform/ProgramFolder.h"
#include "rtl/FileUtils.h"
#include "rtl/Strings.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "ziparchive/UnZip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using kvtest::ReadFile;
using kvtest::WriteFile;

class CDFiles : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        perstest::FillSample(Pers, 2);
        // Points into Pers, so it is valid only while the sample's list of brands is left in
        // place.
        Tavrosyn = &Pers.Marchi[0];
    }
    // An entry of the first brand offered in the given countries, with their texts.
    ClassProdottoMarchio* AddEntry(const AnsiString& Testo,
                                   std::vector<std::pair<const char*, const char*>> Texts) {
        ClassProdottoMarchio* Entry = Tavrosyn->Prodotti.Add(Pers.NuovoProdottoMarchio());
        // The count already includes the new entry, so successive entries get different names and
        // can be looked up by them.
        Entry->Nome = "Entry" + std::to_string(Tavrosyn->Prodotti.Count());
        Entry->Testo = Testo;
        for (const auto& [Code, Text] : Texts) {
            // Paesi and TestiPaese run in parallel: the text at a position belongs to the country
            // at that position. An unknown code would add a text without a country and shift the
            // ones after it.
            for (int i = 0; i < Pers.Paesi.Count(); ++i)
                if (Pers.Paesi[i].Codice == Code)
                    Entry->Paesi.Add(&Pers.Paesi[i]);
            Entry->TestiPaese.Add(Text);
        }
        return Entry;
    }
    // The order matters: the country is chosen within the brand and the language after the
    // country. A null argument skips its step. A failed ASSERT leaves only this helper, not the
    // test that called it.
    void Select(const char* Country, const char* Language) {
        ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
        if (Country) {
            ASSERT_TRUE(Pers.SetPaese(Country));
        }
        if (Language) {
            ASSERT_TRUE(Pers.SetLingua(Language));
        }
    }
    // A path as the CD's data gives it: relative to the program's own folder.
    std::string FromProgramFolder(const std::string& Path) const {
        return fs::relative(Path, platform::ProgramFolder()).string();
    }
    // A program that writes its arguments, one per line, into Out.
    std::string ArgumentWriter(const std::string& Out) {
        const std::string Path = Dir.Path("viewer");
        // The redirection stands after the loop, so the file is created even when there are no
        // arguments. Quoting "$@" keeps an argument with blanks on one line.
        WriteFile(Path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + Out + "'\n");
        fs::permissions(Path, fs::perms::owner_all);
        return Path;
    }

    kvtest::TempDir Dir;
    TPersonalizzazione Pers;
    ClassMarchio* Tavrosyn = nullptr;
};

TEST_F(CDFiles, TemplatesTakeTheSelectedCountryLanguageAndText) {
    const auto* Manual = AddEntry("Manuals\\&&\\manual_\xA3\xA3.pdf", {{"IT", "01"}, {"GB", "02"}});
    const auto* Firmware = AddEntry("PRO\\??\\file.pro", {{"IT", "V2"}, {"GB", "??"}});
    Select("GB", "GB");
    EXPECT_EQ(Pers.GetCDFile(Manual->Nome), "Manuals\\GB\\manual_GB.pdf");
    EXPECT_EQ(Pers.GetCDFile(Firmware->Nome), "PRO\\??\\file.pro"); // its text is "??": kept
    Select("IT", nullptr);
    // No language is chosen this time, so its placeholder stays in the path instead of becoming
    // empty.
    EXPECT_EQ(Pers.GetCDFile(Manual->Nome), "Manuals\\IT\\manual_\xA3\xA3.pdf");
    EXPECT_EQ(Pers.GetCDFile(Firmware->Nome), "PRO\\V2\\file.pro");
    // Without a country the first country's text fills in, and an entry without countries has none.
    const auto* Nowhere = AddEntry("PRO\\file??.pro", {});
    Pers.PaeseSel = nullptr;
    EXPECT_EQ(Pers.GetCDFile(Firmware->Nome), "PRO\\V2\\file.pro");
    EXPECT_EQ(Pers.GetCDFile(Nowhere->Nome), "PRO\\file.pro");
    // Offered neither in France nor anywhere without a brand.
    ASSERT_TRUE(Pers.SetMarchio("GQZ"));
    ASSERT_TRUE(Pers.SetPaese("FR"));
    EXPECT_EQ(Pers.GetCDFile(Manual->Nome), "");
    EXPECT_EQ(Pers.GetCDFile(), "");
    TPersonalizzazione Empty;
    // Asking by index on an object with no data gives an empty path too.
    EXPECT_EQ(Empty.GetCDFile(0u), "");
}

TEST_F(CDFiles, AllFilesOfAProductOverBrandsAndCountriesKeepTheSelection) {
    const auto* Manual = AddEntry("Manuals\\&&\\manual.pdf", {{"IT", ""}, {"GB", ""}});
    Select("GB", nullptr);
    ASSERT_TRUE(Pers.SetProdotto("ZAQ-270"));
    TStringList List;
    // A path already listed is not listed twice; one in another case is another file.
    List.Add("Manuals\\IT\\manual.pdf");
    List.Add("MANUALS\\GB\\MANUAL.PDF");
    // The search covers the Italian and the British path although GB is selected. The Italian one
    // is already listed, and the British one differs from the listed one in case, so exactly one
    // path is added to the two.
    Pers.GetAllCDFiles(Manual->Nome, List);
    ASSERT_EQ(List.Count(), 3);
    EXPECT_EQ(List.Strings(2), "Manuals\\GB\\manual.pdf");
    // The search has to try other brands and countries, so all three selections are checked for
    // being put back.
    EXPECT_EQ(Pers.MarchioSel, Tavrosyn);
    EXPECT_EQ(Pers.PaeseSel->Codice, "GB");
    EXPECT_EQ(Pers.ProdottoMarchioSel->Nome, "ZAQ-270");
}

TEST_F(CDFiles, LocalVersionOfFirmwareAndPrograms) {
    // A firmware file whose version field reads 05.460, and a program carrying a personalisation 05.470.
    WriteFile(Dir.Path("cd/fw_IT.pro"), std::string(17, '-') + "05.460" + std::string(40, '-'));
    TPersonalizzazione Carried;
    Carried.Tipo = 1;
    Carried.Versione = "05.470";
    WriteFile(Dir.Path("cd/setup.exe"), "program");
    {
        // Opened for reading and writing so that the existing program is kept, with the
        // personalisation added behind it. The block closes the stream before the file is read
        // again.
        TFileStream Out(FromSystemFileName(Dir.Path("cd/setup.exe")), fmOpenReadWrite);
        Out.Seek(0, TSeekOrigin::soEnd);
        Carried.AppendPersonalizzazioneToStream(&Out, rwEverything);
    }
    WriteFile(Dir.Path("cd/readme.txt"), "text");
    const std::string Cd = FromProgramFolder(Dir.Path("cd"));
    const auto* Firmware = AddEntry(Cd + "/fw_\xA3\xA3.pro", {{"IT", ""}});
    const auto* Program = AddEntry(Cd + "/setup.exe", {{"IT", ""}});
    const auto* Text = AddEntry(Cd + "/readme.txt", {{"IT", ""}});
    const auto* Missing = AddEntry(Cd + "/none.pro", {{"IT", ""}});
    Select("IT", "IT");
    EXPECT_EQ(Pers.GetCDFileLocalVer(Firmware->Nome), "5.460");
    EXPECT_EQ(Pers.GetCDFileLocalVer(Program->Nome), "5.470");
    // A file type without a version and a missing file both give an empty text, not an exception.
    EXPECT_EQ(Pers.GetCDFileLocalVer(Text->Nome), "");
    EXPECT_EQ(Pers.GetCDFileLocalVer(Missing->Nome), "");
    // Kind 4 looks in the program's "Downloads" folder instead; kind 5 has no local files.
    Pers.Tipo = 4;
    EXPECT_EQ(Pers.GetCDFileLocalVer(Firmware->Nome), "");
    Pers.Tipo = 5;
    EXPECT_EQ(Pers.GetCDFileLocalVer(Firmware->Nome), "");
}

TEST_F(CDFiles, DocumentsOpenWithTheProgramForTheirExtension) {
    const std::string Out = Dir.Path("args.txt");
    // The sample's own programs are removed, so a document can open only with the script added
    // next. "PDF" also has to match the lower-case extension.
    Pers.CD.Applicazioni.Clear();
    Pers.CD.Applicazioni.Add({"PDF", FromProgramFolder(ArgumentWriter(Out))});
    WriteFile(Dir.Path("manual.pdf"), "%PDF");
    WriteFile(Dir.Path("notes.doc"), "doc");
    struct Case {
        const char* File;
        const char* Parameters;
        bool Opened;
        std::string Arguments;
    };
    // Empty parameters and "0" both mean that the file is the only argument. Other parameters
    // follow the file and are split at the blank. The last two cases fail for different reasons:
    // no program for the extension, and no such file.
    const Case Cases[] = {
        {"manual.pdf", "", true, Dir.Path("manual.pdf") + "\n"},
        {"manual.pdf", "0", true, Dir.Path("manual.pdf") + "\n"},
        {"manual.pdf", "-PIT -LIT", true, Dir.Path("manual.pdf") + "\n-PIT\n-LIT\n"},
        {"notes.doc", "", false, ""},
        {"missing.pdf", "", false, ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.File) + " " + C.Parameters);
        // Otherwise a case that starts nothing would find the output of the case before it.
        fs::remove(Out);
        EXPECT_EQ(Pers.OpenFileWithApplicazioneCD(FromSystemFileName(Dir.Path(C.File)), C.Parameters, true),
                  C.Opened);
        // The output is read straight after the call, so the program must have ended by then.
        EXPECT_EQ(ReadFile(Out), C.Arguments);
    }
}

TEST_F(CDFiles, ArchiveMembersOpenWithTheFirstPasswordThatWorks) {
    const std::string Out = Dir.Path("args.txt");
    Pers.CD.Applicazioni.Clear();
    Pers.CD.Applicazioni.Add({"PDF", FromProgramFolder(ArgumentWriter(Out))});
    Pers.CD.Password.Clear();
    // The wrong password comes first, so the locked archive opens only if a failure leads on to
    // the next one.
    Pers.CD.Password.Add("wrong");
    Pers.CD.Password.Add("segreto");
    WriteFile(Dir.Path("src/manual.pdf"), "%PDF");
    // The shell must have the zip command. The steps are joined with &&, so a result of 0 means
    // that both archives were made.
    const std::string Zip = "cd '" + Dir.Path("src") + "' && zip -q -P segreto ../locked.zip manual.pdf && " +
                            "zip -q ../open.zip manual.pdf";
    ASSERT_EQ(std::system(Zip.c_str()), 0);
    TUnZip UnZip;
    // The open archive needs no password, and the filled password list must not get in its way.
    for (const char* Archive : {"locked.zip", "open.zip"}) {
        SCOPED_TRACE(Archive);
        fs::remove(Out);
        ASSERT_TRUE(Pers.OpenFileWithApplicazioneCD(&UnZip, 0, FromSystemFileName(Dir.Path(Archive)), true));
        const std::string Opened = ReadFile(Out);
        EXPECT_TRUE(Opened.ends_with("/manual.pdf\n")) << Opened;
        // The member's work folder is gone once its program has ended.
        EXPECT_FALSE(fs::exists(Opened.substr(0, Opened.size() - 1)));
        // The unzip object is released from the archive after each call, so it can be used for the
        // next one.
        EXPECT_EQ(UnZip.GetZipName(), "");
    }
    // The archive has one member, at index 0, so index 1 is out of range and is refused.
    EXPECT_FALSE(Pers.OpenFileWithApplicazioneCD(&UnZip, 1, FromSystemFileName(Dir.Path("open.zip")), true));
    // With no password left to try, the locked archive can't be opened, although the same member
    // opened before.
    Pers.CD.Password.Clear();
    EXPECT_FALSE(
        Pers.OpenFileWithApplicazioneCD(&UnZip, 0, FromSystemFileName(Dir.Path("locked.zip")), true));
}

} // namespace
