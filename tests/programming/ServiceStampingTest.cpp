// A tester's firmware with service-data markers programmed through the real main window: the password, the
// device data tool preset to the tester, the stamped image in the simulated tester's flash; and the runs that
// end before anything is sent.
#include "programming/ProgrammingRunFixture.h"

#include "framework/StdCtrls.h"
#include "sim/BootRecordModel.h"
#include "support/TempDir.h"
#include "tools/Password.h"

#include <gtest/gtest.h>

namespace kvtest {
namespace {

// The same bytes go into the kernel file and into the simulated tester's configuration, so both
// sides agree on the kernel.
const Bytes Kernel = SeededBytes(64, 41);
constexpr std::size_t FieldAt = 1000;
constexpr std::size_t AddressAt = 3000;
// The field is 23 bytes long: separators at 0, 13 and 22, the serial number at 1 to 12 and the
// date at 14 to 21. The literal is split because the D of "DataSca" is a hexadecimal digit and
// would be read as part of the escape before it.
const std::string DataField = "\x17NumSer######\x17"
                              "DataSca#\x17";

// Overwrites in place and never grows the data, so the text must fit behind At. The string's
// length counts, so zero bytes inside it are written too.
void Put(Bytes& Data, std::size_t At, const std::string& Text) {
    std::copy(Text.begin(), Text.end(), Data.begin() + std::ptrdiff_t(At));
}

// Section 0 of a tester's firmware: the variant texts and the data field at FieldAt, the address field at
// AddressAt.
Bytes TesterSection(const std::string& Text1, const std::string& Text2, bool WithAddress = true) {
    Bytes Data = SeededBytes(5000, 17);
    // The filler could contain the separator value by chance and so offer the search a false
    // marker. After this line the only separators are those placed on purpose.
    std::replace(Data.begin(), Data.end(), std::uint8_t(0x17), std::uint8_t(0x18));
    const std::string Variant = "\x17" + Text1 + "\x17" + Text2 + "\x17";
    // The texts end directly before the data field. For "KESTRO" and "WKZ 380" the block takes 1 +
    // 6 + 1 + 7 + 1 = 16 bytes, at 984 to 999.
    Put(Data, FieldAt - Variant.size(), Variant);
    Put(Data, FieldAt, DataField);
    if (WithAddress)
        Put(Data, AddressAt, "Add_VAVI##");
    return Data;
}

class Stamping : public ProgrammingRunTest {
protected:
    void SetUp() override {
        ProgrammingRunTest::SetUp();
        PutKernel("ZELBK380.dll", Kernel);
        NewTester();
        Main->Show();
    }
    // A tester that has received nothing yet.
    void NewTester() {
        // Called again for each table row, so that flash left by an earlier row cannot satisfy a
        // check. Tester then points to the new model, and the record size of 32 sets the padding
        // expected in the flash.
        kvsim::BootRecordConfig Config;
        Config.RecordSize = 32;
        Config.Kernel = Kernel;
        Tester = &Serve(std::make_unique<kvsim::BootRecordModel>(Config));
    }
    // The default version is one that gets stamped; "01.101" is programmed as it is. Each call
    // overwrites the same file.
    void Load(const Bytes& Section, const std::string& Version = "01.102", char Type = 'B') {
        WriteFile(Folder.Path("wkz.pro"), FirmwareBytes({{"WKZ-380", Section, Version, Type}}));
        Main->LoadProFile(Folder.Path("wkz.pro"));
        ASSERT_TRUE(Main->cmdProgramAbort->Enabled());
    }
    static void GivePassword(TCustomForm* Form) {
        // The form itself supplies the password it expects, so the test need not repeat how it is
        // built. The cast relies on this handler being registered for "TfrmPassword" alone.
        TypeText(Form, "edtPassword", static_cast<TfrmPassword*>(Form)->BuildExpectedPassword());
        Click(Form, "cmdOk");
    }
    // Runs Program with the modal windows answered; the messages the run showed.
    std::vector<AnsiString> Program(const std::function<void(TfrmTool*)>& AnswerTool,
                                    int ExpectedMessages = 1, bool Instructions = true) {
        // The answers must exist before the click, since the modal windows open while the click is
        // still being handled. They stay registered until this function returns.
        ModalAnswer Password("TfrmPassword", GivePassword);
        ModalAnswer ToolAnswer("TfrmTool",
                               [&](TCustomForm* Form) { AnswerTool(static_cast<TfrmTool*>(Form)); });
        std::unique_ptr<ModalAnswer> PopUp;
        // Runs that end before programming pass false here, as they are not expected to reach the
        // instructions window.
        if (Instructions)
            PopUp = std::make_unique<ModalAnswer>("TPopUp1", [](TCustomForm* Form) { Click(Form, "OK1"); });
        return Messages([&] { Click(Main, "cmdProgramAbort"); }, ExpectedMessages);
    }

