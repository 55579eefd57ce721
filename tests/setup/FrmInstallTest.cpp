// The installation window on a Setup that mksetup made: its pages, the folder choice, the exit dialog from
// every cancel, the end page, and the temporary folder gone on every path.
#include "setup/FrmInstall.h"

#include "controls/ColorBitBtn.h"
#include "framework/Application.h"
#include "framework/ComCtrls.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/GuiThread.h"
#include "framework/StdCtrls.h"
#include "imaging/ImGIFAnimator.h"
#include "personalisation/ProgramSettingsKey.h"
#include "platform/Registry.h"
#include "platform/SettingsStoreFixture.h"
#include "rtl/FileUtils.h"
#include "setup/HoverPictures.h"
#include "setup/InstallFolder.h"
#include "setup/PathLabel.h"
#include "setup/SetupFile.h"
#include "setup/SetupTestSupport.h"
#include "setup/TextFonts.h"
#include "support/GuiHarness.h"
#include "support/PointerInput.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/MessagePump.h"

#include <QEvent>
#include <QIcon>
#include <QObject>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace setuptest;

class InstallWindow : public kvtest::SettingsStoreFixture {
protected:
    InstallWindow() {
        kvtest::EnsureApplication();
        WriteFile(Folder.Path("program"), "program image");
        WriteFile(Folder.Path("payload/Kestrovane"), "#!/bin/sh\n" + RandomBytes(300000, 3));
        // Every member takes several pieces to write, so that the window can be asked something while any
        // of them is being written.
        WriteFile(Folder.Path("payload/full.per"), RandomBytes(100000, 4));
        const std::string Sources = CopySources(Folder.Root());
        EXPECT_EQ(
            MakeSetup(Folder.Path("program"), Folder.Path("payload"), "64k", Sources, Folder.Path("Setup")),
            0);
        EXPECT_TRUE(ReadSetupFile(Pers, FromSystemFileName(Folder.Path("Setup"))));
        EXPECT_TRUE(Pers.SetMarchio("Tavrosyn"));
        Pers.Titolo = "Kestrovane Setup 5.470";
        pers = &Pers;
        Form = std::make_unique<TfrmInstall>(nullptr);
        Form->Show();
    }
    ~InstallWindow() override {
        Form.reset();
        pers = nullptr;
        kvtest::Settle();
    }

    TTabSheet* Page() const { return Form->PageControl->ActivePage(); }
    std::string Proposed() const { return SystemFileName(ProposedInstallFolder(Pers)); }
    bool TemporaryFolderLeft() const {
        for (const auto& Entry : fs::directory_iterator(Folder.Path("tmp")))
            if (Entry.path().filename().string().starts_with("PersTemp"))
                return true;
        return false;
    }
    void Damage(uint32_t Offset) {
        std::fstream Setup(Folder.Path("Setup"), std::ios::in | std::ios::out | std::ios::binary);
        Setup.seekp(Offset);
        Setup << RandomBytes(2000, 99);
    }
    // The brand the installed Kestrovane starts with, empty when none is recorded.
    static AnsiString RecordedBrand() {
        TRegistry Registry;
        Registry.SetRootKey(HKEY_LOCAL_MACHINE);
        return Registry.OpenKeyReadOnly(ProgramSettingsKey) && Registry.ValueExists("Brand")
                   ? Registry.ReadString("Brand")
                   : AnsiString();
    }

    kvtest::PrivateHome Home{Folder.Root()};
    TPersonalizzazione Pers;
    std::unique_ptr<TfrmInstall> Form;
};

