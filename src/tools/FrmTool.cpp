/*
 * Ties the device chosen in the list to the parts of the window that may be used and to the serial
 * link that is opened. A selection closes whatever was open, turns the list position into a row of
 * ToolDeviceNames, and lets that row decide the groups, the customer mode and the link. The main
 * port and the drivers are set up for the same COM port number, so one has to be closed before
 * another opens. The read and write operations reuse the link helpers, ShowAction and SetBusy.
 */
#include "tools/FrmTool.h"

#include "ComFunWin/SerialPort.h"
#include "ComFunWin/SerialeDriver.h"
#include "ComFunWin/Vuxlema.h"
#include "controls/ColorBitBtn.h"
#include "framework/StdCtrls.h"
#include "localisation/LxDictionary.h"
#include "personalisation/Personalizzazione.h"
#include "utilfunctions/FrmMessage.h"
#include "utilfunctions/Version.h"

#include <ctime>

TfrmTool* frmTool = nullptr;

KV_PUBLISHED(TfrmTool) {}

namespace {

// The brand that sells no instrument with a VAVI address.
const char* const NoAddressBrand = "DARVEK";
// The drivers' port settings: buffer size, no parity and one stop bit, 9600 baud.
constexpr int DriverBufferSize = 150;
constexpr int DriverFlags = 17;
constexpr std::uint8_t DriverBaud = 7;
constexpr int PortMessage = 9;
// A read on the main port ends 50 ms after the last byte, or 500 ms after it began.
constexpr int MainPortReadIntervalMs = 50;
constexpr int MainPortReadTotalMs = 500;

} // namespace

// CreateControls must come first: the colours, the device list, the disabled buttons and the
// cleared edits all go through pointers that it fills. The buttons start disabled because no
// device is chosen yet; cmbDeviceListChange enables those that suit the selection.
TfrmTool::TfrmTool(TComponent* AOwner, TToolPort Port) : TForm(AOwner), FPort(std::move(Port)) {
    BeginLoading();
    CreateControls();
    EndLoading();
    SetCaption("Kestrovane Ver. " + GetExeVersion() + " - Tools");
    if (pers)
        pers->Colora(this);
    for (std::size_t i = 0; i < ToolDeviceNames.size(); ++i)
        if (ToolDeviceNames[i].Listed)
            AddDevice(ToolDeviceNames[i].Name);
    // Nothing is chosen until the technician chooses.
    cmbDeviceList->SetItemIndex(-1);
    for (TControl* Control : std::initializer_list<TControl*>{
             cmdAddressRead, cmdAddressWrite, cmdSNRead, cmdSNWrite, cmdExpRead, cmdExpWrite, cmdCustomWrite,
             cmdCustomRead, cmdCustomClear, cmdProgram})
        Control->SetEnabled(false);
    for (TEdit* Edit : CustomerEdits())
        Edit->Clear();
    if (pers && pers->MarchioSel && pers->MarchioSel->Id == NoAddressBrand)
        grpAddress->SetVisible(false);
    // The main window's port gives up the COM port before drivers are created for the same number.
    CloseMainPort();
    const AnsiString PortName = "COM" + std::to_string(FPort.PortNumber);
    VuxlemaDriver = new TvuxlEMA(this, PortName);
    ZaqDriver = new TZaqSeriale(this, DriverBufferSize, DriverFlags, DriverBaud, FPort.PortNumber);
    KxwDriver = new TKxwSeriale(this, DriverBufferSize, DriverFlags, DriverBaud, FPort.PortNumber);
    SelectedDevice = "";
    ProgramRequested = 0;
}

TfrmTool::~TfrmTool() {
    CloseMainPort();
    CloseDrivers();
}

