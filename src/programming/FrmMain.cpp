/*
 * Turns clicks in the main window into programming runs, service dialogs and language changes, and
 * answers what a run asks of its host. RunProgramming carries a run from start to end within one
 * call: it prepares the file, makes a procedure, executes it and then restores the window. Abort
 * and Exit reach a run only through AbortRequested and CloseRequested, which the handlers set
 * while Busy holds. The logo window and the automatic start go through the same click handler as
 * the operator. Settings are read while the window is built and written when it closes.
 */
#include "programming/FrmMain.h"

#include "programming/FrmLista.h"
#include "programming/FrmSelOpts.h"
#include "programming/FrmTipo.h"
#include "programming/PopUp1.h"
#include "programming/Startup.h"

#include "ComFunWin/SerialPort.h"
#include "controls/ColorBitBtn.h"
#include "controls/GaBar.h"
#include "controls/GaOpHourCounter.h"
#include "controls/Label3D.h"
#include "framework/Application.h"
#include "framework/CommonDialogs.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "imaging/ResourceHelpers.h"
#include "localisation/LxBinaryDictionary.h"
#include "localisation/LxTranslator.h"
#include "personalisation/Personalizzazione.h"
#include "personalisation/ProgramSettingsKey.h"
#include "platform/Registry.h"
#include "platform/ShellOpen.h"
#include "rtl/Format.h"
#include "rtl/Strings.h"
#include "tools/FrmLogo.h"
#include "tools/FrmTool.h"
#include "tools/FrmWireless.h"
#include "tools/Password.h"
#include "utilfunctions/FrmMessage.h"
#include "utilfunctions/Version.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

TfrmMain* MainWindow() {
    return dynamic_cast<TfrmMain*>(frmMain);
}

KV_PUBLISHED(TfrmMain) {}

namespace {

// The message code is the index, so the order is a contract with the callers: code 9, for
// instance, is the text about opening the COM port. New texts go at the end, and the table may not
// grow past 128 entries, or it would cover SuccessMessage.
const char* const MessageTexts[] = {
    "ERROR: please update Kestrovane to update this device",
    "ERROR: not a valid PRO file!",
    "ERROR: wrong file dimension",
    "ERROR: file exceeds flash dimensions",
    "ERROR: device non supported",
    "ERROR: device not recognized",
    "ERROR: device not programmed",
    "ERROR: programming kernel not found - Please reinstall Kestrovane",
    "ERROR: kernel execution did not succeed",
    "ERROR: opening COM port",
    "ERROR: setting baud rate",
    "ERROR: flash not erased",
    "ERROR: flash not programmed",
    "ERROR: no data received from device",
    "ERROR: transmission error",
    "ERROR: timeout",
    "ERROR: opening CompactFlash",
    "ERROR: bech not erased",
    "ERROR: still in programming mode",
    "ERROR: no response from bluetooth module",
    "ERROR: unable to scan modules on bluetooth module",
    "ERROR: more than one module found",
    "ERROR: no module found",
    "ERROR: unable to program bluetooth module",
    "ERROR: Card size must be at least",
    "ERROR: please use dorviplanek to update this device",
    "ERROR: the device answered late - please program it again",
};
constexpr std::uint8_t SuccessMessage = 128;

// Indexed by status code in the same way. Entry 7 holds a %d for the kernel's size, which its
// translations must keep. A code outside the table, other than ScanningStatus, empties the status
// box.
const char* const StatusTexts[] = {
    "",
    "Idle",
    "Connecting...",
    "Connection estabilished",
    "Erasing FLASH...",
    "FLASH successfully erased",
    "Programming FLASH...",
    "Downloading Kernel (%d bytes)",
    "Running kernel...",
    "Programming aborted",
};
constexpr std::uint8_t ScanningStatus = 16;
constexpr std::uint8_t IdleStatus = 1;
constexpr std::uint8_t KernelStatus = 7;
constexpr std::uint8_t AbortedStatus = 9;

constexpr int PortCount = 256;
// The program's Bluetooth cursor is installed under this number; no window of the program selects it.
constexpr TCursor BluetoothCursor = 1;

AnsiString BrandWebAddress(const AnsiString& BrandId) {
    if (BrandId == "Tavrosyn")
        return "www.tavrosyn.example.com";
    if (BrandId == "KESTROVAN")
        return "www.kestrovan.example.com";
    return "";
}

} // namespace