TEST_F(InstallWindow, OpensOnTheFolderPageWithTheProposedFolder) {
    EXPECT_EQ(Form->Caption(), "Kestrovane Setup 5.470");
    EXPECT_EQ(Page(), Form->TabDir);
    EXPECT_EQ(SystemFileName(Form->DirDirLabel->Caption()), Proposed());
    EXPECT_EQ(Form->ClientWidth(), 491);
    EXPECT_EQ(Form->ClientHeight(), 295);
    EXPECT_TRUE(Form->AnimazioneTimer->Enabled());
    EXPECT_FALSE(Form->AutoInstallTimer->Enabled());
    // The folder picture steps on and starts again after its last frame.
    WaitForSteps(Form->DirAnim, 2);
    WaitForRestart(Form->DirAnim);
}

// The window writes in plain Arial of 13 pixels; only the end page's word is bold, and large.
TEST_F(InstallWindow, WritesInPlainArialSaveTheEndWord) {
    const auto Fonts = TextFonts(Form.get());
    EXPECT_TRUE(Fonts.contains("cmdEndOK") && Fonts.contains("FileInstallLabel"));
    for (const auto& [Name, Font] : Fonts)
        EXPECT_EQ(Font, Name == "EndLabel" ? "Arial 48 bold" : "Arial 13") << Name;
}

TEST_F(InstallWindow, EveryFolderLabelShowsTheFolderToItsEndWithTheWholePathAsHint) {
    const AnsiString Long = "/home/technician-of-the-workshop/.local/share/kestrovane/Tavrosyn/archive/2026/"
                            "december/Kestrovane/";
    for (TLabel* Label : {Form->DirDirLabel, Form->DirConfirmLabel, Form->DirInstallLabel}) {
        SCOPED_TRACE(Label->Name());
        auto* Path = dynamic_cast<TPathLabel*>(Label);
        ASSERT_NE(Path, nullptr);
        for (const AnsiString& Folder : {AnsiString("/home/user/Kestrovane/"), Long}) {
            Label->SetCaption(Folder);
            EXPECT_EQ(Label->Caption(), Folder);
            EXPECT_EQ(Label->Hint(), Folder);
            EXPECT_TRUE(Label->ShowHint());
            const std::vector<AnsiString> Lines = Path->ShownLines();
            AnsiString Shown;
            for (const AnsiString& Line : Lines) {
                EXPECT_LE(Label->Canvas()->TextWidth(Line), Label->ClientWidth()) << Line;
                Shown += Line;
            }
            EXPECT_LE(int(Lines.size()) * Label->Canvas()->TextHeight("Ag"), Label->ClientHeight());
            EXPECT_TRUE(Shown.ends_with("/Kestrovane/")) << Shown;
            EXPECT_TRUE(Shown.starts_with("/home/")) << Shown;
            if (Folder.size() < 30) {
                EXPECT_EQ(Shown, Folder);
            }
        }
    }
}

TEST_F(InstallWindow, OkConfirmsTheFolderAndBackReturns) {
    kvtest::Click(Form->cmdDirOK);
    EXPECT_EQ(Page(), Form->TabConfirm);
    EXPECT_EQ(Form->DirConfirmLabel->Caption(), Form->DirDirLabel->Caption());
    kvtest::Click(Form->cmdConfirmBACK);
    kvtest::Settle();
    EXPECT_EQ(Page(), Form->TabDir);
    EXPECT_TRUE(Form->cmdDirOK->Focused()) << "the page shows with its forward button focused again";
}

TEST_F(InstallWindow, BrowseCreatesTheProposedFolderAndTakesTheChosenOne) {
    const std::string Chosen = Folder.Path("elsewhere");
    fs::create_directories(Chosen);
    {
        kvtest::FileDialogAnswer Cancel("");
        kvtest::Click(Form->cmdDirBROWSE);
    }
    EXPECT_TRUE(fs::is_directory(Proposed()));
    EXPECT_EQ(SystemFileName(Form->DirDirLabel->Caption()), Proposed());
    {
        kvtest::FileDialogAnswer Choose(FromSystemFileName(Chosen));
        kvtest::Click(Form->cmdDirBROWSE);
    }
    EXPECT_EQ(SystemFileName(Form->DirDirLabel->Caption()), Chosen + "/");
}