// The list and FDeviceListIndex grow together: Position is read before Add, so it is the index the
// new label gets. A device left out leaves no gap. If table row 0 has no label, row 1 lands at
// list position 0 and the array maps 0 back to 1. When the array is full the device is refused,
// which keeps the write below within bounds.
bool TfrmTool::AddDevice(const AnsiString& Name) {
    const TToolDevice Device = FindToolDevice(Name);
    const int Position = cmbDeviceList->Items()->Count();
    if (Device == tdNone || !pers || Position >= int(FDeviceListIndex.size()))
        return false;
    const AnsiString Label = pers->GetEtichettaProdotto(Name);
    if (Label.empty())
        return false;
    FDeviceListIndex[std::size_t(Position)] = std::uint8_t(Device);
    cmbDeviceList->Items()->Add(Label);
    return true;
}

// The examiner has index 0 and the five lines have 1 to 5. ReadCustomerEdits and
// WriteCustomerEdits make the row character from this index, so changing the order would change
// what goes to which row of the instrument.
std::vector<TEdit*> TfrmTool::CustomerEdits() const {
    std::vector<TEdit*> Edits{edtRowEsaminatore};
    Edits.insert(Edits.end(), edtRow.begin(), edtRow.end());
    return Edits;
}

// Repaint draws the text at once. The serial calls that follow run in the same click handler, and
// a change left to the message loop would appear only after they end.
void TfrmTool::ShowAction(const AnsiString& Text) {
    Action->SetCaption(Translate(Text));
    Action->Repaint();
}

// Read stays disabled even for a device with an address, because its button has no click handler.
void TfrmTool::SetAddressGroup(bool On) {
    edtAddress->SetEnabled(On);
    cmdAddressWrite->SetEnabled(On);
    cmdAddressRead->SetEnabled(false);
    edtAddress->Clear();
}

void TfrmTool::SetSerialGroup(bool On) {
    for (TControl* Control : std::initializer_list<TControl*>{edtSN, cmdSNRead, cmdSNWrite})
        Control->SetEnabled(On);
    edtSN->Clear();
}

void TfrmTool::SetDateGroup(bool On) {
    for (TControl* Control : std::initializer_list<TControl*>{edtDD, edtMM, edtYY, cmdExpRead, cmdExpWrite})
        Control->SetEnabled(On);
    ShowDate({});
}

// Mode 1 enables the examiner alone, 2 and 3 add the five lines, and other values, such as the 0
// passed for no device, disable the whole group. The edits are emptied in every mode, so text read
// from one device is not carried over to the next.
void TfrmTool::SetCustomerMode(int Mode) {
    const bool Examiner = Mode >= 1 && Mode <= 3;
    const bool Rows = Mode == 2 || Mode == 3;
    for (TControl* Control :
         std::initializer_list<TControl*>{cmdCustomRead, cmdCustomWrite, cmdCustomClear, edtRowEsaminatore})
        Control->SetEnabled(Examiner);
    for (TEdit* Edit : edtRow)
        Edit->SetEnabled(Rows);
    for (TEdit* Edit : CustomerEdits())
        Edit->Clear();
}

void TfrmTool::SetProgramButton(bool On) {
    cmdProgram->SetEnabled(On);
}

// Remembers the state of each control before disabling it, so that the end of an operation
// restores what the device allowed instead of enabling everything. A repeated call with the same
// value returns early; otherwise a second SetBusy(true) would save the disabled states and the
// buttons would stay off afterwards.
void TfrmTool::SetBusy(bool On) {
    if (On == FBusy)
        return;
    FBusy = On;
    if (On) {
        FSavedEnabled.clear();
        for (TControl* Control : std::initializer_list<TControl*>{
                 cmdAddressWrite, cmdSNRead, cmdSNWrite, cmdExpRead, cmdExpWrite, cmdCustomWrite,
                 cmdCustomRead, cmdCustomClear, cmbDeviceList, cmdProgram, cmdExit}) {
            FSavedEnabled.emplace_back(Control, Control->Enabled());
            Control->SetEnabled(false);
        }
    } else {
        for (const auto& [Control, Enabled] : FSavedEnabled)
            Control->SetEnabled(Enabled);
        FSavedEnabled.clear();
    }
}

