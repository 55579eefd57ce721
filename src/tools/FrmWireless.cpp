/*
 * Reads a Bluetooth module's setup or scans for other modules from it, and keeps the window's
 * controls in step with that work. A click goes through RunReadOrScan to RunOperation, which runs
 * the steps and cleans up after them: open the port, show instructions, take the busy look,
 * connect, then read or scan and show a result. Driver holds the current adapter and is replaced
 * at each connection attempt, so an abort is remembered in FAbortRequested as well. ShowResult
 * reads that abort, so it has to run before EndOperation forgets it.
 */
#include "tools/FrmWireless.h"

#include "ComFunWin/Ezurio.h"
#include "ComFunWin/Free2Move.h"
#include "controls/ColorBitBtn.h"
#include "controls/Label3D.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "localisation/LxDictionary.h"
#include "personalisation/Personalizzazione.h"
#include "utilfunctions/FrmMessage.h"
#include "utilfunctions/Version.h"

KV_PUBLISHED(TfrmWireless) {}

namespace {

constexpr std::uint8_t PlainModuleType = 24;
// ConnectModule treats this type apart: twenty rounds instead of two, and a baud rate set on the
// Free2Move adapter before it opens.
constexpr std::uint8_t TesterSlaveType = 21;
constexpr int PortCount = 256;
// How often a requested abort is asked again of the adapter, which forgets it when its next command starts.
constexpr unsigned AbortRepeatMs = 2;

// The rate a module reports, nil for an index outside the list.
const char* BaudRateText(std::uint8_t BaudIndex) {
    // Indexes from 128 up turn negative in the cast and match no case. Gaps inside the list, such
    // as 8 and 11, give nullptr as well, and ReadModuleSetup takes nullptr as a failed reading.
    switch (static_cast<std::int8_t>(BaudIndex)) {
    case 5:
        return "2400";
    case 6:
        return "4800";
    case 7:
        return "9600";
    case 9:
        return "19200";
    case 10:
        return "38400";
    case 12:
        return "57600";
    case 13:
        return "115200";
    case 14:
        return "125000";
    case 100:
        return "Not available";
    default:
        return nullptr;
    }
}

} // namespace

// The controls and untranslated texts of one tab, so that the busy and result code is written once
// for the three. ActiveLook fills it by position, so a field moved here must move there too. The
// pointers are borrowed from the form.
struct TfrmWireless::TTabLook {
    TPanel* Panel;
    TColorBitBtn* Exit;
    TColorBitBtn* Action;
    TShape* Shape;
    TLabel* Label;
    TProgressBar* Bar;
    const char* ActionCaption;
    const char* BusyText;
    const char* SuccessText;
    const char* FailureText;
};

TfrmWireless::TfrmWireless(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    CreateControls();
    EndLoading();
    FormCreate(this);
    SetCaption("Kestrovane Ver. " + GetExeVersion() + " - Wireless");
    if (pers)
        pers->Colora(this);
}

TfrmWireless::~TfrmWireless() {
    // The adapter's stop test captures this form, so the adapter goes while the form's members
    // still exist.
    FreeDriver();
}

void TfrmWireless::FormCreate(TObject*) {
    PageControl->SetActivePage(ProgramTabSheet);
    BaudRateComboBox->SetItemIndex(0);
    // The five lists start with the same entries in the same order, which lets PageControlChanging
    // carry a choice over by index alone.
    for (TComboBox* List :
         {PortComboBox, SPortComboBox, MPortComboBox, ReadSetupPortComboBox, ScanPortComboBox}) {
        List->Clear();
        for (int N = 1; N <= PortCount; ++N)
            List->Items()->Add("COM" + std::to_string(N));
        List->SetItemIndex(0);
    }
    FAbortKeeper = new TTimer(this);
    FAbortKeeper->SetEnabled(false);
    FAbortKeeper->SetInterval(AbortRepeatMs);
    // Driver can be null at a tick: OpenModulePort frees it after an abort, while the timer runs
    // on until ForgetAbort stops it.
    FAbortKeeper->OnTimer = [this](TObject*) {
        if (Driver)
            Driver->SetAbort(true);
    };
}

