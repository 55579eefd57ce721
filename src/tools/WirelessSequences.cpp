// The Program tab of the Bluetooth module window: the tab's arrangement per product and each product
// family's programming sequence, with the verification of what a module reports against its type.
#include "tools/FrmWireless.h"

#include "tools/FrmMacAddress.h"
#include "tools/WirelessProducts.h"

#include "ComFunWin/Bluetooth.h"
#include "controls/Label3D.h"
#include "framework/ComCtrls.h"
#include "framework/ExtCtrls.h"
#include "framework/StdCtrls.h"
#include "localisation/LxDictionary.h"
#include "utilfunctions/FrmMessage.h"

namespace {

// Compared exactly, case included, with the names found by the inquiry in RunBatteryKitByInquiry.
const char* const BatteryModuleName = "FONOMETRO_S";
const char* const NoResponseModule2 = "ERROR: no response from module 2";

} // namespace

void TfrmWireless::ProdottoComboBoxChange(TObject*) {
    const int Item = ProdottoComboBox->ItemIndex();
    // The Tag remembers the last item handled, so choosing the same product again keeps the module
    // details and the result on show.
    if (Item == ProdottoComboBox->Tag() || Item < 0 || Item >= WirelessProductCount)
        return;
    ProdottoComboBox->SetTag(Item);
    for (T3DLabel* Field : {SLocalName, SServiceName, SMacAddress, MLocalName, MServiceName, MMacAddress})
        Field->SetCaption("");
    SGroupBox->SetVisible(true);
    ProgramNoteLabel->SetCaption("");

    const TWirelessFamily Family = WirelessProducts[std::size_t(Item)].Family;
    const bool Master = Family == TWirelessFamily::Master;
    const bool Single = Family == TWirelessFamily::Single;
    // These are the products whose sequences read the baud list: the generic pair and both
    // masters. The battery kit gets the other page, and for the rest the page control is hidden.
    const bool BaudTab = Item == WirelessGenericPairItem || Master;
    ProgramPageControl->SetVisible(BaudTab || Item == WirelessBatteryKitItem);
    ProgramPageControl->SetActivePage(BaudTab ? BaudRateTabSheet : V618TabSheet);
    // Position 2 of the list stands for baud index 7. A master leaves the caption alone because
    // the group of module 1 is hidden below.
    if (Master)
        BaudRateComboBox->SetItemIndex(2);
    else
        SGroupBox->SetCaption(Single ? "Blue Tooth module (SLAVE)" : "Blue Tooth module 1 (SLAVE)");
    SGroupBox->SetVisible(!Master);
    // The battery kit reaches module 1 through PortComboBox or by inquiry, so it has no use for
    // this port.
    SPortComboBox->SetVisible(!Master && Item != WirelessBatteryKitItem);
    MGroupBox->SetVisible(!Single);
    MPortComboBox->SetVisible(!Single);
    ProgramNoteLabel->SetCaption(WirelessProductNote(Item));

    ProgramProgressBar->SetPosition(0);
    ProgramEsitoShape->Brush()->SetColor(clBlue);
    ProgramEsitoLabel->SetCaption(Translate("READY"));
    cmdProgramAbort->SetEnabled(true);
}

// One button starts and aborts: a click during an operation only asks for the abort. The range
// check here is what lets RunSequence index the product table without one.
void TfrmWireless::cmdProgramAbortClick(TObject*) {
    if (Busy())
        return RequestAbort();
    const int Item = ProdottoComboBox->ItemIndex();
    if (Item < 0 || Item >= WirelessProductCount)
        return;
    RunOperation([this] { RunSequence(); });
}

void TfrmWireless::RunSequence() {
    const int Item = ProdottoComboBox->ItemIndex();
    const TWirelessProduct& Product = WirelessProducts[std::size_t(Item)];
    // A type of -1 becomes 255 in this cast. That does no harm because Single uses only Type1 and
    // Master only Type2, and their rows fill those.
    const auto Type1 = static_cast<std::uint8_t>(Product.Module1Type);
    const auto Type2 = static_cast<std::uint8_t>(Product.Module2Type);
    // Both ports are copied once, so a sequence keeps the same ones to its end.
    const AnsiString SPort = SPortComboBox->Text();
    const AnsiString MPort = MPortComboBox->Text();
    switch (Product.Family) {
    case TWirelessFamily::Single:
        return RunSingle(Item, Type1, SPort);
    case TWirelessFamily::BatteryKit:
        // With the box checked, module 1 is programmed through the simulator first; otherwise it
        // is only looked up by name from module 2.
        if (V618CheckBox->Checked())
            return RunBatteryKitOnSimulator(PortComboBox->Text(), MPort);
        return RunBatteryKitByInquiry(MPort);
    case TWirelessFamily::PairedKit:
        return RunPairedKit(Item, Type1, Type2, SPort, MPort);
    case TWirelessFamily::Master:
        return RunMaster(Item, Type2, MPort);
    }
}

