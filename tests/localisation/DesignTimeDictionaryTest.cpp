// Dictionaries on a form being designed: what choosing a storage tells the designer, and the lists a form
// written then embeds from the dictionary's files (an LXD file, or the three text tables).
#include "framework/Forms.h"
#include "framework/Resources.h"
#include "framework/Writer.h"
#include "localisation/LxReader.h"
#include "localisation/LxTextDictionary.h"
#include "localisation/LxdBuilder.h"
#include "rtl/Stream.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using kvtest::MessageBoxRecorder;

// Tests create their dictionaries with this form as owner, so a dictionary that is not deleted by
// hand goes with the form at the end of the test.
class DesignTimeDictionary : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetName("frmDesign");
        Form->SetDesigning(true);
    }

    // The form as the designer saves it.
    std::unique_ptr<TMemoryStream> Saved() {
        auto Stream = std::make_unique<TMemoryStream>();
        // The lists are gathered during this call, so the message boxes and exceptions the tests
        // look for arise here and not when a file name is set.
        WriteComponentToStream(*Stream, Form.get());
        return Stream;
    }
    // Positions a reader of the saved form at one of the dictionary's lists; false when it was not stored.
    static bool FindList(TMemoryStream& Stream, TReader& Reader, const AnsiString& ClassName,
                         const char* List) {
        // Every search starts again at the beginning, so lists can be looked up in any order with
        // the same reader, whatever was read before.
        Stream.SetPosition(0);
        try {
            // The temporary object only moves the reader it was given. The position stays in
            // Reader, so another TLxReader over the same reader can go on from there.
            TLxReader(Reader).FindPropertyData(ClassName, "lxDict", List);
            return true;
        } catch (const EResNotFound&) {
            // Only this exception means that the list is absent; any other passes through and
            // fails the test.
            return false;
        }
    }
    std::string Write(const std::string& Name, const std::string& Bytes) {
        // Binary mode keeps the line ends and the bytes above 127 as given. The unnamed stream
        // closes at the end of this statement, so the file is complete before its path is
        // returned.
        std::ofstream(Dir.Path(Name), std::ios::binary) << Bytes;
        return Dir.Path(Name);
    }

    // Declared before Form and therefore destroyed after it: the files outlive the form and the
    // dictionaries that name them.
    kvtest::TempDir Dir;
    std::unique_ptr<TForm> Form;
};

TEST_F(DesignTimeDictionary, ChoosingAStorageTellsTheDesignerHowTheTextsReachTheProgram) {
    struct Case {
        bool Designing, Loading;
        TLxStorage Storage;
        const char* Start; // of the message, nullptr for none
    };
    // The last two cases repeat the first with one flag changed: the form is not being designed,
    // or the dictionary is still loading. Either is enough to silence the message.
    const Case Cases[] = {
        {true, false, lxsEmbedded, "Each time you edit the dictionary you have to save this form and\n"},
        {true, false, lxsResource, "Each time you edit the dictionary you have to compile the resource file"},
        {true, false, lxsFile, nullptr},
        {false, false, lxsEmbedded, nullptr},
        {true, true, lxsEmbedded, nullptr},
    };
    for (const Case& C : Cases) {
        Form->SetDesigning(C.Designing);
        auto* Dict = new TLxBinaryDictionary(Form.get());
        {
            // Takes any message the preparing change raises and ends with the block, so Boxes
            // below counts only the change under test.
            MessageBoxRecorder Before;
            // Moves to a storage other than the one to be tested: embedded for the file case, file
            // for the others. Otherwise the call under test could be no change at all and prove
            // nothing.
            Dict->SetStorage(C.Storage == lxsFile ? lxsEmbedded : lxsFile); // a change to make
        }
        // Set after the preparing change, so that only the calls under test run in the loading
        // state.
        Dict->SetLoading(C.Loading);
        MessageBoxRecorder Boxes;
        Dict->SetStorage(C.Storage);
        Dict->SetStorage(C.Storage); // no change, no message
        EXPECT_EQ(Dict->Storage(), C.Storage);
        // Stops the test on a wrong count, since the first box is read next.
        ASSERT_EQ(Boxes.Boxes.size(), C.Start != nullptr ? 1u : 0u) << C.Storage;
        if (C.Start != nullptr) {
            EXPECT_TRUE(Boxes.Boxes[0].Text.starts_with(C.Start)) << Boxes.Boxes[0].Text;
        }
        delete Dict;
    }
}

