/*
 * Tests the main window from start to close: its settings and brand, the language switch, the
 * identification of firmware files, and programming runs with their possible ends. A run goes
 * through the window's own handler, and Script.During is executed inside it, so the expectations
 * placed there see the window in mid-run, while those after the call see it cleaned up. Message
 * boxes are modal, so an action that shows one goes through Messages, which prepares the answer
 * first. Stored settings take effect in a window made after they were written.
 */
#include "programming/FrmTipo.h"
#include "programming/MainWindowFixture.h"
#include "programming/Startup.h"

#include "ComFunWin/SerialPort.h"
#include "controls/ColorBitBtn.h"
#include "controls/GaBar.h"
#include "controls/GaOpHourCounter.h"
#include "controls/Label3D.h"
#include "framework/CursorTable.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "localisation/LxBinaryDictionary.h"
#include "personalisation/ProgramSettingsKey.h"
#include "platform/Registry.h"
#include "support/DiskImages.h"
#include "support/FileSizeLimit.h"
#include "support/PointerInput.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

using kvtest::ProFixtures;

const char* const PortMessage = "ERROR: opening COM port";
const char* const Success = "Device programmed successfully";

class MainWindow : public kvtest::MainWindowTest {
protected:
    // One disabled control is enough for false, so EXPECT_TRUE covers the whole list while
    // EXPECT_FALSE asks for one. The Program button and the baud rates are left out, because they
    // have states of their own during and after a run.
    bool WorkControlsEnabled() const {
        for (TControl* C : std::initializer_list<TControl*>{
                 Main->cmbxCOMPortSelection, Main->cmdBrowseFile, Main->cmdGBLanguageSelect,
                 Main->cmdITLanguageSelect, Main->cmdFRLanguageSelect, Main->cmdWireless, Main->cmdTool,
                 Main->cmdExit})
            if (!C->Enabled())
                return false;
        return true;
    }
};

// Replaces the program's settings with these values.
void WriteSettings(const std::vector<std::pair<const char*, std::string>>& Values, int Language = -1) {
    TRegistry Registry;
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    // Values from an earlier case must not survive: the EnableJX of one case would otherwise still
    // be there for the next, which expects the restricted devices to be off.
    Registry.DeleteKey(ProgramSettingsKey);
    // ASSERT_TRUE needs a function that returns void. When it fails it leaves this helper, and the
    // calling test goes on with the failure recorded.
    ASSERT_TRUE(Registry.OpenKey(ProgramSettingsKey, true));
    for (const auto& [Name, Value] : Values)
        Registry.WriteString(Name, Value);
    // Leaving the language out differs from storing 0: a later save then has to add an entry
    // instead of replacing one, which makes the file longer.
    if (Language >= 0)
        Registry.WriteInteger("Language", Language);
}