    TempDir Folder;
    kvsim::BootRecordModel* Tester = nullptr;
};

TEST_F(Stamping, TheTestersFlashHoldsTheStampedImage) {
    const struct {
        const char* Text1;
        const char* Serial;
        const char* StampedSerial;
        bool EightCharacters;
        char SectionType; // the image starts after the section's own header
    } Cases[] = {
        {"KESTRO", "050614123456", "050614123456", false, 'B'},
        // The variant is recognised in any case; its four last serial characters are always "####".
        {"kelmorsin", "AB123456", "AB123456####", true, 'A'},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text1);
        NewTester();
        const Bytes Section = TesterSection(C.Text1, "WKZ 380");
        Load(Section, "01.102", C.SectionType);
        AnsiString ListText;
        const std::vector<AnsiString> Shown = Program([&](TfrmTool* Tool) {
            // The text is copied while the form is open and checked only after the run. The list
            // must be locked, because the image's own texts have already chosen the tester.
            ListText = Tool->cmbDeviceList->Text();
            EXPECT_FALSE(Tool->cmbDeviceList->Enabled());
            EXPECT_EQ(Tool->edtSN->MaxLength(), C.EightCharacters ? 8 : 12);
            EXPECT_EQ(Tool->rbFromSN->Visible(), !C.EightCharacters);
            Tool->edtAddress->SetText("7");
            Tool->edtSN->SetText(C.Serial);
            // The first case enters no date. Its serial number 050614123456 begins with year 05,
            // month 06 and day 14, and the stamped date is 14062006, one year later. The second
            // case types its date, a leap day that exists in 2028.
            if (C.EightCharacters) {
                Tool->edtDD->SetText("29");
                Tool->edtMM->SetText("02");
                Tool->edtYY->SetText("28");
            }
            Click(Tool, "cmdProgram");
        });
        EXPECT_EQ(Shown, std::vector<AnsiString>{"Device programmed successfully"});
        EXPECT_EQ(ListText, AnsiString("WKZ 380 ") + C.Text1);

        Bytes Expected = Section;
        // The offsets step over the separators: 1 skips the first, and 14 skips it, the 12 serial
        // characters and the second separator. The separators themselves must stay unchanged.
        Put(Expected, FieldAt + 1, C.StampedSerial);
        Put(Expected, FieldAt + 14, C.EightCharacters ? "29022028" : "14062006");
        // The explicit length keeps the terminating zero. Only two bytes of the placeholder
        // change, which leaves "7", a zero and then "d_VAVI##".
        Put(Expected, AddressAt, std::string("7\0", 2));
        // The last record carries the file's next bytes: the section's two trailing bytes, then erased flash.
        Expected.insert(Expected.end(), {0x0D, 0x0A});
        // Here 5000 bytes round up to 5024, so the two trailing bytes are followed by 22 bytes of
        // 0xFF. For a section that is an exact multiple of 32 this would cut the two bytes off
        // again.
        Expected.resize((Section.size() + 31) / 32 * 32, 0xFF);
        EXPECT_EQ(Tester->Flash(), Expected);
        EXPECT_TRUE(Tester->Completed());
    }
}

TEST_F(Stamping, RunsThatEndBeforeAnythingIsSent) {
    const char* const BadFile = "ERROR: not a valid PRO file!";
    const struct {
        const char* Name;
        Bytes Section;
        std::function<void(TfrmTool*)> AnswerTool;
        std::vector<AnsiString> Messages;
    } Cases[] = {
        {"the tool closed with Back",
         TesterSection("A", "B"),
         [](TfrmTool* Tool) { Click(Tool, "cmdExit"); },
         {}},
        {"an entry that is not valid, then Back",
         TesterSection("A", "B"),
         [this](TfrmTool* Tool) {
             Tool->edtSN->SetText("12345678901X");
             // The inner call takes the complaint about the entry while the tool is still open, so
             // the outer run is expected to show no message of its own.
             Messages([&] { Click(Tool, "cmdProgram"); });
             Click(Tool, "cmdExit");
         },
         {}},
        {"no address field",
         TesterSection("A", "B", false),
         [](TfrmTool* Tool) {
             // The entry is valid, so the run gets past the tool and ends only when the address
             // field is not found. The empty flash shows that nothing was sent before that point.
             Tool->edtSN->SetText("050614123456");
             Click(Tool, "cmdProgram");
         },
         {BadFile}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        NewTester();
        Load(C.Section);
        EXPECT_EQ(Program(C.AnswerTool, int(C.Messages.size()), false), C.Messages);
        EXPECT_TRUE(Tester->Flash().empty());
        // The program button must be usable again after a run that ended early.
        EXPECT_TRUE(Main->cmdProgramAbort->Enabled());
    }

    // Separators too far before the data field: the tool never opens.
    NewTester();
    Bytes Section = TesterSection("A", "B");
    // For "A" and "B" the variant block is the five bytes 995 to 999. This overwrites 995 to 998,
    // so only the separator at 999 is left before the data field.
    Put(Section, FieldAt - 5, "xxxx");
    Load(Section);
    {
        // The block limits this answer's life, so it is gone before the next part registers
        // another one for the same window.
        ModalAnswer Password("TfrmPassword", GivePassword);
        EXPECT_EQ(Messages([&] { Click(Main, "cmdProgramAbort"); }), std::vector<AnsiString>{BadFile});
    }
    EXPECT_TRUE(Tester->Flash().empty());

    // A refused password: nothing else happens.
    NewTester();
    Load(TesterSection("A", "B"));
    {
        ModalAnswer Password("TfrmPassword", [](TCustomForm* Form) { Click(Form, "cmdCancel"); });
        Messages([&] { Click(Main, "cmdProgramAbort"); }, 0);
    }
    EXPECT_TRUE(Tester->Flash().empty());
}

TEST_F(Stamping, OlderFirmwareIsProgrammedUnstamped) {
    const Bytes Section = TesterSection("A", "B");
    Load(Section, "01.101");
    // Neither a password nor a tool answer is registered, because this version is programmed
    // without opening those windows.
    ModalAnswer PopUp("TPopUp1", [](TCustomForm* Form) { Click(Form, "OK1"); });
    EXPECT_EQ(Messages([&] { Click(Main, "cmdProgramAbort"); }),
              std::vector<AnsiString>{"Device programmed successfully"});
    const Bytes Flash = Tester->Flash();
    // Must be fatal: std::equal below reads as many flash bytes as the section has and would run
    // past the end of a shorter flash.
    ASSERT_GE(Flash.size(), Section.size());
    EXPECT_TRUE(std::equal(Section.begin(), Section.end(), Flash.begin()));
}

} // namespace
} // namespace kvtest