bool TfrmWireless::Busy() const {
    // Driver counts too, because OpenModulePort creates it before RunReadOrScan raises a flag, and
    // the instructions are shown in between.
    return BusyReading || BusyProgramming || BusyScanning || Driver;
}

void TfrmWireless::cmdExitButtonClick(TObject*) {
    Close();
}

void TfrmWireless::PageControlChanging(TObject*, bool& AllowChange) {
    // ActiveLook and ReadModuleSetup choose their controls by the active tab, so a change during
    // an operation would send the result to the wrong tab.
    if (Busy()) {
        AllowChange = false;
        return;
    }
    TTabSheet* Leaving = PageControl->ActivePage();
    TComboBox* From = Leaving == ReadSetupTabSheet ? ReadSetupPortComboBox
                      : Leaving == ScanTabSheet    ? ScanPortComboBox
                                                   : SPortComboBox;
    // The port follows the operator between tabs: COM7 chosen for scanning is index 6 and becomes
    // index 6 in the other two lists. Module 2's list is left alone.
    for (TComboBox* To : {SPortComboBox, ReadSetupPortComboBox, ScanPortComboBox})
        if (To != From)
            To->SetItemIndex(From->ItemIndex());
    AllowChange = true;
}

void TfrmWireless::V618CheckBoxClick(TObject*) {
    ComGroupBox->SetVisible(V618CheckBox->Checked());
}

void TfrmWireless::MPortComboBoxChange(TObject*) {
    // The text is kept rather than the index, since removing module 2's port shifts the entries
    // behind it. With module 2 on COM2, a remembered COM3 moves from index 2 to 1; a remembered
    // COM2 is gone, so index 0, COM1, is chosen.
    const AnsiString Remembered = PortComboBox->Text();
    PortComboBox->Items()->Assign(*SPortComboBox->Items());
    const int Module2 = PortComboBox->Items()->IndexOf(MPortComboBox->Text());
    if (Module2 >= 0)
        PortComboBox->Items()->Delete(Module2);
    const int Again = PortComboBox->Items()->IndexOf(Remembered);
    PortComboBox->SetItemIndex(Again >= 0 ? Again : 0);
}

void TfrmWireless::tmrStartTimer(TObject*) {
    TTabSheet* Page = PageControl->ActivePage();
    TProgressBar* Bar = Page == ProgramTabSheet     ? ProgramProgressBar
                        : Page == ReadSetupTabSheet ? ReadSetupProgressBar
                        : Page == ScanTabSheet      ? ScanProgressBar
                                                    : nullptr;
    if (Bar)
        Bar->SetPosition(Bar->Position() + 1);
}

void TfrmWireless::FreeDriver() {
    delete Driver;
    Driver = nullptr;
}

void TfrmWireless::NewAdapter(bool Ezurio, const AnsiString& Port) {
    // The previous adapter is gone before the next is made. Baud rate and device list handler are
    // not carried over, so ConnectModule sets them again.
    FreeDriver();
    if (Ezurio)
        Driver = new IEzurio(this);
    else
        Driver = new IFree2Move(this);
    Driver->SetPort(Port);
    // The adapter forgets an abort when its next command starts; the operator's stays until the operation
    // ends, so that no wait begins after it.
    Driver->StopWhen([this] { return FAbortRequested; });
}

void TfrmWireless::EndOperation() {
    BusyReading = false;
    BusyProgramming = false;
    BusyScanning = false;
    ForgetAbort();
    FreeDriver();
}

void TfrmWireless::RequestAbort() {
    if (!Driver)
        return;
    // The flag is what survives a change of adapter; the call below reaches the current one at
    // once, and the timer keeps repeating it. The running operation then ends by itself at its
    // next check.
    FAbortRequested = true;
    Driver->SetAbort(true);
    FAbortKeeper->SetEnabled(true);
}