TEST_F(MainWindow, StartsWithNoFileThePortsAndTheBrandExtras) {
    const TStrings* Ports = Main->cmbxCOMPortSelection->Items();
    // 256 ports and the card reader. COM1 is item 0, so the tests below that choose by number get
    // COM7 with 6, COM12 with 11 and PCMCIA with 256.
    ASSERT_EQ(Ports->Count(), 257);
    EXPECT_EQ(Ports->Get(0), "COM1");
    EXPECT_EQ(Ports->Get(255), "COM256");
    EXPECT_EQ(Ports->Get(256), "PCMCIA");
    EXPECT_EQ(Main->cmbxCOMPortSelection->Text(), "COM1");
    EXPECT_EQ(Main->lbl3dProgFile->Caption(), "No file selected");
    EXPECT_FALSE(Main->cmdProgramAbort->Enabled());
    // The choice without a file; the rejected files in the table further down are expected to
    // leave the same one.
    EXPECT_EQ(Main->rdgrpBaudRate->ItemIndex(), 4);
    // The first 16 characters end with the space after "Ver.", so the test does not depend on the
    // version number.
    EXPECT_EQ(Main->Caption().substr(0, 16), "Kestrovane Ver. ");
    // The program's Bluetooth cursor is installed at number 1 as the window is built.
    DefineScreenCursor(1, nullptr, {});
    NewMainWindow("Tavrosyn");
    // The window made in SetUp came before the empty definition, so a cursor found here was put
    // there by the second window.
    EXPECT_TRUE(ScreenCursorDefined(1));

    const struct {
        const char* Brand;
        const char* Web;
        bool Logo;
    } Brands[] = {
        {"Tavrosyn", "www.tavrosyn.example.com", false},
        {"KESTROVAN", "www.kestrovan.example.com", false},
        {"GQZ", "", true},
        {"DARVEK", "", false},
    };
    for (const auto& B : Brands) {
        NewMainWindow(B.Brand);
        EXPECT_EQ(Main->WebLabel->Caption(), B.Web) << B.Brand;
        // An empty address begins with its terminating null, so GQZ and DARVEK must hide the label
        // as well as leave it empty.
        EXPECT_EQ(Main->WebLabel->Visible(), *B.Web != 0) << B.Brand;
        EXPECT_EQ(Main->cmdLogo->Visible(), B.Logo) << B.Brand;
    }
    NewMainWindow("Tavrosyn");
    Main->Show();
    kvtest::Click(Main, "WebLabel");
    EXPECT_EQ(OpenedUrls, std::vector<AnsiString>{"http://www.tavrosyn.example.com"});
}

TEST_F(MainWindow, SettingsAreReadAtStartAndWrittenOnClose) {
    // The port's name is matched whatever its case, so "com3" selects COM3. EnableJX counts by
    // being present, even with an empty value. The last case has a port that is not in the list
    // and a language beyond the three, and falls back to COM1 and language 0.
    const struct {
        std::vector<std::pair<const char*, std::string>> Values;
        int Language;
        int WantLanguage;
        const char* WantPort;
        bool WantRestricted;
    } Cases[] = {
        {{{"Port", "com3"}}, 1, 1, "COM3", false},
        {{{"Port", "PCMCIA"}, {"EnableJX", ""}}, 2, 2, "PCMCIA", true},
        {{{"Port", "COM999"}}, 7, 0, "COM1", false},
    };
    for (const auto& C : Cases) {
        WriteSettings(C.Values, C.Language);
        NewMainWindow();
        EXPECT_EQ(Main->LanguageIndex, C.WantLanguage) << C.WantPort;
        EXPECT_EQ(Main->ShapeGB->Visible(), C.WantLanguage == 0);
        EXPECT_EQ(Main->ShapeIT->Visible(), C.WantLanguage == 1);
        EXPECT_EQ(Main->ShapeFR->Visible(), C.WantLanguage == 2);
        EXPECT_EQ(Main->cmbxCOMPortSelection->Text(), C.WantPort);
        EXPECT_EQ(Main->RestrictedDevicesEnabled, C.WantRestricted) << C.WantPort;
    }

    // This is still the loop's last window, showing COM1 and language 0, so the PCMCIA and 1 read
    // back below can come from nothing but the two choices made here.
    Main->Show();
    kvtest::ChooseItem(Main, "cmbxCOMPortSelection", 256);
    kvtest::Click(Main, "cmdITLanguageSelect");
    kvtest::Click(Main, "cmdExit");
    EXPECT_FALSE(Main->Visible());
    TRegistry Registry;
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(Registry.OpenKeyReadOnly(ProgramSettingsKey));
    EXPECT_EQ(Registry.ReadString("Port"), "PCMCIA");
    EXPECT_EQ(Registry.ReadInteger("Language"), 1);
}