// The folder that the dialog opened on stays, wherever the installation went and also when none ran.
TEST_F(InstallWindow, TheFolderBrowseCreatedStaysWhereverTheInstallationWent) {
    EXPECT_FALSE(fs::exists(Proposed())) << "opening creates nothing";
    const struct {
        const char* Name;
        bool Chosen;
        bool Installed;
    } Cases[] = {
        {"another folder chosen", true, true},
        {"the dialog cancelled", false, true},
        {"window closed without installing", false, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string Chosen = Folder.Path("elsewhere");
        fs::create_directories(Chosen);
        {
            kvtest::FileDialogAnswer Choose(C.Chosen ? FromSystemFileName(Chosen) : AnsiString());
            kvtest::Click(Form->cmdDirBROWSE);
        }
        if (C.Installed) {
            kvtest::Click(Form->cmdDirOK);
            kvtest::Click(Form->cmdConfirmNEXT);
            ASSERT_EQ(Form->EndLabel->Caption(), "OK");
        }
        Form.reset();
        EXPECT_TRUE(fs::is_directory(Proposed()));
        EXPECT_EQ(fs::exists((C.Chosen ? Chosen + "/" : Proposed()) + "Kestrovane"), C.Installed);
        fs::remove_all(Folder.Path("home"));
        fs::remove_all(Chosen);
        Form = std::make_unique<TfrmInstall>(nullptr);
        Form->Show();
    }
}

TEST_F(InstallWindow, TheWindowsCarryKestrovanesIcon) {
    Application->SetIconResources({"KESTROVANE-ICON-48", "KESTROVANE-ICON-256", "NO-SUCH-ICON"});
    const QList<QSize> Sizes = Form->Widget()->windowIcon().availableSizes();
    EXPECT_TRUE(Sizes.contains(QSize(48, 48)));
    EXPECT_TRUE(Sizes.contains(QSize(256, 256)));
}

TEST_F(InstallWindow, InstallationEndsOnTheGreenOk) {
    kvtest::Click(Form->cmdDirOK);
    kvtest::MessageBoxRecorder Boxes;
    kvtest::Click(Form->cmdConfirmNEXT);
    EXPECT_TRUE(Boxes.Boxes.empty());
    EXPECT_EQ(Page(), Form->TabEnd);
    EXPECT_EQ(Form->EndLabel->Caption(), "OK");
    EXPECT_EQ(Form->EndLabel->Font()->Color(), TColor(0x008000));
    EXPECT_EQ(Form->EndLabel->Left(), TfrmInstall::EndLabelOkLeft);
    EXPECT_TRUE(Form->Enabled());
    EXPECT_EQ(Form->ProgressBar->Position(), Form->ProgressBar->Max());
    EXPECT_TRUE(ReadFile(Proposed() + "Kestrovane") == ReadFile(Folder.Path("payload/Kestrovane")));
    EXPECT_FALSE(TemporaryFolderLeft());
    EXPECT_EQ(RecordedBrand(), "Tavrosyn");
    kvtest::Click(Form->cmdEndOK);
    EXPECT_FALSE(Form->Visible());
}

// Shown when it appears: the texts of the installation page and the place of its bar.
class InstallPageWatch : public QObject {
public:
    explicit InstallPageWatch(TfrmInstall* Form) : FForm(Form) {
        Form->TabInstall->Widget()->installEventFilter(this);
    }
    ~InstallPageWatch() override { FForm->TabInstall->Widget()->removeEventFilter(this); }
    std::vector<std::string> Seen;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Show)
            Seen = {FForm->DirInstallLabel->Caption(), FForm->FileInstallLabel->Caption(),
                    std::to_string(FForm->ProgressBar->Position())};
        return false;
    }

private:
    TfrmInstall* FForm;
};