// A port that is already connected is used as it stands, so the speed and timeouts below apply
// only to a fresh opening. Comm must not be null here.
bool TfrmTool::OpenComm() {
    if (FPort.Comm->Connected())
        return true;
    try {
        FPort.Comm->SetPort("COM" + std::to_string(FPort.PortNumber));
        FPort.Comm->SetBaudRate(br9600);
        // A run before may have left reads that return at once; the frames need the window's waits.
        FPort.Comm->Timeouts()->SetReadInterval(MainPortReadIntervalMs);
        // With a zero multiplier the total wait does not grow with the number of bytes asked for:
        // a read of 10 bytes and one of 100 both end after 500 ms at the latest.
        FPort.Comm->Timeouts()->SetReadTotalMultiplier(0);
        FPort.Comm->Timeouts()->SetReadTotalConstant(MainPortReadTotalMs);
        FPort.Comm->Open();
        return true;
    } catch (const Exception&) {
        CloseMainPort();
        if (FPort.ShowMessageCode)
            FPort.ShowMessageCode(PortMessage);
        return false;
    }
}

void TfrmTool::OpenMainPort() {
    if (OpenComm())
        ShowAction("Connected");
}

void TfrmTool::CloseMainPort() noexcept {
    if (!FPort.Comm || !FPort.Comm->Connected())
        return;
    try {
        FPort.Comm->ClearBuffer(true, true);
    } catch (const Exception&) {
        // A vanished device: closing below still releases the port.
    }
    FPort.Comm->Close();
}

// A link that is no driver opens nothing and counts as success. After an exception the driver is
// closed again, so a half-finished opening does not keep hold of the port.
bool TfrmTool::OpenDriver(TToolLink Link) {
    try {
        if (Link == tlVuxlemaDriver)
            VuxlemaDriver->Open();
        else if (Link == tlZaqDriver)
            ZaqDriver->Open();
        else if (Link == tlKxwDriver)
            KxwDriver->Open();
        return true;
    } catch (const Exception&) {
        CloseLink(Link);
        if (FPort.ShowMessageCode)
            FPort.ShowMessageCode(PortMessage);
        return false;
    }
}

void TfrmTool::CloseLink(TToolLink Link) noexcept {
    if (Link == tlVuxlemaDriver && VuxlemaDriver)
        VuxlemaDriver->Close();
    else if (Link == tlZaqDriver && ZaqDriver)
        ZaqDriver->Close();
    else if (Link == tlKxwDriver && KxwDriver)
        KxwDriver->Close();
    else if (Link == tlMainPort)
        CloseMainPort();
}

void TfrmTool::CloseDrivers() noexcept {
    for (TToolLink Link : {tlVuxlemaDriver, tlZaqDriver, tlKxwDriver})
        CloseLink(Link);
}