// Settings that cannot be kept are reported as the window closes, once a run, with the store's reason; an
// unattended run closes without waiting for anyone. The choices are written together: a store that refuses
// keeps none of them, also when the new language alone would fit where the old one stood.
TEST_F(MainWindow, SettingsThatCannotBeWrittenAreReportedOnceOnClose) {
    const std::string Store = platform::SettingsStore::DefaultPath();
    const struct {
        const char* Name;
        bool ReadOnly; // else the disk is full
        const char* Reason;
        int StoredLanguage; // -1: none stored, so that the language too makes the file longer
    } Cases[] = {
        {"a read-only file", true, "Permission denied", -1},
        {"a full disk", false, "File too large", -1},
        {"a full disk with room for the language alone", false, "File too large", 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        WriteSettings({{"Port", "COM1"}}, C.StoredLanguage);
        // Serves twice: its size is the limit for the full disk, and its content is what the file
        // must still hold after the refused writes.
        const std::string Before = kvtest::ReadFile(Store);
        NewMainWindow();
        Main->Show();
        // The window speaks Italian from here on, so the report expected below begins in Italian
        // although the choice itself could not be stored.
        kvtest::Click(Main, "cmdITLanguageSelect");
        kvtest::ChooseItem(Main, "cmbxCOMPortSelection", 11); // COM12, longer than what is stored
        if (C.ReadOnly)
            std::filesystem::permissions(Store, std::filesystem::perms::owner_read);
        {
            // No longer than the file is now: the choices make it longer.
            std::optional<kvtest::FileSizeLimit> Full;
            // The optional applies the limit in the full-disk cases alone and lifts it at the end
            // of the block, before the next case writes its settings.
            if (!C.ReadOnly)
                Full.emplace(Before.size());
            EXPECT_EQ(Messages([&] { kvtest::Click(Main, "cmdExit"); }),
                      std::vector<AnsiString>{
                          "Impossibile salvare le impostazioni:\nCannot write the settings file " + Store +
                          ": " + C.Reason});
            EXPECT_FALSE(Main->Visible());
            Main->Show();
            kvtest::Click(Main, "cmdExit"); // a box now would be left unanswered and fail the test
            EXPECT_FALSE(Main->Visible());

            // A new window, so that the silent unattended close is checked on one that has not
            // reported anything itself.
            NewMainWindow();
            Main->Show();
            Main->CloseAfterRun = true;
            kvtest::Click(Main, "cmdExit");
            EXPECT_FALSE(Main->Visible());
        }
        // The next case has to write its own settings to this file, so the write permission must
        // come back whatever the case was.
        std::filesystem::permissions(Store, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::owner_write);
        EXPECT_EQ(kvtest::ReadFile(Store), Before) << "the file as it was";
    }
}

TEST_F(MainWindow, LanguageSwitchTranslatesTheWindowAndItsTexts) {
    Main->cmdFRLanguageSelectClick(nullptr);
    // The captions use one byte a letter, and \xE9 is the accented e. The letter typed into a
    // UTF-8 source would become two bytes and not match.
    EXPECT_EQ(Main->lbl3dProgFile->Caption(), "Aucun fichier s\xE9lectionn\xE9");
    EXPECT_EQ(Main->cmdExit->Caption(), "&Quitter");
    // Status 7 puts this number into its text, so it has to be set before ShowStatus.
    Main->KernelSize = 8192;
    Main->ShowStatus(7);
    EXPECT_EQ(Main->lbl3dStatusBox->Caption(), "Programmation du Kernel (8192 octets)");
    Main->ShowStatus(16);
    EXPECT_EQ(Main->lbl3dStatusBox->Caption(), "Scanning...") << "no French row: the English text";
    Main->ShowStatus(10);
    EXPECT_EQ(Main->lbl3dStatusBox->Caption(), "");
    Main->cmdITLanguageSelectClick(nullptr);
    EXPECT_EQ(Main->cmdExit->Caption(), "&Uscita");
    // Message 24 appears in English although the window is Italian, the same fallback as status 16
    // had in French; message 9 has its Italian text.
    EXPECT_EQ(Messages([&] { Main->ShowMessageCode(24); }),
              std::vector<AnsiString>{"ERROR: Card size must be at least"});
    EXPECT_EQ(Messages([&] { Main->ShowMessageCode(9); }),
              std::vector<AnsiString>{"ERRORE: apertura della porta COM"});

    // A file's name is not a text to translate.
    Main->LoadProFile(ProFixtures + "one-section.pro");
    Main->cmdGBLanguageSelectClick(nullptr);
    EXPECT_EQ(Main->lbl3dProgFile->Caption(), "one-section.pro");
    EXPECT_EQ(Main->cmdExit->Caption(), "E&xit");
}

TEST_F(MainWindow, FirmwareFilesAreIdentifiedOrRejected) {
    // The two rows for device-3185.pro differ in FixedBaud alone: with it the rate is locked and
    // the name ends in a dot. All rejected files leave the window as without a file, but an
    // unknown or a restricted device also opens an address after its message, which an invalid
    // file does not.
    const struct {
        const char* File;
        bool FixedBaud;
        const char* Message; // "" for none
        bool Program;
        const char* Device;
        const char* Version;
        int BaudItem;
        bool BaudEnabled;
        const char* Url;
    } Cases[] = {
        {"one-section.pro", false, "", true, "KH 9400", "2.10", 4, false, ""},
        {"vuxlema-640.pro", false, "", true, "vuxlEMA 640", "3.21", 3, false, ""},
        {"device-3185.pro", false, "", true, "VAMKZey", "01.000", 3, true, ""},
        {"device-3185.pro", true, "", true, "VAMKZey.", "01.000", 3, false, ""},
        {"empty.pro", false, "ERROR: not a valid PRO file!", false, "-", "--.---", 4, false, ""},
        {"negative-length.pro", false, "ERROR: not a valid PRO file!", false, "-", "--.---", 4, false, ""},
        {"no-such-file.pro", false, "ERROR: not a valid PRO file!", false, "-", "--.---", 4, false, ""},
        {"unknown-device.pro", false, "ERROR: please update Kestrovane to update this device", false, "-",
         "--.---", 4, false, "http://www.tavrosyn.example.com"},
        {"jx3500.pro", false, "ERROR: please use dorviplanek to update this device", false, "-", "--.---", 4,
         false, "http://www.tavrosyn.example.com/dorviplanek"},
    };
    for (const auto& C : Cases) {
        // A new window for each row, so that a rejected file is not judged against what the row
        // before had loaded.
        NewMainWindow();
        // The list belongs to the fixture and outlives the window, so it would still hold the
        // addresses of earlier rows.
        OpenedUrls.clear();
        // Disabled by hand first, so that the row expecting the rates enabled proves that loading
        // the file enabled them.
        static_cast<TControl*>(Main->rdgrpBaudRate)->SetEnabled(false);
        Main->FixedBaud57600 = C.FixedBaud;
        // A row without a message expects 0 boxes, and then no answer is prepared for one.
        const auto Shown = Messages([&] { Main->LoadProFile(ProFixtures + C.File); }, *C.Message ? 1 : 0);
        const std::vector<AnsiString> Want =
            *C.Message ? std::vector<AnsiString>{C.Message} : std::vector<AnsiString>{};
        EXPECT_EQ(Shown, Want) << C.File;
        EXPECT_EQ(Main->cmdProgramAbort->Enabled(), C.Program) << C.File;
        EXPECT_EQ(Main->lblDeviceName->Caption(), C.Device) << C.File;
        EXPECT_EQ(Main->lblSWVersion->Caption(), C.Version) << C.File;
        EXPECT_EQ(Main->rdgrpBaudRate->ItemIndex(), C.BaudItem) << C.File;
        EXPECT_EQ(Main->rdgrpBaudRate->Enabled(), C.BaudEnabled) << C.File;
        EXPECT_EQ(Main->lbl3dProgFile->Caption(), C.Program ? AnsiString(C.File) : "No file selected")
            << C.File;
        EXPECT_EQ(OpenedUrls, *C.Url ? std::vector<AnsiString>{C.Url} : std::vector<AnsiString>{}) << C.File;
    }
}

// The arrows go round the rates in their order, however the three columns place them, and the rate follows
// the focus.
TEST_F(MainWindow, BaudRateArrowsGoRoundTheRatesInTheirOrder) {
    Main->LoadProFile(ProFixtures + "device-3185.pro");
    Main->Show();
    // The arrow keys need the window to be active, and it may become so only some time after Show
    // has returned.
    ASSERT_TRUE(kvtest::WaitUntil([this] { return Main->Active(); }));
    // Of the accepted files in the table above, device-3185.pro is the one that leaves the rates
    // selectable; in a locked group the arrows could move nothing.
    ASSERT_TRUE(Main->rdgrpBaudRate->Enabled());
    // From 19200.
    kvtest::ExpectArrowRounds(Main, Main->rdgrpBaudRate);
}

TEST_F(MainWindow, RestrictedDevicesLoadWhereEnabled) {
    WriteSettings({{"EnableJX", ""}});
    // The window from SetUp was built without EnableJX and would reject this file, as the table
    // above shows, so a new one has to read the setting.
    NewMainWindow();
    Main->LoadProFile(ProFixtures + "jx3500.pro");
    EXPECT_TRUE(Main->cmdProgramAbort->Enabled());
    EXPECT_EQ(Main->lblDeviceName->Caption(), "JX 3500");
    EXPECT_FALSE(Main->rdgrpBaudRate->Enabled()) << "locked after loading";
    EXPECT_TRUE(Main->BaudChangeable) << "selectable again after a run";
}

// Every test here can start a run at once: the file enables Program, COM5 leads to a simulated
// device, and the window is visible, so that a later close can be seen.
class MainWindowRun : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        Main->LoadProFile(ProFixtures + "vuxlema-640.pro");
        UseSimulatedPort();
        Main->Show();
    }
};