void TfrmWireless::ForgetAbort() {
    FAbortKeeper->SetEnabled(false);
    FAbortRequested = false;
}

bool TfrmWireless::AbortRequested() const {
    return FAbortRequested || (Driver && Driver->GetAbort());
}

bool TfrmWireless::OpenModulePort(const AnsiString& Port, bool SecondModule) {
    // With an empty port nothing is opened and Driver stays null, so ConnectModule fails at once.
    // An adapter already present is kept as it is.
    if (Port.empty() || Driver)
        return true;
    // The action button aborts the wait for the module's line; nothing else may start meanwhile.
    const bool WereEnabled = ActiveLook().Panel->Enabled();
    try {
        NewAdapter(false, Port);
        SetInputsEnabled(false);
        Driver->Open_Vuxl();
        SetInputsEnabled(WereEnabled);
        // An abort while the port waited for the module: the operation does not start.
        if (AbortRequested()) {
            FreeDriver();
            return false;
        }
        return true;
    } catch (const Exception&) {
        SetInputsEnabled(WereEnabled);
        const AnsiString Caption = SecondModule ? MGroupBox->Caption()
                                   : PageControl->ActivePage() == ProgramTabSheet
                                       ? SGroupBox->Caption()
                                       : ReadSetupGroupBox->Caption();
        TfrmMessage::ShowText("Impossibile aprire la seriale del " + Caption + " " + Port);
        FreeDriver();
        return false;
    }
}

bool TfrmWireless::ConnectModule(std::uint8_t ModuleType) {
    if (!Driver)
        return false;
    // A copy, because NewAdapter deletes the adapter that gave the name.
    const AnsiString Port = Driver->PortName();
    // Each round tries both adapters: up to 40 attempts for the tester slave, 4 for other types.
    const int Rounds = ModuleType == TesterSlaveType ? 20 : 2;
    for (int Round = 0; Round < Rounds; ++Round) {
        for (bool Ezurio : {false, true}) {
            NewAdapter(Ezurio, Port);
            if (!Ezurio && ModuleType == TesterSlaveType)
                Driver->SetBaudRate(7);
            if (FAbortRequested)
                return false;
            Driver->Open_Vuxl();
            // An abort while the port waited for the module: no command mode is tried.
            if (FAbortRequested)
                return false;
            Driver->SetOnDeviceList(
                [this](TObject* Sender, TStringList* List) { DeviceListChanged(Sender, List); });
            // On success this adapter stays in Driver, in configuration, for the steps that
            // follow. After a failure the last one stays too, until it is replaced or EndOperation
            // frees it.
            if (Driver->StartConfig(ModuleType, 0))
                return true;
            if (AbortRequested())
                return false;
        }
    }
    return false;
}

void TfrmWireless::DeviceListChanged(TObject*, TStringList* List) {
    ScanMemo->SetText(List->Text());
}