TEST_F(DesignTimeDictionary, SavedFormEmbedsTheLxdFilesListsUnlessTheFileCannotGiveThem) {
    kvtest::LxdFile Lxd;
    Lxd.Unicode = false;
    Lxd.Languages = {{0, 0, "", "", "", "", 1252, 0, "Native", "Native", "", 0},
                     {16, 1, "it", "", "", "", 1252, 0, "Italian", "italiano", "", 0}};
    Lxd.Locales = {kvtest::LxdLocale{}};
    // Both rows have one cell, for Italian, as the native text is the row's own. The second cell
    // is empty, so of two rows written one comes back for language 1.
    Lxd.Rows = {{"Program", "TfrmMain", "cmdProgram", {"Programma"}},
                {"50# off", "Main.cpp", "50# off", {""}}};
    const std::string Plain = Write("plain.lxd", Lxd.Bytes());
    // The second file has the same content and differs only in this flag, so a different outcome
    // can come from nothing else.
    Lxd.Unicode = true;
    const std::string Unicode = Write("unicode.lxd", Lxd.Bytes());

    auto* Dict = new TLxBinaryDictionary(Form.get());
    Dict->SetName("lxDict");
    {
        // Choosing embedded storage on a form being designed raises a message, which is kept out
        // of the counts below.
        MessageBoxRecorder StorageNote;
        Dict->SetStorage(lxsEmbedded);
    }
    struct Case {
        std::string FileName;
        const char* Caption; // of the message, nullptr for none
        bool Stored;
    };
    // A file that cannot be used costs one message and the form is saved without lists. An empty
    // file name is no error: nothing is stored and nothing is said.
    const Case Cases[] = {{Plain, nullptr, true},
                          {Unicode, "Unicode not supported", false},
                          {Dir.Path("missing.lxd"), "File not found", false},
                          {"", nullptr, false}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.FileName);
        Dict->SetFileName(C.FileName);
        // Must exist before the form is saved, because the message appears during the save.
        MessageBoxRecorder Boxes;
        auto Stream = Saved();
        ASSERT_EQ(Boxes.Boxes.size(), C.Caption != nullptr ? 1u : 0u);
        if (C.Caption != nullptr) {
            EXPECT_EQ(Boxes.Boxes[0].Caption, C.Caption);
            EXPECT_EQ(Boxes.Boxes[0].Text,
                      (C.Caption == AnsiString("File not found") ? "Can not find the file name "
                                                                 : "Can not use a Unicode LXD file ") +
                          C.FileName + ". No dictionary data was stored!");
        }
        TReader Reader(*Stream);
        EXPECT_EQ(FindList(*Stream, Reader, "TLxBinaryDictionary", "Languages"), C.Stored);
        if (!C.Stored)
            continue;
        TLxReader Lists(Reader);
        TLxLanguages Languages;
        // Reads from where FindList left the reader, so nothing may move it in between.
        Lists.DoGetLanguageDatas(Languages);
        ASSERT_EQ(Languages.size(), 2u);
        EXPECT_EQ(Languages[1]->NativeName, "italiano");
        // Reading the languages moved the reader on, so each further list has to be found again
        // first.
        ASSERT_TRUE(FindList(*Stream, Reader, "TLxBinaryDictionary", "Translations"));
        TLxTranslations Rows;
        EXPECT_TRUE(Lists.DoLoadTranslation(1, 0, 2, Rows)) << "the file's rows carry contexts";
        ASSERT_EQ(Rows.size(), 1u) << "the row without Italian is dropped";
        EXPECT_EQ(Rows[0]->Translation, "Programma");
        EXPECT_EQ(Rows[0]->ComponentContext, "cmdProgram");
        ASSERT_TRUE(FindList(*Stream, Reader, "TLxBinaryDictionary", "Translations"));
        EXPECT_TRUE(Lists.DoLoadTranslation(0, 1, 2, Rows));
        ASSERT_TRUE(FindList(*Stream, Reader, "TLxBinaryDictionary", "Locales"));
        TLxLocales Locales;
        Lists.DoGetLocaleDatas(Locales);
        ASSERT_EQ(Locales.size(), 1u);
        // The locale was written with the builder's default values; this country name is one of
        // them.
        EXPECT_EQ(Locales[0]->NativeCountry, "Italia");
    }
}