TEST_F(MainWindowRun, SuccessShowsTheMessageAndLeavesTheWindowReady) {
    // Proves that During was executed; without it the expectations inside would pass by never
    // being reached.
    bool SeenRunning = false;
    Script.During = [&] {
        SeenRunning = true;
        EXPECT_TRUE(Main->Busy);
        EXPECT_TRUE(Main->Comm->Connected());
        EXPECT_FALSE(WorkControlsEnabled());
        EXPECT_FALSE(Main->rdgrpBaudRate->Enabled());
        EXPECT_EQ(Main->cmdProgramAbort->Caption(), "&Abort");
        EXPECT_TRUE(Main->gaOpHourCounter->Count()) << "the elapsed time counts while the run lasts";
        // Leaves 40 percent and a status text behind, so that the 100 and "Idle" found afterwards
        // must have been set by the window as the run ended.
        Main->SetProgressPosition(40);
        Main->ShowStatus(6);
    };
    Main->gaOpHourCounter->SetTime(0, 3, 2);
    EXPECT_EQ(Messages([&] { kvtest::Click(Main, "cmdProgramAbort"); }), std::vector<AnsiString>{Success});
    EXPECT_TRUE(SeenRunning);
    // 0 is a run that succeeded; the aborted, failed and unprepared runs below give 1.
    EXPECT_EQ(LastRunResult, 0);
    EXPECT_FALSE(Main->Busy);
    EXPECT_FALSE(Main->Comm->Connected());
    EXPECT_FALSE(Main->gaOpHourCounter->Count());
    EXPECT_TRUE(WorkControlsEnabled());
    EXPECT_EQ(Main->lbl3dStatusBox->Caption(), "Idle");
    EXPECT_EQ(Main->gaProgress->Value(), 100);
    EXPECT_EQ(Main->cmdProgramAbort->Caption(), "&Program");
    EXPECT_TRUE(Main->cmdProgramAbort->Enabled());
    EXPECT_TRUE(Main->Visible());
}