bool TfrmWireless::ReadModuleSetup(bool FirstModule) {
    const bool WasReading = BusyReading;
    BusyReading = true;
    // The flag ends as it was: an operation stays busy while it goes on after the read.
    const auto Done = [&](bool Result) {
        BusyReading = WasReading;
        return Result;
    };
    if (!Driver->ReadSetup(true, true, true, true, true))
        return Done(false);
    const TBTDevice& Local = *Driver->GetLocalDevice();
    TTabSheet* Page = PageControl->ActivePage();
    if (Page == ProgramTabSheet) {
        if (FirstModule) {
            SLocalName->SetCaption(Local.LocalName);
            SServiceName->SetCaption(Local.ServiceName);
            SMacAddress->SetCaption(Local.LocalAddress);
            Module1Address = Local.LocalAddress;
        } else {
            if (!Driver->ReadRemoteAddress())
                return Done(false);
            MLocalName->SetCaption(Local.LocalName);
            MServiceName->SetCaption(Local.ServiceName);
            MMacAddress->SetCaption(Local.LocalAddress);
        }
        return Done(true);
    }
    if (Page != ReadSetupTabSheet)
        return Done(true);
    if (Local.Role == 1 && !Driver->ReadRemoteAddress())
        return Done(false);
    // The type is found from the local name and must be loaded before TargetDevice is asked for
    // its description.
    Driver->LoadTypeSetup(static_cast<std::uint8_t>(IBluetooth::TypeIndexOf(Local.LocalName)));
    ReadSetupNoteLabel->SetCaption(Driver->TargetDevice().Description);
    ReadSetupLocalVersion->SetCaption(Local.Version);
    ReadSetupLocalName->SetCaption(Local.LocalName);
    ReadSetupServiceName->SetCaption(Local.ServiceName);
    ReadSetupMacAddress->SetCaption(Local.LocalAddress);
    // A role other than 0, 1 or 2 leaves the field blank, as ShowBusy cleared it.
    if (Local.Role == 0) {
        ReadSetupConnectingMode->SetCaption("None");
    } else if (Local.Role == 2) {
        ReadSetupConnectingMode->SetCaption("End Point (Slave)");
    } else if (Local.Role == 1) {
        // An Ezurio module in role 1 with twelve zeros as remote address has no partner and is
        // shown as a slave. A Free2Move module in role 1 is shown as a master whatever its
        // address.
        const bool Connects = Driver->VendorName() == "Free2Move" || Local.RemoteAddress != "000000000000";
        ReadSetupConnectingMode->SetCaption(Connects ? "Connecting to " + Local.RemoteAddress + " (Master)"
                                                     : AnsiString("End Point (Slave)"));
        Module1Address = Local.RemoteAddress;
    }
    // A rate outside the list fails the reading, with what was read shown.
    const char* Baud = BaudRateText(Local.BaudIndex);
    if (!Baud)
        return Done(false);
    ReadSetupBaudRate->SetCaption(Baud);
    return Done(true);
}

TfrmWireless::TTabLook TfrmWireless::ActiveLook() const {
    TTabSheet* Page = PageControl->ActivePage();
    if (Page == ReadSetupTabSheet)
        return {ReadSetupPanel,          cmdReadSetupExit,     cmdReadSetupAbort, ReadSetupEsitoShape,
                ReadSetupEsitoLabel,     ReadSetupProgressBar, "Read Setup",      "READING SETUP...",
                "CORRECT SETUP READING", "SETUP READING ERROR"};
    if (Page == ScanTabSheet)
        return {ScanPanel,       cmdScanExit, cmdScanAbort,  ScanEsitoShape,     ScanEsitoLabel,
                ScanProgressBar, "Scan",      "SCANNING...", "CORRECT SCANNING", "SCANNING ERROR"};
    return {ProgramPanel,       cmdProgramExit, cmdProgramAbort,  ProgramEsitoShape,     ProgramEsitoLabel,
            ProgramProgressBar, "Program",      "PROGRAMMING...", "CORRECT PROGRAMMING", "PROGRAMMING ERROR"};
}

void TfrmWireless::SetInputsEnabled(bool Enabled) {
    const TTabLook Look = ActiveLook();
    Look.Panel->SetEnabled(Enabled);
    Look.Exit->SetEnabled(Enabled);
}

void TfrmWireless::ShowBusy(int Stage) {
    const TTabLook Look = ActiveLook();
    SetInputsEnabled(false);
    if (Look.Panel == ProgramPanel) {
        for (T3DLabel* Field : {MLocalName, MServiceName, MMacAddress})
            Field->SetCaption("");
        // Stage 1 starts a fresh programming run and clears both modules; any other stage keeps
        // what module 1 has shown.
        if (Stage == 1)
            for (T3DLabel* Field : {SLocalName, SServiceName, SMacAddress})
                Field->SetCaption("");
    } else if (Look.Panel == ReadSetupPanel) {
        for (TControl* Field : std::initializer_list<TControl*>{
                 ReadSetupNoteLabel, ReadSetupLocalVersion, ReadSetupLocalName, ReadSetupServiceName,
                 ReadSetupMacAddress, ReadSetupConnectingMode, ReadSetupBaudRate})
            Field->SetCaption("");
    } else {
        ScanMemo->Clear();
    }
    Look.Shape->Brush()->SetColor(clBlue);
    Look.Label->SetCaption(Translate(Look.BusyText));
    Look.Bar->SetPosition(0);
    const AnsiString Abort = Translate("Abort");
    Look.Action->SetCaption("&" + Abort);
    FBusyLook = true;
    tmrStart->SetEnabled(true);
}

