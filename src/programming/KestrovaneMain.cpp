/*
 * Builds the application object, describes the start-up as a set of callbacks, lets RunStartup
 * work through them and then takes everything down. The callbacks capture nothing and meet through
 * globals: reading the personalisation creates pers and the message box, which the personalising
 * and window steps then use, so it has to come before them. The exit code is kept in a local while
 * the teardown runs.
 */
#include "programming/KestrovaneMain.h"

#include "programming/FrmMain.h"
#include "programming/FrmTipo.h"
#include "programming/PopUp1.h"
#include "programming/Startup.h"

#include "controls/GaFlash.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Font.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "personalisation/Personalizzazione.h"
#include "personalisation/SceltaMarchio.h"
#include "platform/OSVersion.h"
#include "platform/ProgramFolder.h"
#include "rtl/FileUtils.h"
#include "tools/Password.h"
#include "utilfunctions/FrmMessage.h"
#include "utilfunctions/Version.h"

#include <memory>

namespace {

AnsiString WindowTitle() {
    return "Kestrovane Ver. " + GetExeVersion();
}

// Needs pers to be set already, because Colora is called on it.
void CreateMessageBox() {
    frmMessage = new TfrmMessage(WindowTitle());
    pers->Colora(frmMessage);
    frmMessage->MessageLabel->Font()->SetSize(14);
    frmMessage->MessageLabel->Font()->SetColor(clWhite);
}

void CreateWindows(const TCommandLineOptions& Options) {
    frmMessage->SetCaption(WindowTitle());
    TfrmMain* Main = nullptr;
    Application->CreateForm(Main);
    frmMain = Main;
    Application->CreateForm(PopUp1);
    Application->CreateForm(frmTipo);
    Application->CreateForm(frmPassword);
    // The fixed baud setting is in place before a file is loaded, and the two automatic-run flags
    // are set last, once the file and port have been handled.
    Main->FixedBaud57600 = Options.FixedBaud57600;
    if (!Options.FileName.empty())
        Main->LoadProFile(Options.FileName);
    if (!Options.PortText.empty())
        Main->cmbxCOMPortSelection->SetItemIndex(
            Main->cmbxCOMPortSelection->Items()->IndexOf(Options.PortText));
    Main->AutoProgram = Options.AutoProgram;
    Main->CloseAfterRun = Options.CloseAfterRun;
}

} // namespace

int KestrovaneMain(int Argc, char** Argv) {
    auto App = std::make_unique<TApplication>(Argc, Argv);
    GaFlashStart(); // the instrument library's start: its tick runs until GaFlashEnd below
    Application->SetTitle("Kestrovane");
    Application->SetIconResources({"KESTROVANE-ICON-48", "KESTROVANE-ICON-256"});
    // Argv[0] is skipped, so Args[0] is the first real argument.
    std::vector<AnsiString> Args;
    for (int I = 1; I < Argc; ++I)
        Args.push_back(FromSystemFileName(Argv[I]));

    // Filling in the steps runs none of them; that starts with RunStartup.
    TStartupSteps Steps;
    Steps.IsSupportedSystem = [] {
        return platform::OSVersion().Platform == platform::osWindowsNT;
    };
    Steps.ShowSystemWarning = [](const AnsiString& Text) {
        MessageBox(Text, "Error", MB_ICONWARNING);
    };
    Steps.ReadPersonalisation = [](const AnsiString& Path) {
        // pers and the message box exist before the file is read, so both are there even when
        // reading fails.
        pers = new TPersonalizzazione();
        pers->Titolo = WindowTitle();
        CreateMessageBox();
        return pers->ReadPersonalizzazioneFromFile(Path, rwEverything);
    };
    Steps.ShowMessage = [](const AnsiString& Text) {
        TfrmMessage::ShowText(Text);
    };
    Steps.Personalise = [] {
        pers->Nome = "AGGIORNAMENTI";
        pers->OnSceltaMarchio = TfrmSceltaMarchio::Scegli;
        return pers->Personalizza();
    };
    Steps.CreateWindows = CreateWindows;
    Steps.RunMessageLoop = [] {
        Application->Run();
    };
    Steps.ShowException = [](const std::exception& Error) {
        // Only the text of the error is carried over into the Exception that is shown.
        Exception Shown(Error.what());
        Application->ShowException(Shown);
    };
    const int ExitCode = RunStartup(Args, FromSystemFileName(platform::ProgramFolder()), Steps);
    // The message box was made with plain new and not through CreateForm, so it is deleted by
    // hand.
    delete frmMessage;
    frmMessage = nullptr;
    App.reset(); // frees the windows it owns
    // These windows went with the application object, so their globals are cleared to leave no
    // dangling pointers.
    PopUp1 = nullptr;
    frmTipo = nullptr;
    frmPassword = nullptr;
    // pers goes after the windows, so it is still there while they are being destroyed.
    delete pers;
    pers = nullptr;
    GaFlashEnd(); // the instrument library's end, once the application object is gone
    return ExitCode;
}