// Translates the text itself, so callers pass the English one. BeepShowText gets its text
// translated by the caller instead.
void TfrmWireless::Fail(const AnsiString& Text) {
    ShowResult(2, Translate(Text));
}

// Ends a run without a verdict, after the operator declined a step or has already been shown a
// message.
void TfrmWireless::Ready() {
    ShowResult(3, "");
}

bool TfrmWireless::SelectedBaudIndex(std::uint8_t& Index) const {
    return WirelessBaudOfItem(BaudRateComboBox->ItemIndex(), Index);
}

// On true the driver is open and connected to module 2, as ProgramModule2 needs it. On false the
// caller just returns, since any result to show has been dealt with here.
bool TfrmWireless::ReachModule2(std::uint8_t Type2, const AnsiString& MPort) {
    if (!ShowInstructions(3, "", MPort)) {
        Ready();
        return false;
    }
    // The driver of the previous module goes first; OpenModulePort then starts afresh, even on
    // another port.
    FreeDriver();
    if (!OpenModulePort(MPort, true))
        return false;
    ShowBusy(2);
    BusyProgramming = true;
    if (ConnectModule(Type2))
        return true;
    Fail(NoResponseModule2);
    return false;
}

// Needs a driver connected to module 2 and the address of module 1 in Module1Address, whether that
// was read, found by inquiry or typed. With UseSelectedBaud, SelectedBaud must be set as well.
void TfrmWireless::ProgramModule2(std::uint8_t Type2, bool UseSelectedBaud) {
    if (UseSelectedBaud)
        Driver->SetConfigBaudRate(SelectedBaud);
    const bool Configured = Driver->ConfigureByType(Type2, UseSelectedBaud);
    TBTDevice* Local = Driver->GetLocalDevice();
    Local->RemoteAddress = Module1Address;
    // The connect-to address is written even after a refused configuration; either refusal fails the stage.
    const bool Linked = Driver->SetRemote(Local, false, false);
    if (!Configured || !Linked)
        return Fail("ERROR: unable to program module 2");
    // The setup is read back before the comparison, so VerifyModule judges what the module
    // reports.
    if (!ReadModuleSetup(false))
        return Fail("ERROR: unable to verify module 2");
    // VerifyModule shows its own error, so a mismatch needs no further step and only success
    // reaches Finish.
    if (VerifyModule(Type2, true, UseSelectedBaud))
        Finish();
}

// Connects, configures, reads back and verifies, stopping at the first stage that fails. Texts
// lets each product family word the same three failures its own way. On false the error is already
// shown, so callers simply return; on true the driver is still open on module 1.
bool TfrmWireless::ProgramModule1(std::uint8_t Type, bool UseSelectedBaud, const TModuleTexts& Texts) {
    const auto Failed = [this](const char* Text) {
        Fail(Text);
        return false;
    };
    ShowBusy(1);
    BusyProgramming = true;
    if (!ConnectModule(Type))
        return Failed(Texts.NoResponse);
    // The baud rate has to be in the driver before ConfigureByType is told to use it.
    if (UseSelectedBaud)
        Driver->SetConfigBaudRate(SelectedBaud);
    if (!Driver->ConfigureByType(Type, UseSelectedBaud))
        return Failed(Texts.Refused);
    if (!ReadModuleSetup(true))
        return Failed(Texts.Unverified);
    // No link check here: the connect-to address is written to module 2, not to module 1.
    return VerifyModule(Type, false, UseSelectedBaud);
}

void TfrmWireless::RunSingle(int Item, std::uint8_t Type, const AnsiString& SPort) {
    // The port is opened only after the operator has accepted the instructions. Item 8 is the one
    // single module programmed through the simulator, hence set 6.
    if (!ShowInstructions(Item == WirelessSimulatorItem ? 6 : 0, SPort, "") || !OpenModulePort(SPort, false))
        return;
    if (ProgramModule1(Type, false,
                       {"ERROR: no response from module", "ERROR: unable to program module",
                        "ERROR: unable to verify module"}))
        Finish();
}