// RunOperation calls this on an exception even if ShowBusy never ran, so it sets a state rather
// than undoing one.
void TfrmWireless::EndBusyLook() {
    FBusyLook = false;
    tmrStart->SetEnabled(false);
    const TTabLook Look = ActiveLook();
    SetInputsEnabled(true);
    const AnsiString Action = Translate(Look.ActionCaption);
    Look.Action->SetCaption("&" + Action);
}

void TfrmWireless::ShowResult(int Result, const AnsiString& Message) {
    EndBusyLook();
    const TTabLook Look = ActiveLook();
    AnsiString Text = Message;
    // An abort wins over the result passed in, even success: the tab goes back to READY and the
    // message is dropped.
    if (AbortRequested()) {
        Text.clear();
        Result = 3;
    }
    if (Result == 1) {
        Look.Bar->SetPosition(Look.Bar->Max());
        Look.Shape->Brush()->SetColor(clGreen);
        Look.Label->SetCaption(Translate(Look.SuccessText));
    } else if (Result == 2) {
        Look.Shape->Brush()->SetColor(clRed);
        Look.Label->SetCaption(Translate(Look.FailureText));
    } else {
        Look.Bar->SetPosition(0);
        Look.Shape->Brush()->SetColor(clBlue);
        Look.Label->SetCaption(Translate("READY"));
    }
    if (!Text.empty())
        TfrmMessage::BeepShowText(Text);
}

bool TfrmWireless::ShowInstructions(int Kind, const AnsiString& Port1, const AnsiString& Port2) {
    // Without a handler the answer counts as a cancel.
    return OnInstructions && OnInstructions(WirelessInstructionSet(Kind, Port1, Port2));
}

void TfrmWireless::Finish() {
    Driver->ExitConfigMode();
    ShowResult(1, "");
}

void TfrmWireless::cmdReadSetupAbortClick(TObject*) {
    RunReadOrScan(false);
}

void TfrmWireless::cmdScanAbortClick(TObject*) {
    RunReadOrScan(true);
}

void TfrmWireless::RunReadOrScan(bool Scan) {
    if (Busy())
        return RequestAbort();
    RunOperation([this, Scan] {
        const AnsiString Port = (Scan ? ScanPortComboBox : ReadSetupPortComboBox)->Text();
        if (!OpenModulePort(Port, false) || !ShowInstructions(0, Port, ""))
            return;
        ShowBusy(0);
        (Scan ? BusyScanning : BusyReading) = true;
        // The first step that fails shows its own text and skips the rest. After an abort the same
        // branch is taken, but ShowResult turns it into READY.
        if (!ConnectModule(PlainModuleType))
            ShowResult(2, Translate("ERROR: no response from module"));
        else if (Scan && !Driver->Scan())
            ShowResult(2, Translate("ERROR: unable to scan modules"));
        else if (!Scan && !ReadModuleSetup(false))
            ShowResult(2, Translate("ERROR: unable to read setup"));
        else
            Finish();
    });
}

void TfrmWireless::RunOperation(const std::function<void()>& Body) {
    try {
        Body();
        // A stage that ended without a result (a port that did not open) leaves the tab ready, not busy.
        if (FBusyLook)
            ShowResult(3, "");
    } catch (...) {
        // The window stays usable: its inputs and Exit come back, without a result.
        EndBusyLook();
        // Done here as well, since the rethrow skips the call at the end.
        EndOperation();
        throw;
    }
    EndOperation();
}