// The order counts. The port list is filled before ReadSettings looks the stored port up in it,
// and the dictionary is opened before a language is selected. LanguageIndex starts at 0, so the
// first ReadSettings leaves the stored language unread; SelectLanguage(-1) then asks for it.
TfrmMain::TfrmMain(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    CreateControls();
    EndLoading();
    Imutils::LoadCursorResource(BluetoothCursor, "IDC_BLUETOOTH");
    OpenUrl = [](const AnsiString& Url) {
        ShellOpen(Url);
    };
    const AnsiString Title = "Kestrovane Ver. " + GetExeVersion();
    SetCaption(Title);
    dlgChooseFileToProg->SetTitle(Title);
    TStringList Ports;
    for (int Port = 1; Port <= PortCount; ++Port)
        Ports.Add("COM" + std::to_string(Port));
    Ports.Add(MemoryCardPort);
    cmbxCOMPortSelection->SetItems(&Ports); // in one step, not item by item
    lxDict->Open();
    ReadSettings();
    SelectLanguage(-1);
    if (pers) {
        pers->Colora(this);
        pers->GetLogoMarchio(LogoImage);
    }
    ShowBrand();
}

TfrmMain::~TfrmMain() {
    for (std::FILE* File : {ProFile, KernelFile})
        if (File)
            std::fclose(File);
    if (frmMain == this)
        frmMain = nullptr;
}

// A brand with a known address gets the web label, and the Logo button appears only for the id
// GQZ. Without a selected brand the id is empty and both stay hidden.
void TfrmMain::ShowBrand() {
    const AnsiString Id = pers && pers->MarchioSel ? pers->MarchioSel->Id : AnsiString();
    const AnsiString Address = BrandWebAddress(Id);
    WebLabel->SetCaption(Address);
    WebLabel->SetVisible(!Address.empty());
    cmdLogo->SetVisible(Address.empty() && Id == "GQZ");
}

void TfrmMain::ShowMessageCode(std::uint8_t Code) {
    AnsiString Text;
    if (Code < std::size(MessageTexts))
        Text = MessageTexts[Code];
    else if (Code == SuccessMessage)
        Text = "Device programmed successfully";
    // Codes below 128 beep even when they have no text: code 40 sounds but opens no message.
    // Success opens its message without the beep.
    if (Code < SuccessMessage)
        MessageBeep(MB_ICONASTERISK);
    if (!Text.empty())
        TfrmMessage::ShowText(TLxDictionary::Translate(lxDict, Text));
}

void TfrmMain::ShowStatus(std::uint8_t Code) {
    AnsiString Text;
    if (Code < std::size(StatusTexts))
        Text = TLxDictionary::Translate(lxDict, StatusTexts[Code]);
    else if (Code == ScanningStatus)
        Text = TLxDictionary::Translate(lxDict, "Scanning...");
    if (Code == KernelStatus)
        Text = Format(Text, KernelSize);
    lbl3dStatusBox->SetCaption(Text);
    // Painted at once, because a run holds the handler it was started from and an ordinary paint
    // message could come late.
    lbl3dStatusBox->Repaint();
}

void TfrmMain::ResetDisplay(bool All) {
    if (All) {
        lbl3dProgFile->SetCaption(TLxDictionary::Translate(lxDict, "No file selected"));
        lblDeviceName->SetCaption("-");
        lblSWVersion->SetCaption("--.---");
        DeviceImage->Picture()->SetGraphic(nullptr);
    }
    lbl3dStatusBox->SetCaption(TLxDictionary::Translate(lxDict, "Idle"));
    gaProgress->SetValue(0);
    gaOpHourCounter->SetTime(0, 0, 0);
}