TEST_F(MainWindowRun, ProgramPressedAgainAbortsTheRun) {
    Script.WaitForAbort = true;
    // This click happens inside the first one, whose handler is still busy with the run. The
    // double waits for AbortRequested after During, so the nested click is what ends it.
    Script.During = [&] {
        kvtest::Click(Main, "cmdProgramAbort");
    };
    EXPECT_TRUE(Messages([&] { kvtest::Click(Main, "cmdProgramAbort"); }, 0).empty());
    // The second press must not have started another run inside the first.
    EXPECT_EQ(Script.Runs, 1);
    EXPECT_EQ(LastRunResult, 1);
    EXPECT_EQ(Main->lbl3dStatusBox->Caption(), "Programming aborted");
    EXPECT_TRUE(Main->cmdProgramAbort->Enabled());
    EXPECT_TRUE(Main->Visible());
}

TEST_F(MainWindowRun, ClosingDuringARunAbortsItAndClosesAfterwards) {
    for (const bool CloseBox : {false, true}) {
        // Back to the value of a success, so that the 1 expected below comes from this round and
        // not from the one before.
        LastRunResult = 0;
        // The first round ended with the window closed.
        Main->Show();
        Script.WaitForAbort = true;
        // Set anew in each round, because the lambda refers to that round's CloseBox.
        Script.During = [&] {
            // Exit is disabled while the run lasts; its handler also serves the system close command.
            if (CloseBox)
                kvtest::ClickCloseBox(Main);
            else
                Main->cmdExitClick(nullptr);
            EXPECT_TRUE(Main->Visible()) << "the run ends first";
        };
        EXPECT_TRUE(Messages([&] { Main->cmdProgramAbortClick(nullptr); }, 0).empty());
        EXPECT_EQ(LastRunResult, 1);
        EXPECT_EQ(Main->lbl3dStatusBox->Caption(), "Programming aborted");
        EXPECT_FALSE(Main->Visible()) << CloseBox;
    }
}