void TfrmWireless::RunBatteryKitOnSimulator(const AnsiString& V618Port, const AnsiString& MPort) {
    // The same types as row 11 of the product table; RunSequence does not pass them, so both
    // places must agree.
    constexpr std::uint8_t BatteryType = 15, MasterType = 16;
    if (!ShowInstructions(4, V618Port, MPort) || !OpenModulePort(V618Port, false))
        return;
    if (!ProgramModule1(BatteryType, false,
                        {"ERROR: no response from battery module (1)",
                         "ERROR: unable to program battery module (1)",
                         "ERROR: unable to verify battery module (1)"}))
        return;
    // Module 1 is released while its driver still exists, as the loop below frees the driver at
    // once.
    Driver->ExitConfigMode();
    // Repeats until the module answering on MPort has another address than module 1. Without that
    // test, a module 1 still connected there would be configured as the master and linked to its
    // own address.
    for (;;) {
        FreeDriver();
        if (!OpenModulePort(MPort, true))
            return;
        tmrStart->SetEnabled(false);
        ProgramProgressBar->SetPosition(ProgramProgressBar->Max());
        ShowBusy(2);
        // The setup is read only if the connection succeeded. No answer ends this run, whereas
        // RunPairedKit offers another try when both modules share a port.
        if (!ConnectModule(MasterType) || !Driver->ReadSetup(false, false, false, false, true)) {
            tmrStart->SetEnabled(false);
            TfrmMessage::BeepShowText(Translate(NoResponseModule2));
            return Ready();
        }
        if (Driver->GetLocalDevice()->LocalAddress != Module1Address)
            break;
        // Module 1 answers on module 2's port.
        tmrStart->SetEnabled(false);
        if (!ShowInstructions(3, "", MPort))
            return Ready();
        // Must come before the next round, which starts by freeing this driver.
        Driver->ExitConfigMode();
    }
    ProgramModule2(MasterType, false);
}

// Module 1 is never programmed here. Module 2 searches for it by radio, and the address found
// takes the place of the one read over a cable.
void TfrmWireless::RunBatteryKitByInquiry(const AnsiString& MPort) {
    constexpr std::uint8_t MasterType = 16;
    if (!ShowInstructions(5, "", MPort) || !OpenModulePort(MPort, true))
        return;
    ShowBusy(1);
    BusyProgramming = true;
    if (!ConnectModule(MasterType))
        return Fail(NoResponseModule2);
    ScanMemo->Clear();
    if (!Driver->Scan())
        return Fail("ERROR: unable to scan modules on module 2");
    // The modules found follow the list the inquiry showed while it ran.
    const TBTDevice* Battery = nullptr;
    // All modules are listed before any is judged, so the operator sees the full list even when
    // the choice below fails.
    for (int N = 0; N < Driver->GetDeviceCount(); ++N) {
        const TBTDevice& Found = *Driver->GetFoundDevice(N);
        ScanMemo->Lines()->Add(Found.LocalName + " (" + Found.LocalAddress + ")");
    }
    for (int N = 0; N < Driver->GetDeviceCount(); ++N) {
        const TBTDevice& Found = *Driver->GetFoundDevice(N);
        if (Found.LocalName != BatteryModuleName)
            continue;
        // Two modules with the same name can't be told apart, so the run stops rather than link to
        // the first one.
        if (Battery)
            return Fail("ERROR: more than one battery module found");
        Battery = &Found;
    }
    if (!Battery)
        return Fail("ERROR: no battery module found");
    SLocalName->SetCaption(Battery->LocalName);
    SServiceName->SetCaption(Battery->ServiceName);
    SMacAddress->SetCaption(Battery->LocalAddress);
    // Battery points into the driver's own list, so its values are taken over before
    // ProgramModule2 uses the driver again.
    Module1Address = Battery->LocalAddress;
    ProgramModule2(MasterType, false);
}

// Programs module 1, then module 2, and links the second to the first. With one port for both, a
// loop makes sure the modules were really exchanged; with two ports, ReachModule2 does the
// connecting. Both ways end with the driver connected to module 2.
void TfrmWireless::RunPairedKit(int Item, std::uint8_t Type1, std::uint8_t Type2, const AnsiString& SPort,
                                const AnsiString& MPort) {
    const bool Generic = Item == WirelessGenericPairItem;
    const bool Tester = Item == WirelessTesterKitItem;
    std::uint8_t Baud = 0;
    // Only the generic pair takes the baud rate from the list. It is checked before the operator
    // is asked to connect anything.
    if (Generic && !SelectedBaudIndex(Baud))
        return;
    if (!ShowInstructions(Tester ? 7 : 1, SPort, "") || !OpenModulePort(SPort, false))
        return;
    if (Generic)
        SelectedBaud = Baud;
    if (!ProgramModule1(Type1, Generic,
                        {"ERROR: no response from module 1", "ERROR: unable to program module 1",
                         "ERROR: unable to verify module 1"}))
        return;
    // Has to precede both branches, since each frees the driver of module 1 before it opens the
    // next port.
    Driver->ExitConfigMode();
    tmrStart->SetEnabled(false);
    ProgramProgressBar->SetPosition(ProgramProgressBar->Max());

    if (SPort == MPort) {
        // One cable serves both modules: module 2 takes module 1's place on it.
        const int Swap = Tester ? 8 : 2;
        if (!ShowInstructions(Swap, SPort, MPort))
            return Ready();
        // Three outcomes: no answer asks for module 2 and tries again, the address of module 1
        // asks for the exchange again, and a different address leaves the loop.
        for (;;) {
            FreeDriver();
            if (!OpenModulePort(MPort, true))
                return;
            ShowBusy(2);
            if (!ConnectModule(Type2) || !Driver->ReadSetup(false, false, false, false, true)) {
                tmrStart->SetEnabled(false);
                TfrmMessage::BeepShowText(Translate(NoResponseModule2));
                if (!ShowInstructions(3, "", MPort))
                    return Ready();
                // The operator has connected module 2 and goes on, past an Abort given to the last try.
                ForgetAbort();
                continue;
            }
            if (Driver->GetLocalDevice()->LocalAddress != Module1Address)
                break;
            // Module 1 is still connected, so it is released again before the operator is sent
            // back to the exchange.
            Driver->ExitConfigMode();
            tmrStart->SetEnabled(false);
            if (!ShowInstructions(Swap, SPort, MPort))
                return Ready();
        }
    } else if (!ReachModule2(Type2, MPort)) {
        return;
    }
    ProgramModule2(Type2, Generic);
}