TEST_F(DesignTimeDictionary, SavedFormEmbedsTheTextTablesAsTheyStand) {
    const std::string Languages = Write("lang.txt", "Native\tNative\t0\t\t0\t\t\t\t0\t1252\n"
                                                    "Italian\titaliano\t16\t\t1\t\t\t\t0\t1252\n");
    // In a cell #T stands for a tab, which would otherwise end the cell: "Tab#Tstop" loads as
    // "Tab", a tab and "stop".
    const std::string Translations = Write(
        "trans.txt", "Program\tTfrmMain\tcmdProgram\tProgramma\nTab#Tstop\tMain.cpp\tTab#Tstop\tTab#Tstop\n");
    // Only the two bytes of a UTF-16 little-endian byte order mark, so the refusal can rest on
    // nothing but the mark.
    const std::string Wide = Write("wide.txt", std::string("\xFF\xFE", 2));

    auto* Dict = new TLxTextDictionary(Form.get());
    Dict->SetName("lxDict");
    {
        MessageBoxRecorder StorageNote;
        Dict->SetStorage(lxsEmbedded);
    }
    Dict->SetFileName(Translations);
    EXPECT_THROW(Saved(), Exception) << "a translation file needs its language file";
    // The save is repeated to read the message; the check above has already made sure that it
    // throws.
    try {
        Saved();
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message, "No language file assigned");
    }
    Dict->SetFileName("");
    Dict->SetLanguageFileName(Languages);
    try {
        Saved();
        // Without this the test would pass if the save did not throw.
        ADD_FAILURE();
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message, "No translation file assigned");
    }

    // With both required tables named the save goes through. An unusable locale table is less
    // serious than a missing required one: it gives a message and leaves out its own list only.
    Dict->SetFileName(Translations);
    Dict->SetLocaleFileName(Wide);
    MessageBoxRecorder Boxes;
    auto Stream = Saved();
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Caption, "UTF-16 not supported");
    EXPECT_EQ(Boxes.Boxes[0].Text, "Can not use a UTF-16 file " + Wide + ". No table data was stored!");
    TReader Reader(*Stream);
    EXPECT_FALSE(FindList(*Stream, Reader, "TLxTextDictionary", "Locales"));
    ASSERT_TRUE(FindList(*Stream, Reader, "TLxTextDictionary", "Languages"));
    TLxReader Lists(Reader);
    // Passing over the list gives the number of languages in it, here the two lines of the table.
    EXPECT_EQ(Lists.SkipLanguages(), 2);
    ASSERT_TRUE(FindList(*Stream, Reader, "TLxTextDictionary", "Translations"));
    TLxTranslations Rows;
    EXPECT_TRUE(Lists.DoLoadTranslation(1, 0, 2, Rows));
    ASSERT_EQ(Rows.size(), 2u);
    // The cells are stored as the file holds them: the escape comes back decoded only when loaded.
    EXPECT_EQ(Rows[1]->Native, "Tab\tstop");
    EXPECT_EQ(Rows[0]->Translation, "Programma");
}

} // namespace