TEST_F(MainWindowRun, CloseAfterRunClosesWithoutTheSuccessMessage) {
    // Both outcomes close the window without a box, so LastRunResult is what tells them apart: 0
    // for the success, 1 for the failure.
    const struct {
        bool Succeeds;
        int Result;
    } Cases[] = {{true, 0}, {false, 1}};
    for (const auto& C : Cases) {
        Main->Show();
        Main->CloseAfterRun = true;
        Script.Succeeds = C.Succeeds;
        EXPECT_TRUE(Messages([&] { Main->cmdProgramAbortClick(nullptr); }, 0).empty());
        EXPECT_EQ(LastRunResult, C.Result);
        EXPECT_FALSE(Main->Visible());
    }
}

TEST_F(MainWindowRun, AnExceptionInTheRunStillCleansUp) {
    Script.Throws = true;
    // The exception has to reach the caller, so the window must clean up while it passes through.
    // Calling the handler directly brings it straight to EXPECT_THROW.
    EXPECT_THROW(Main->cmdProgramAbortClick(nullptr), Exception);
    EXPECT_EQ(LastRunResult, 1);
    EXPECT_FALSE(Main->Busy);
    EXPECT_FALSE(Main->Comm->Connected());
    EXPECT_FALSE(Main->gaOpHourCounter->Count());
    EXPECT_TRUE(WorkControlsEnabled());
    EXPECT_TRUE(Main->cmdProgramAbort->Enabled());
    EXPECT_EQ(Main->cmdProgramAbort->Caption(), "&Program");
}