// Program is missing from this list because it serves as Abort while a run lasts. The baud choice
// comes back only if BaudChangeable allows it.
void TfrmMain::EnableControls(bool On) {
    for (TControl* Control : std::initializer_list<TControl*>{
             cmbxCOMPortSelection, cmdBrowseFile, cmdGBLanguageSelect, cmdITLanguageSelect,
             cmdFRLanguageSelect, cmdWireless, cmdTool, cmdLogo, cmdExit})
        Control->SetEnabled(On);
    static_cast<TControl*>(rdgrpBaudRate)->SetEnabled(On && BaudChangeable);
}

void TfrmMain::ReadSettings() {
    try {
        TRegistry Registry;
        Registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (Registry.OpenKey(ProgramSettingsKey, true)) {
            if (LanguageIndex == -1 && Registry.ValueExists("Language"))
                LanguageIndex = Registry.ReadInteger("Language");
            if (Registry.ValueExists("Port"))
                cmbxCOMPortSelection->SetItemIndex(
                    cmbxCOMPortSelection->Items()->IndexOf(Registry.ReadString("Port")));
            RestrictedDevicesEnabled = Registry.ValueExists("EnableJX");
        }
    } catch (const Exception&) {
        // An unreadable store leaves the defaults.
    }
    if (LanguageIndex < 0 || LanguageIndex > 2)
        LanguageIndex = 0;
    // A stored port name that is not in the list gives -1 and falls back to the first item, COM1.
    if (cmbxCOMPortSelection->ItemIndex() < 0)
        cmbxCOMPortSelection->SetItemIndex(0);
}

AnsiString TfrmMain::WriteSettings() {
    using platform::RegValue;
    using platform::RegValueKind;
    TRegistry Registry;
    Registry.SetRootKey(HKEY_LOCAL_MACHINE);
    RegValue Language;
    Language.Name = "Language";
    Language.Kind = RegValueKind::DWord;
    Language.DWord = static_cast<std::uint32_t>(LanguageIndex);
    RegValue Port;
    Port.Name = "Port";
    Port.Text = cmbxCOMPortSelection->Text();
    try {
        // One write: a store that refuses keeps none of the choices, so that the report of the failure is
        // true.
        Registry.WriteValues(ProgramSettingsKey, {Language, Port});
    } catch (const Exception& Error) {
        return Error.Message; // a damaged store
    }
    return Registry.LastErrorMsg();
}

// Index -1 means the stored language: it makes ReadSettings take the value from the store, and a
// stored 7 or a missing value ends as 0. A click on a flag passes 0 to 2, and the store learns of
// it when the window closes.
void TfrmMain::SelectLanguage(int Index) {
    LanguageIndex = Index;
    if (Index == -1)
        ReadSettings();
    if (LanguageIndex < 0 || LanguageIndex > 2)
        LanguageIndex = 0;
    lxDict->SetLanguage(LanguageIndex);
    ShapeGB->SetVisible(LanguageIndex == 0);
    ShapeIT->SetVisible(LanguageIndex == 1);
    ShapeFR->SetVisible(LanguageIndex == 2);
}

void TfrmMain::cmdGBLanguageSelectClick(TObject*) {
    SelectLanguage(0);
}
void TfrmMain::cmdITLanguageSelectClick(TObject*) {
    SelectLanguage(1);
}
void TfrmMain::cmdFRLanguageSelectClick(TObject*) {
    SelectLanguage(2);
}

void TfrmMain::cmdBrowseFileClick(TObject*) {
    if (dlgChooseFileToProg->Execute())
        LoadProFile(dlgChooseFileToProg->FileName());
}

// One button starts and stops. During a run the click only sets a flag; the window stays busy
// until the procedure has ended and Execute returns.
void TfrmMain::cmdProgramAbortClick(TObject*) {
    if (Busy) {
        AbortRequested = true;
        return;
    }
    RunProgramming();
}