// Everything is closed first because the former device may have used another link on the same COM
// port. The groups are then set from the table, and the link is opened last.
void TfrmTool::cmbDeviceListChange(TObject*) {
    CloseMainPort();
    CloseDrivers();
    int Position = cmbDeviceList->ItemIndex();
    // Text typed into the list that is no device's label selects none.
    if (Position >= 0 && cmbDeviceList->Items()->Strings(Position) != cmbDeviceList->Text())
        Position = -1;
    // The position cannot serve as the device number, since devices without a label are missing
    // from the list.
    FDevice = Position < 0 ? tdNone : TToolDevice(FDeviceListIndex[std::size_t(Position)]);
    SelectedDevice = FDevice == tdNone ? "" : ToolDeviceNames[FDevice].Name;
    if (FDevice == tdNone) {
        SetAddressGroup(false);
        SetSerialGroup(false);
        SetDateGroup(false);
        SetCustomerMode(0);
        SetProgramButton(false);
        return;
    }
    const TToolDeviceInfo& Info = ToolDeviceNames[FDevice];
    SetAddressGroup(Info.Address);
    SetSerialGroup(Info.Serial);
    SetDateGroup(Info.Date);
    SetCustomerMode(Info.CustomerMode);
    SetProgramButton(Info.EditOnly);
    // Such a device only has its data typed in for Program. The group calls above have just
    // enabled these buttons, so they must be switched off after them, while the edits stay usable.
    if (Info.EditOnly)
        for (TControl* Control : std::initializer_list<TControl*>{cmdAddressWrite, cmdSNRead, cmdSNWrite,
                                                                  cmdExpRead, cmdExpWrite})
            Control->SetEnabled(false);
    if (Info.Link == tlMainPort) {
        OpenMainPort();
    } else if (Info.Link != tlNone) {
        if (!OpenDriver(Info.Link)) {
            cmbDeviceList->SetItemIndex(-1);
        } else {
            // The address is set once the driver is open; a zero in the table leaves the driver's
            // address alone.
            if (Info.VuxlemaAddress)
                VuxlemaDriver->SetAddress(Info.VuxlemaAddress);
            ShowAction("Connected");
        }
    }
    grpExpiryDate->SetCaption(Translate(Info.DateCaption));
}

ToolEntries::TExpiry TfrmTool::TypedDate() const {
    return {edtDD->Text(), edtMM->Text(), edtYY->Text()};
}

void TfrmTool::ShowDate(const ToolEntries::TExpiry& Date) {
    edtDD->SetText(Date.DD);
    edtMM->SetText(Date.MM);
    edtYY->SetText(Date.YY);
}

// Also called when the serial number changes and when the form is shown. Outside manual mode the
// edits are read-only, so the computed date cannot be overtyped; switching to manual keeps the
// date on display as a starting point.
void TfrmTool::rbExpDateClick(TObject*) {
    const bool Manual = rbManually->Checked();
    for (TEdit* Edit : {edtDD, edtMM, edtYY})
        Edit->SetReadOnly(!Manual);
    if (rbOneYear->Checked()) {
        const std::time_t Now = std::time(nullptr);
        std::tm Today{};
        localtime_r(&Now, &Today);
        // tm_year counts from 1900 and tm_mon from 0: 5 January 2026 arrives as 126, 0 and 5, and
        // is passed on as 2026, 1 and 5.
        ShowDate(ToolEntries::OneYearFrom(Today.tm_year + 1900, Today.tm_mon + 1, Today.tm_mday));
    } else if (rbFromSN->Checked()) {
        ShowDate(ToolEntries::ExpiryFromSerial(edtSN->Text()));
    }
}

void TfrmTool::edtSNChange(TObject* Sender) {
    rbExpDateClick(Sender);
}

void TfrmTool::cmdCustomClearClick(TObject*) {
    for (TEdit* Edit : CustomerEdits())
        Edit->Clear();
}

// A null result means the entries are valid. Otherwise the message is shown and the form stays
// open with ProgramRequested unchanged, so that a value of 1 stands for checked data.
void TfrmTool::cmdProgramClick(TObject*) {
    if (const char* Error = ToolEntries::StampEntriesError(edtAddress->Text(), edtSN->Text(),
                                                           edtSN->MaxLength(), TypedDate())) {
        TfrmMessage::BeepShowText(Error);
        return;
    }
    ProgramRequested = 1;
    Close();
}

// The device must already be selected when the form is shown, since only these two get the preset
// address, the focus on the serial number and a date source.
void TfrmTool::FormShow(TObject*) {
    ShowAction("Idle");
    if (FDevice != tdWkz380 && FDevice != tdWkz390)
        return;
    edtAddress->SetText("1");
    SetActiveControl(edtSN);
    (edtSN->MaxLength() == 8 ? rbManually : rbFromSN)->SetChecked(true);
    rbExpDateClick(this);
}

void TfrmTool::cmdExitClick(TObject*) {
    Close();
}