TEST_F(MainWindowRun, FailedPreparationIsAFailedRun) {
    // The port is not in the serial map.
    kvtest::ChooseItem(Main, "cmbxCOMPortSelection", 6);
    // Item 6 is COM7, while the fixture entered COM5. Opening the port fails before the double is
    // executed, which is why Runs stays 0 although the result is that of a failed run.
    EXPECT_EQ(Messages([&] { Main->cmdProgramAbortClick(nullptr); }), std::vector<AnsiString>{PortMessage});
    EXPECT_EQ(Script.Runs, 0);
    EXPECT_EQ(LastRunResult, 1);
    EXPECT_TRUE(Main->Visible());
    EXPECT_TRUE(Main->cmdProgramAbort->Enabled());

    Main->CloseAfterRun = true;
    // The error box still appears and is answered here; the difference from the first attempt is
    // that the window closes afterwards.
    Messages([&] { Main->cmdProgramAbortClick(nullptr); });
    EXPECT_FALSE(Main->Visible()) << "an unattended start never waits for an operator";
}

// "PCMCIA": the run starts once a card has been put into the reader during the search; stopping the search
// on the prompt starts nothing and says nothing.
TEST_F(MainWindowRun, TheCardPortSearchesForTheCardFirst) {
    TfrmTipo Prompt(nullptr);
    // The search uses the global form, so it has to point to this test's prompt before Program is
    // pressed.
    frmTipo = &Prompt;
    kvtest::TempDir Reader;
    const std::string Card = Reader.Path("card.img");
    // Ties the path to drive 3, the number the run must find in MemoryCardDrive. No file exists
    // there yet, which makes the reader empty.
    kvtest::NameDiskImage(Card, 3);
    // PCMCIA is the last entry: 257 items give 256.
    const int CardItem = Main->cmbxCOMPortSelection->Items()->Count() - 1;
    for (const bool Inserted : {true, false}) {
        kvtest::ChooseItem(Main, "cmbxCOMPortSelection", CardItem);
        // The first round leaves its card image behind, and the second would find it at once
        // instead of prompting. In the first round there is nothing to remove, which is no error.
        std::filesystem::remove(Card);
        // The operator acts once the prompt asks for the card. The search looks at the reader between the
        // handling of events, so the second time the prompt is seen showing, it has seen the reader empty.
        int Seen = 0;
        // Seen goes up only while the prompt is visible, because && stops at a hidden one. The
        // first sight of it makes Seen 1 and does nothing; the second makes it 2 and lets the
        // operator act.
        kvtest::ActWhen Operator([&] { return Prompt.Visible() && ++Seen == 2; },
                                 [&] {
                                     if (Inserted)
                                         kvtest::MakeDiskImage(Card, 64 * 1024 * 1024);
                                     else
                                         kvtest::Click(&Prompt, "ColorBitBtn5"); // the page's Abort
                                 });
        // Runs adds up over the rounds, and each round is judged by its own count.
        Script.Runs = 0;
        Script.During = [&] {
            EXPECT_TRUE(Main->MemoryCardMode);
            EXPECT_EQ(Main->MemoryCardDrive, 3);
            EXPECT_FALSE(Main->Comm->Connected()) << "a card needs no port";
        };
        // Inserted also serves as the number of boxes expected: 1 for the success message, 0 when
        // the search was stopped.
        const std::vector<AnsiString> Shown =
            Messages([&] { Main->cmdProgramAbortClick(nullptr); }, Inserted);
        EXPECT_TRUE(Operator.Acted());
        EXPECT_EQ(Script.Runs, Inserted ? 1 : 0);
        EXPECT_EQ(Main->MemoryCardMode, Inserted);
        EXPECT_EQ(LastRunResult, Inserted ? 0 : 1);
        EXPECT_EQ(Shown.empty(), !Inserted);
    }
    // Prompt is destroyed when the test returns, so the global must not go on pointing to it.
    frmTipo = nullptr;
}

