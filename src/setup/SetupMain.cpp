/*
 * Runs Setup from start to end: the message window, the personalisation read from the program's
 * own file, the options, the brand and country choice, then the installation window. SetupMain
 * holds the global objects that these steps share and deletes them after Run, whether it returned
 * or its exception was shown.
 */
#include "setup/SetupMain.h"

#include "controls/GaFlash.h"
#include "controls/GaProfile.h"
#include "framework/Application.h"
#include "framework/Forms.h"
#include "personalisation/Personalizzazione.h"
#include "setup/FrmInstall.h"
#include "setup/PersonalizzaSetup.h"
#include "setup/SetupFile.h"
#include "utilfunctions/FrmMessage.h"
#include "utilfunctions/PictureFit.h"

#include <memory>

namespace {

// "-PIT" selects the country IT, "-LIT" then the language IT of that country; the order matters, because
// selecting a country clears the language.
void ApplyOptions(int Argc, char** Argv) {
    for (int i = 1; i < Argc; ++i) {
        const AnsiString Arg = Argv[i];
        if (Arg.starts_with("-P"))
            pers->SetPaese(Arg.substr(2));
        else if (Arg.starts_with("-L"))
            pers->SetLingua(Arg.substr(2));
    }
}

void Install() {
    frmInstall = new TfrmInstall(nullptr);
    pers->GetLogoMarchio(frmInstall->Logo);
    FitPictureInImage(frmInstall->Logo, frmInstall->Logo, false);
    frmInstall->ShowModal();
}

void Run(int Argc, char** Argv, const AnsiString& OwnFile) {
    // The message window comes first because a failed read is reported through it.
    frmMessage = new TfrmMessage("Setup");
    pers->Colora(frmMessage);
    if (!ReadSetupFile(*pers, OwnFile)) {
        TfrmMessage::ShowText(SourceNotValidMessage);
        return;
    }
    pers->Titolo = "Setup " + VersioneTitolo(pers->Versione);
    frmMessage->SetCaption(pers->Titolo);
    // PersonalizzaSetup remembers the codes chosen here and selects them again once the brand is
    // settled.
    ApplyOptions(Argc, Argv);
    if (PersonalizzaSetup(*pers))
        Install();
}

} // namespace

int SetupMain(int Argc, char** Argv, const AnsiString& OwnFile) {
    GaSelectProfile(TGaProfile::Installer);
    auto App = std::make_unique<TApplication>(Argc, Argv);
    Application->SetTitle("Setup");
    Application->SetIconResources({"KESTROVANE-ICON-48", "KESTROVANE-ICON-256"});
    pers = new TPersonalizzazione(CapacitaSetup);
    try {
        Run(Argc, Argv, OwnFile);
    } catch (Exception& E) {
        Application->ShowException(E);
    } catch (const std::exception& E) {
        // A standard exception is wrapped with its text in the framework's own type, so that both
        // kinds are shown the same way.
        Exception Shown(E.what());
        Application->ShowException(Shown);
    }
    // The windows and the personalisation go before the application object, and each global is
    // cleared so that nothing later finds a deleted object.
    delete frmInstall;
    frmInstall = nullptr;
    delete pers;
    pers = nullptr;
    delete frmMessage;
    frmMessage = nullptr;
    App.reset();
    GaFlashEnd(); // the instrument library's end, once the application object is gone
    return 0;
}