// Only module 2 is programmed. The address it connects to is typed by the operator, since no
// module 1 takes part.
void TfrmWireless::RunMaster(int Item, std::uint8_t Type2, const AnsiString& MPort) {
    std::uint8_t Baud = 0;
    if (!SelectedBaudIndex(Baud))
        return;
    // The dialog starts with the last address used and works on a copy, so declining it leaves
    // Module1Address as it was.
    AnsiString Address = Module1Address;
    if (!AskMacAddress(Address))
        return Ready();
    Module1Address = Address;
    if (!ReachModule2(Type2, MPort))
        return;
    // Read before anything is written, because the version test below depends on what the module
    // reports.
    if (!Driver->ReadSetup(true, true, false, false, true)) {
        TfrmMessage::BeepShowText(Translate(NoResponseModule2));
        return Ready();
    }
    // Searching backwards from position 0 can match only at the start: "11.2" passes and "3.11.0"
    // does not. Item 16, the other master, takes any version.
    if (Item == WirelessVersionCheckItem && Driver->GetLocalDevice()->Version.rfind("11.", 0) != 0)
        return Fail("ERROR: version device not supported");
    // Set before ProgramModule2, which uses it both to configure and to verify.
    SelectedBaud = Baud;
    ProgramModule2(Type2, true);
}

// Compares the setup read from the module with the one its type calls for and shows the first
// difference. Callers must have read the setup back first; CheckLink is for module 2, whose
// connect-to address must be that of module 1.
bool TfrmWireless::VerifyModule(std::uint8_t ModuleType, bool CheckLink, bool UseSelectedBaud) {
    // Loads the expected values into TargetDevice, so it must come before they are read.
    Driver->LoadTypeSetup(ModuleType);
    const TBTDevice& Target = Driver->TargetDevice();
    const TBTDevice& Local = *Driver->GetLocalDevice();
    // With a selected rate the type's own baud index is ignored; otherwise a correctly set module
    // would fail here.
    const std::uint8_t Baud = UseSelectedBaud ? SelectedBaud : Target.BaudIndex;
    // The order sets which error is shown: a module with both a wrong role and a wrong name
    // reports the operating mode.
    const char* Difference = Local.Role != Target.Role                 ? "VERIFY ERROR: wrong operating mode"
                             : Local.BaudIndex != Baud                 ? "VERIFY ERROR: wrong baud rate"
                             : Local.LocalName != Target.LocalName     ? "VERIFY ERROR: wrong local name"
                             : Local.ServiceName != Target.ServiceName ? "VERIFY ERROR: wrong service name"
                             : CheckLink && Local.RemoteAddress != Module1Address
                                 ? "ERROR: unable to link module 1 and module 2"
                                 : nullptr;
    if (!Difference)
        return true;
    Fail(Difference);
    return false;
}

// Address is both the starting value and the result, and changes only when the dialog was
// accepted.
bool TfrmWireless::AskMacAddress(AnsiString& Address) {
    frmMacAddress = new TfrmMacAddress(nullptr, Address);
    frmMacAddress->ShowModal();
    const bool Accepted = frmMacAddress->Accepted;
    if (Accepted)
        Address = frmMacAddress->MacAddress;
    // The form outlives ShowModal, so its result can still be read above; the shared pointer is
    // then cleared so that it does not point to a deleted form.
    delete frmMacAddress;
    frmMacAddress = nullptr;
    return Accepted;
}