void TfrmMain::RunProgramming() {
    if (!PrepareProgramming()) {
        // Nothing was written: the run failed, and an unattended start must not wait for an operator.
        LastRunResult = 1;
        if (CloseAfterRun)
            Close();
        return;
    }
    // Made before Busy is set and the controls are disabled, so a factory that throws does not
    // leave the window locked.
    std::unique_ptr<TRunProcedure> Procedure = NewRunProcedure();
    Busy = true;
    AbortRequested = false;
    CloseRequested = false;
    ResetDisplay(false);
    EnableControls(false);
    const AnsiString Abort = TLxDictionary::Translate(lxDict, "Abort");
    SetProgramGlyph(1, 14, "&" + Abort);
    gaOpHourCounter->SetCount(true);

    bool Succeeded = false;
    std::exception_ptr Failure;
    try {
        Procedure->Execute();
        Succeeded = Procedure->Succeeded();
    } catch (...) {
        // The window must stay usable: clean up first, then report.
        Failure = std::current_exception();
    }
    // This clean-up is common to success, failure and exception, so the next run starts with the
    // port closed and no procedure left over.
    Procedure.reset();
    Comm->Close();
    gaOpHourCounter->SetCount(false);
    if (Succeeded) {
        LastRunResult = 0;
        ShowStatus(IdleStatus);
        gaProgress->SetValue(100);
        if (!CloseAfterRun)
            ShowMessageCode(SuccessMessage);
    } else {
        // A failed or aborted run must not leave the bar looking like a finished one.
        LastRunResult = 1;
        ShowStatus(AbortRequested ? AbortedStatus : IdleStatus);
        gaProgress->SetValue(0);
    }
    EnableControls(true);
    const AnsiString Program = TLxDictionary::Translate(lxDict, "Program");
    SetProgramGlyph(0, 4, "&" + Program);
    cmdProgramAbort->SetEnabled(ProFile != nullptr);
    Busy = false;
    if (CloseRequested || CloseAfterRun)
        Close();
    // Rethrown last, so that the controls, the flags and a pending close are settled before the
    // error reaches the caller.
    if (Failure)
        std::rethrow_exception(Failure);
}

// While a run lasts, Exit acts as Abort with a note to close: RunProgramming closes the window
// once the procedure has returned. Closing here would take the window away from a run that still
// uses it.
void TfrmMain::cmdExitClick(TObject*) {
    if (Busy) {
        AbortRequested = true;
        CloseRequested = true;
        return;
    }
    Close();
}

void TfrmMain::WMSysCommand(TWMSysCommand& Message) {
    // Windows uses the low four bits of the command itself, so they are masked off: 0xF063 becomes
    // 0xF060, which is SC_CLOSE. The close box then follows the same rule as Exit instead of
    // closing in the middle of a run.
    if ((Message.CmdType & 0xFFF0) == SC_CLOSE) {
        cmdExitClick(this);
        return;
    }
    TForm::WMSysCommand(Message);
}

void TfrmMain::FormClose(TObject*, TCloseAction&) {
    const AnsiString Reason = WriteSettings();
    // The window closes all the same. The technician learns why the choices are lost, once a run; an
    // unattended run must not wait for anyone.
    if (Reason.empty() || SettingsFailureShown || CloseAfterRun)
        return;
    SettingsFailureShown = true;
    TfrmMessage::ShowText(TLxDictionary::Translate(lxDict, "The settings could not be saved:") + "\n" +
                          Reason);
}

void TfrmMain::FormShow(TObject*) {
    // The timer puts the run off until this event is over; a run started right here would hold up
    // the show event until it ended.
    if (AutoProgram && cmdProgramAbort->Enabled())
        tmrAutoProgram->SetEnabled(true);
}

void TfrmMain::tmrAutoProgramTimer(TObject*) {
    // Switched off first to make it a single shot. The run keeps handling messages while it waits,
    // and a timer still ticking would click the button again, which during a run means Abort.
    tmrAutoProgram->SetEnabled(false);
    if (cmdProgramAbort->Enabled())
        cmdProgramAbortClick(this);
}

void TfrmMain::WebLabelClick(TObject*) {
    if (!WebLabel->Caption().empty())
        OpenUrl("http://" + WebLabel->Caption());
}

namespace {

// The service password for one entry; true when it was given.
bool ServicePasswordAccepted(std::uint8_t Flag) {
    frmPassword = new TfrmPassword(nullptr, "", Flag);
    frmPassword->ShowModal();
    const bool Accepted = frmPassword->Accepted == 1;
    delete frmPassword;
    frmPassword = nullptr;
    return Accepted;
}

} // namespace