// The installation page appears with the installation's folder, an empty file line and an empty bar, never
// with the texts it was designed with.
TEST_F(InstallWindow, TheInstallationPageAppearsWithItsFirstTexts) {
    kvtest::Click(Form->cmdDirOK);
    Form->ProgressBar->SetPosition(40);
    InstallPageWatch Watch(Form.get());
    kvtest::Click(Form->cmdConfirmNEXT);
    EXPECT_EQ(Watch.Seen, (std::vector<std::string>{Form->DirConfirmLabel->Caption(), "", "0"}));
    EXPECT_EQ(Form->EndLabel->Caption(), "OK");
}

// Until the extraction gives the file count the bar stands empty; it never turns into a busy bar.
TEST_F(InstallWindow, ProgressBarStaysEmptyNotBusyBeforeTheExtraction) {
    // A part large enough that its copy lets the window handle events between its pieces.
    Form.reset();
    WriteFile(Folder.Path("payload/Kestrovane"), "#!/bin/sh\n" + RandomBytes(1500000, 5));
    ASSERT_EQ(MakeSetup(Folder.Path("program"), Folder.Path("payload"), "4m", Folder.Path("sources"),
                        Folder.Path("Setup")),
              0);
    ASSERT_TRUE(ReadSetupFile(Pers, FromSystemFileName(Folder.Path("Setup"))));
    ASSERT_TRUE(Pers.SetMarchio("Tavrosyn"));
    Form = std::make_unique<TfrmInstall>(nullptr);
    Form->Show();
    kvtest::Click(Form->cmdDirOK);
    Form->ProgressBar->SetPosition(40);
    // Looks at the bar each time the part copy lets the window handle its events.
    int Seen = 0;
    bool Extracting = false;
    SetMessagePump([&](int64_t) {
        Extracting = Extracting || Form->Engine().Installing();
        if (Form->Engine().TempFile().empty() || Extracting)
            return;
        ++Seen;
        EXPECT_EQ(Form->ProgressBar->Position(), 0);
        EXPECT_GT(Form->ProgressBar->Max(), Form->ProgressBar->Min());
    });
    kvtest::Click(Form->cmdConfirmNEXT);
    SetMessagePump(nullptr);
    EXPECT_GT(Seen, 0);
    EXPECT_EQ(Form->EndLabel->Caption(), "OK");
}