TEST_F(MainWindowRun, MissingKernelIsReportedWithItsPath) {
    Main->LoadProFile(ProFixtures + "zqg-5740.pro");
    EXPECT_EQ(Main->rdgrpBaudRate->ItemIndex(), 2);
    // The path comes in a box of its own, apart from the program's message box that Messages
    // answers, so its answer has to be waiting before the run starts.
    kvtest::DialogAnswer PathBox("OK");
    EXPECT_EQ(Messages([&] { Main->cmdProgramAbortClick(nullptr); }),
              std::vector<AnsiString>{"ERROR: programming kernel not found - Please reinstall Kestrovane"});
    EXPECT_NE(PathBox.Text().find("ZELB4926.dll"), std::string::npos) << PathBox.Text();
    EXPECT_EQ(Main->rdgrpBaudRate->ItemIndex(), 0) << "the kernel's own rate";
    EXPECT_EQ(Script.Runs, 0);
}

TEST_F(MainWindowRun, AutoProgramStartsOnceTheWindowShows) {
    // The fixture has already shown the window; hiding it makes the Show below a new showing, with
    // AutoProgram set.
    Main->Hide();
    Main->AutoProgram = true;
    Main->CloseAfterRun = true;
    Main->Show();
    // Runs goes up as Execute begins, but the handler comes back to this wait only when the run
    // has ended, so the closed window and the result can be checked right after it.
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Script.Runs == 1; }));
    EXPECT_FALSE(Main->Visible());
    EXPECT_EQ(LastRunResult, 0);
}

TEST_F(MainWindow, AutoProgramWithoutALoadedFileStartsNothing) {
    Main->AutoProgram = true;
    // Here Messages just gets the rejection out of the way; its text is checked in the table of
    // firmware files.
    Messages([&] { Main->LoadProFile(ProFixtures + "empty.pro"); });
    Main->Show();
    // The condition never holds, so events are handled for the whole time given, and a run started
    // by mistake would have the chance to show itself in Runs.
    kvtest::WaitUntil([] { return false; }, 100);
    EXPECT_EQ(Script.Runs, 0);
    EXPECT_TRUE(Main->Visible());
}

TEST_F(MainWindow, LogoToolBehindThePasswordStartsALogoRun) {
    NewMainWindow("GQZ");
    // After NewMainWindow, since the port is selected in the window that exists at the time of the
    // call.
    UseSimulatedPort();
    Main->Show();
    // Both answers are prepared before the click, which returns only when the password, the logo
    // form, the run and the success message are done with.
    kvtest::ModalAnswer Password("TfrmPassword", [](TCustomForm* Form) {
        kvtest::TypeText(Form, "edtPassword", "TQ7");
        kvtest::Click(Form, "cmdOk");
    });
    kvtest::ModalAnswer Logo("TfrmLogo", [](TCustomForm* Form) { kvtest::Click(Form, "cmdErase"); });
    // No firmware file is loaded in this test, so the device code and the move from rate item 4 to
    // 3 are the logo tool's doing.
    Script.During = [&] {
        EXPECT_EQ(Main->DeviceCode, "JX-4600-LOGO");
        EXPECT_EQ(Main->rdgrpBaudRate->ItemIndex(), 3);
    };
    EXPECT_EQ(Messages([&] { kvtest::Click(Main, "cmdLogo"); }), std::vector<AnsiString>{Success});
    EXPECT_EQ(Script.Runs, 1);
    EXPECT_TRUE(Main->rdgrpBaudRate->Enabled());
}

TEST_F(MainWindow, AWrongServicePasswordOpensNothing) {
    NewMainWindow("GQZ");
    Main->Show();
    kvtest::ModalAnswer Password("TfrmPassword", [](TCustomForm* Form) {
        kvtest::TypeText(Form, "edtPassword", "NOPE");
        kvtest::Click(Form, "cmdOk");
    });
    // No answer is prepared for the logo form either, so one that opened in spite of the wrong
    // password would be left standing.
    EXPECT_TRUE(Messages([&] { kvtest::Click(Main, "cmdLogo"); }, 0).empty());
    EXPECT_EQ(Script.Runs, 0);
}

} // namespace