void TfrmMain::cmdWirelessClick(TObject*) {
    if (!ServicePasswordAccepted(0))
        return;
    Hide();
    // Declared before Window and therefore destroyed after it: the module window goes first, then
    // the main window comes back, also when an exception is thrown.
    struct ShowAgain {
        TfrmMain* Main;
        ~ShowAgain() { Main->Show(); }
    } Again{this};
    std::unique_ptr<TfrmWireless> Window(new TfrmWireless(this));
    // Items 0 to 255 are COM1 to COM256 and item 256 is the card mode, so COM3 passes index 2 to
    // both port lists.
    const int Port = cmbxCOMPortSelection->ItemIndex();
    // The last item is the memory-card mode, which no module list holds.
    if (Port >= 0 && Port < cmbxCOMPortSelection->Items()->Count() - 1) {
        Window->SPortComboBox->SetItemIndex(Port);
        Window->MPortComboBox->SetItemIndex(Port);
    }
    Window->OnInstructions = [](const std::vector<TWirelessInstruction>& Set) {
        std::vector<TInstructionStep> Steps;
        for (const TWirelessInstruction& Step : Set)
            Steps.push_back({Step.Picture, Step.Text});
        // The module window's instructions show their first step at once.
        return PopUp1->PlayAsWritten(Steps, 1);
    };
    Window->ShowModal();
}

void TfrmMain::cmdToolClick(TObject*) {
    if (!ServicePasswordAccepted(1))
        return;
    frmTool = new TfrmTool(this, {Comm, cmbxCOMPortSelection->ItemIndex() + 1, [this](std::uint8_t Code) {
                                      ShowMessageCode(Code);
                                  }});
    frmTool->ShowModal();
    delete frmTool;
    frmTool = nullptr;
}

void TfrmMain::cmdLogoClick(TObject*) {
    if (!ServicePasswordAccepted(1))
        return;
    frmLogo = new TfrmLogo(nullptr, LogoFile);
    frmLogo->ShowModal();
    const bool Run = frmLogo->ProgramLogo == 1 || frmLogo->EraseLogo == 1;
    delete frmLogo;
    frmLogo = nullptr;
    if (!Run)
        return;
    // The logo goes through the ordinary run under a device code of its own. Item 3 is 57600 baud.
    // Program is enabled by hand, because the logo window can be used with no firmware file loaded
    // and the button may still be disabled.
    DeviceCode = "JX-4600-LOGO";
    rdgrpBaudRate->SetItemIndex(3);
    static_cast<TControl*>(rdgrpBaudRate)->SetEnabled(true);
    BaudChangeable = true;
    cmdProgramAbort->SetEnabled(true);
    cmdProgramAbortClick(this);
}

int TfrmMain::BaudItemIndex() const {
    return rdgrpBaudRate->ItemIndex();
}
void TfrmMain::SetBaudItemIndex(int Index) {
    rdgrpBaudRate->SetItemIndex(Index);
}
void TfrmMain::SetProgressPosition(double Percent) {
    gaProgress->SetValue(static_cast<float>(Percent));
}

bool TfrmMain::ShowInstructions(const std::vector<TInstructionStep>& Steps) {
    return PopUp1->Play(Steps);
}
void TfrmMain::ShowDevicePrompt(int Page) {
    frmTipo->ShowPage(static_cast<std::uint8_t>(Page));
}
void TfrmMain::ShowDevicePromptModal(int Page) {
    frmTipo->ShowPage(static_cast<std::uint8_t>(Page));
}
std::uint8_t TfrmMain::DevicePromptResult() const {
    return frmTipo->Result;
}
void TfrmMain::SetDevicePromptResult(std::uint8_t Result) {
    frmTipo->Result = Result;
}
void TfrmMain::CloseDevicePrompt() {
    frmTipo->Close();
}

bool TfrmMain::ChooseConnection(std::int8_t& Selection) {
    TfrmSelOpts Choice(&Selection, this, 0);
    return Choice.ShowChoice();
}
bool TfrmMain::ChooseFromList(TStringList* Items, const AnsiString& Title, int& Index) {
    // The dialog writes -1 into Index as it is built, so a cancelled choice overwrites the
    // caller's old value too.
    TfrmLista Choice(this, &Index, Items, Title);
    return Choice.ShowChoice();
}