// A file that cannot be replaced is asked about in the framework's confirmation dialog.
TEST_F(InstallWindow, FileInUseIsAskedAboutInTheConfirmationDialog) {
    // A folder where full.per goes: nothing can write the file until it is gone.
    fs::create_directories(Proposed() + "full.per/in use");
    kvtest::Click(Form->cmdDirOK);
    kvtest::MessageBoxRecorder Boxes(IDNO);
    kvtest::Click(Form->cmdConfirmNEXT);
    ASSERT_FALSE(Boxes.Boxes.empty());
    EXPECT_TRUE(Boxes.Boxes[0].Text.starts_with("ERROR: unable to write file\r\n")) << Boxes.Boxes[0].Text;
    EXPECT_EQ(Boxes.Boxes[0].Caption, "Confirm");
    EXPECT_EQ(Boxes.Boxes[0].Flags, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(InstallWindow, DamagedPartEndsOnTheRedNotOkWithTheMessage) {
    Damage(Pers.Setup.ZipPack[0].Offset + 30000);
    kvtest::Click(Form->cmdDirOK);
    kvtest::MessageBoxRecorder Boxes;
    kvtest::Click(Form->cmdConfirmNEXT);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, CompleteFailedMessage);
    EXPECT_EQ(Page(), Form->TabEnd);
    EXPECT_EQ(Form->EndLabel->Caption(), "NOT OK");
    EXPECT_EQ(Form->EndLabel->Font()->Color(), TColor(0x0000FF));
    EXPECT_EQ(Form->EndLabel->Left(), TfrmInstall::EndLabelNotOkLeft);
    EXPECT_TRUE(Form->Enabled());
    EXPECT_FALSE(TemporaryFolderLeft());
    EXPECT_EQ(RecordedBrand(), "");
}

// Cancel and the close command before the installation: Exit closes the window, Resume keeps it.
TEST_F(InstallWindow, ExitDialogBeforeTheInstallation) {
    const struct {
        const char* Name;
        bool ConfirmPage;
        bool CloseBox;
        const char* Answer;
        bool Closed;
    } Cases[] = {
        {"folder page Cancel, Resume", false, false, "cmdResume", false},
        {"folder page Cancel, Exit", false, false, "cmdExit", true},
        {"confirmation page Cancel, Exit", true, false, "cmdExit", true},
        {"close box on the folder page, Resume", false, true, "cmdResume", false},
        {"close box on the confirmation page, Exit", true, true, "cmdExit", true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Form = std::make_unique<TfrmInstall>(nullptr);
        Form->Show();
        if (C.ConfirmPage)
            kvtest::Click(Form->cmdDirOK);
        bool DisabledMeanwhile = false;
        kvtest::ModalAnswer Answer("TfrmExit", [&](TCustomForm* Dialog) {
            DisabledMeanwhile = !Form->Enabled();
            EXPECT_EQ(Dialog->Owner(), Form.get());
            // The window waits for the answer: its close box asks nothing more meanwhile.
            kvtest::ClickCloseBox(Form.get());
            kvtest::Settle();
            int Dialogs = 0;
            for (int i = 0; i < Screen->FormCount(); ++i)
                Dialogs += Screen->Forms(i)->ClassName() == "TfrmExit";
            EXPECT_EQ(Dialogs, 1);
            EXPECT_TRUE(Form->Visible());
            kvtest::Click(Dialog, C.Answer);
        });
        if (C.CloseBox)
            kvtest::ClickCloseBox(Form.get());
        else
            kvtest::Click(C.ConfirmPage ? Form->cmdConfirmCANCEL : Form->cmdDirCANCEL);
        kvtest::Settle();
        EXPECT_TRUE(DisabledMeanwhile);
        EXPECT_EQ(!Form->Visible(), C.Closed);
        EXPECT_EQ(Form->Enabled(), !C.Closed);
    }
}

// After Resume the page goes on as when it showed: its forward button has the focus and Return presses it.
TEST_F(InstallWindow, ResumeGivesThePagesForwardButtonTheFocusBack) {
    const struct {
        const char* Name;
        bool ConfirmPage;
        bool CloseBox;
    } Cases[] = {
        {"folder page Cancel", false, false},
        {"confirmation page Cancel", true, false},
        {"close box on the folder page", false, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        Form = std::make_unique<TfrmInstall>(nullptr);
        Form->Show();
        kvtest::Settle();
        if (C.ConfirmPage)
            kvtest::Click(Form->cmdDirOK);
        TColorBitBtn* Forward = C.ConfirmPage ? Form->cmdConfirmNEXT : Form->cmdDirOK;
        TTabSheet* Shown = Page();
        kvtest::ModalAnswer Answer("TfrmExit",
                                   [](TCustomForm* Dialog) { kvtest::Click(Dialog, "cmdResume"); });
        if (C.CloseBox)
            kvtest::ClickCloseBox(Form.get());
        else
            kvtest::Click(C.ConfirmPage ? Form->cmdConfirmCANCEL : Form->cmdDirCANCEL);
        kvtest::Settle();
        ASSERT_EQ(Page(), Shown);
        EXPECT_EQ(Form->ActiveControl(), Forward);
        EXPECT_TRUE(Forward->Focused());
        kvtest::PressKeyAtFocus(Form.get(), VK_RETURN);
        kvtest::Settle();
        EXPECT_EQ(Page(), C.ConfirmPage ? Form->TabEnd : Form->TabConfirm);
    }
}

TEST_F(InstallWindow, ExitDuringTheInstallationEndsOnNotOkWithoutMessageOrTemporaryFolder) {
    for (const char* Answer : {"cmdResume", "cmdExit"}) {
        SCOPED_TRACE(Answer);
        fs::remove_all(Proposed());
        Form = std::make_unique<TfrmInstall>(nullptr);
        Form->Show();
        kvtest::Click(Form->cmdDirOK);
        // The technician presses Cancel as soon as the first part is being copied.
        TTimer Presser(nullptr);
        Presser.SetInterval(1);
        bool Pressed = false;
        bool PausedMeanwhile = false;
        Presser.OnTimer = [&](TObject*) {
            if (Pressed || Form->Engine().TempFile().empty())
                return;
            Pressed = true;
            kvtest::Click(Form->cmdInstallCANCEL);
        };
        kvtest::ModalAnswer Exit("TfrmExit", [&](TCustomForm* Dialog) {
            PausedMeanwhile = Form->Engine().Pause && !Form->Enabled();
            kvtest::Click(Dialog, Answer);
        });
        kvtest::MessageBoxRecorder Boxes;
        kvtest::Click(Form->cmdConfirmNEXT);
        Presser.SetEnabled(false);
        EXPECT_TRUE(Pressed);
        EXPECT_TRUE(PausedMeanwhile);
        EXPECT_TRUE(Boxes.Boxes.empty());
        const bool Exited = AnsiString(Answer) == "cmdExit";
        EXPECT_EQ(Form->EndLabel->Caption(), Exited ? "NOT OK" : "OK");
        EXPECT_EQ(RecordedBrand(), Exited ? "" : "Tavrosyn");
        TRegistry Registry;
        Registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (Registry.OpenKey(ProgramSettingsKey, false))
            Registry.DeleteValue("Brand");
        EXPECT_EQ(Page(), Form->TabEnd);
        EXPECT_TRUE(Form->Enabled());
        EXPECT_FALSE(TemporaryFolderLeft());
    }
}

// Exit chosen while the last member is being written holds from that moment on, before the member is
// complete; the extraction looks at it again only when another member starts, so without an extra file
// after it the installation is complete and ends OK with its links, and with one it ends on NOT OK without
// a message and leaves nothing of itself.
TEST_F(InstallWindow, ExitWhileTheLastMemberIsWrittenHoldsBeforeTheMemberIsComplete) {
    const struct {
        const char* Name;
        bool ExtraFile;
        bool Completed;
    } Cases[] = {
        {"an extra file after it", true, false},
        {"nothing after it", false, true},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        fs::remove_all(Folder.Path("home"));
        if (!C.ExtraFile)
            Pers.Setup.FileAgg.Clear();
        Form = std::make_unique<TfrmInstall>(nullptr);
        Form->Show();
        kvtest::Click(Form->cmdDirOK);
        // The technician presses Cancel as the first piece of the last member is written; the press reaches
        // the window while the member is still being written.
        TUnZip& Zip = Form->Engine().Zip();
        int AskedAt = -1;
        bool DisabledAndPausedMeanwhile = false;
        bool CancelledWhileWriting = false;
        Zip.OnFilePercentDone = [&](TObject*, int Percent) {
            const bool LastMember = Form->Engine().Installing() &&
                                    Form->FileInstallLabel->Caption() == Zip.GetFullname(Zip.GetCount() - 1);
            if (!LastMember)
                return;
            if (AskedAt < 0) {
                AskedAt = Percent;
                RunQueued([this] { kvtest::Click(Form->cmdInstallCANCEL); });
            } else if (Percent < 100 && Form->Engine().Cancel) {
                CancelledWhileWriting = true;
            }
        };
        kvtest::ModalAnswer Exit("TfrmExit", [&](TCustomForm* Dialog) {
            DisabledAndPausedMeanwhile = !Form->Enabled() && Form->Engine().Pause;
            kvtest::Click(Dialog, "cmdExit");
        });
        kvtest::MessageBoxRecorder Boxes;
        kvtest::Click(Form->cmdConfirmNEXT);
        EXPECT_TRUE(Exit.Answered());
        EXPECT_GE(AskedAt, 0);
        EXPECT_LT(AskedAt, 100);
        EXPECT_TRUE(DisabledAndPausedMeanwhile);
        EXPECT_TRUE(CancelledWhileWriting);
        EXPECT_TRUE(Boxes.Boxes.empty());
        EXPECT_EQ(Page(), Form->TabEnd);
        EXPECT_EQ(Form->EndLabel->Caption(), C.Completed ? "OK" : "NOT OK");
        EXPECT_TRUE(Form->Enabled());
        EXPECT_EQ(fs::exists(Proposed()), C.Completed);
        if (C.Completed) {
            EXPECT_TRUE(ReadFile(Proposed() + "Kestrovane") == ReadFile(Folder.Path("payload/Kestrovane")));
            EXPECT_TRUE(ReadFile(Proposed() + "full.per") == ReadFile(Folder.Path("payload/full.per")));
            EXPECT_TRUE(fs::exists(Folder.Path("home/Desktop/Kestrovane.desktop")));
        }
        EXPECT_EQ(RecordedBrand(), C.Completed ? "Tavrosyn" : "");
        EXPECT_FALSE(TemporaryFolderLeft());
    }
}

TEST_F(InstallWindow, SiblingSetupInstallsIntoItsProposedFolderWithoutAsking) {
    Pers.MarchioSel->Id = "WUSK";
    Pers.Setup.Nome = "vuxlEMA-910";
    Form = std::make_unique<TfrmInstall>(nullptr);
    EXPECT_EQ(Page(), Form->TabInstall);
    EXPECT_EQ(Form->DirConfirmLabel->Caption(), Form->DirDirLabel->Caption());
    EXPECT_NE(Form->DirDirLabel->Caption().find("/Programme/"), AnsiString::npos);
    kvtest::MessageBoxRecorder Boxes;
    Form->Show();
    EXPECT_TRUE(kvtest::WaitUntil([this] { return Page() == Form->TabEnd; }, 30000));
    EXPECT_FALSE(Form->AutoInstallTimer->Enabled());
    EXPECT_EQ(Form->EndLabel->Caption(), "OK");
    EXPECT_TRUE(fs::exists(Proposed() + "Kestrovane"));
}

TEST_F(InstallWindow, EndPageClosesWithoutAskingByCloseBoxOrReturn) {
    kvtest::Click(Form->cmdDirOK);
    kvtest::Click(Form->cmdConfirmNEXT);
    ASSERT_EQ(Page(), Form->TabEnd);
    EXPECT_EQ(Form->ActiveControl(), Form->cmdEndOK);
    for (const bool Return : {true, false}) {
        Form->Show();
        if (Return)
            kvtest::PressKeyAtFocus(Form.get(), VK_RETURN);
        else
            kvtest::ClickCloseBox(Form.get());
        kvtest::Settle();
        EXPECT_FALSE(Form->Visible()) << (Return ? "Return" : "close box");
    }
}

// Each page that shows gives its forward button the focus, so that Return goes on as a click on it does;
// Esc never ends Setup, on no page.
TEST_F(InstallWindow, ReturnGoesOnFromEveryPageAndEscDoesNothing) {
    const struct {
        TTabSheet* Shown;
        TColorBitBtn* Forward;
        TTabSheet* Next; // nullptr: the window closes
    } Pages[] = {{Form->TabDir, Form->cmdDirOK, Form->TabConfirm},
                 {Form->TabConfirm, Form->cmdConfirmNEXT, Form->TabEnd},
                 {Form->TabEnd, Form->cmdEndOK, nullptr}};
    for (const auto& P : Pages) {
        SCOPED_TRACE(P.Shown->Name());
        kvtest::Settle(); // the window comes up
        ASSERT_EQ(Page(), P.Shown);
        EXPECT_EQ(Form->ActiveControl(), P.Forward);
        EXPECT_TRUE(P.Forward->Focused());
        kvtest::PressKeyAtFocus(Form.get(), VK_ESCAPE);
        kvtest::Settle();
        EXPECT_TRUE(Form->Visible());
        EXPECT_EQ(Page(), P.Shown);
        kvtest::PressKeyAtFocus(Form.get(), VK_RETURN);
        kvtest::Settle();
        if (P.Next)
            EXPECT_EQ(Page(), P.Next);
        else
            EXPECT_FALSE(Form->Visible());
    }
    EXPECT_EQ(Form->EndLabel->Caption(), "OK");
}

// Tab goes round the buttons a technician sees on the page and nothing else, and a click on an empty part of
// the window leaves the focus where it was, so that Return still goes on.
TEST_F(InstallWindow, TabStopsOnlyOnWhatShowsAndAClickOnNothingKeepsTheFocus) {
    const struct {
        TTabSheet* Shown;
        TColorBitBtn* Forward;
        TTabSheet* Next;
    } Pages[] = {{Form->TabDir, Form->cmdDirOK, Form->TabConfirm},
                 {Form->TabConfirm, Form->cmdConfirmNEXT, Form->TabEnd}};
    for (const auto& P : Pages) {
        SCOPED_TRACE(P.Shown->Name());
        kvtest::Settle();
        ASSERT_EQ(Page(), P.Shown);
        ASSERT_TRUE(P.Forward->Focused());
        int Stops = 0;
        do {
            kvtest::PressKeyAtFocus(Form.get(), VK_TAB);
            const TWinControl* At = Form->ActiveControl();
            ASSERT_NE(At, nullptr);
            EXPECT_NE(dynamic_cast<const TColorBitBtn*>(At), nullptr) << At->Name();
            EXPECT_TRUE(At->Showing()) << At->Name();
        } while (!P.Forward->Focused() && ++Stops < 8);
        EXPECT_EQ(Stops, 2) << "the page's three buttons";

        kvtest::ClickAt(P.Shown, 10, 240);
        EXPECT_TRUE(P.Forward->Focused());
        kvtest::PressKeyAtFocus(Form.get(), VK_RETURN);
        kvtest::Settle();
        EXPECT_EQ(Page(), P.Next);
    }
}

// The pointer's own events and the window's own timer.
TEST_F(InstallWindow, ConfirmationPicturesFollowThePointer) {
    kvtest::Click(Form->cmdDirOK);
    EXPECT_EQ(Form->ConfirmCANCELAnim->FrameIndex(), 1);
    kvtest::MovePointer(Form->cmdConfirmBACK);
    WaitForSteps(Form->ConfirmBACKAnim, 2);
    // Straight from one button to the next: every picture started runs on.
    kvtest::MovePointer(Form->cmdConfirmNEXT);
    WaitForRestart(Form->ConfirmNEXTAnim);
    WaitForSteps(Form->ConfirmBACKAnim, 2);
    kvtest::MovePointer(Form->cmdConfirmCANCEL);
    WaitForFrameOrLater(Form->ConfirmCANCELAnim, 2);
    WaitForFrameOrLater(Form->ConfirmCANCELAnim, 15);
    // Cancel's picture plays once and holds while the others loop on.
    WaitForSteps(Form->ConfirmNEXTAnim, 2);
    WaitForSteps(Form->ConfirmBACKAnim, 2);
    EXPECT_EQ(Form->ConfirmCANCELAnim->FrameIndex(), 15);
    // The page itself stops them all and shows their rest pictures.
    kvtest::MovePointer(Form->TabConfirm, 5, 230);
    const auto AtRest = [this] {
        return Form->ConfirmBACKAnim->FrameIndex() == 0 && Form->ConfirmNEXTAnim->FrameIndex() == 0 &&
               Form->ConfirmCANCELAnim->FrameIndex() == 1;
    };
    EXPECT_TRUE(AtRest());
    kvtest::WaitUntil([] { return false; }, 500);
    EXPECT_TRUE(AtRest());
}

} // namespace
