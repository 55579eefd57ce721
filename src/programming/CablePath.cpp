// The Bluetooth programming cable: the cable's radio module becomes the PC-side master of the instrument's
// module that the operator picks, and the instrument is then programmed through the radio link as over a
// wire at 57600 baud.
#include "programming/ProgrammingProcedure.h"

#include "ComFunWin/Ezurio.h"
#include "ComFunWin/Free2Move.h"
#include "ComFunWin/SerialPort.h"
#include "localisation/LxDictionary.h"
#include "rtl/Strings.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Waits.h"

#include <memory>
#include <vector>

namespace {

constexpr std::uint8_t PcMasterType = 0;
constexpr std::uint8_t WKZ380SlaveType = 21;
// The module type whose key the instruments' own modules carry as their name.
constexpr int InstrumentModuleType = 5;
// After leaving command mode the cable's module restarts; once its link is up it drops CTS.
constexpr int RestartSeconds = 6;
constexpr int LinkWaitMs = 11000;
constexpr int LinkPollMs = 50;
constexpr std::uint8_t LinkTimeoutSlot = 0;

constexpr std::uint8_t StatusScanning = 16;
constexpr std::uint8_t StatusProgramming = 2;
constexpr std::uint8_t MessagePortNotOpened = 9;
constexpr std::uint8_t MessageNoModuleAnswer = 19;
constexpr std::uint8_t MessageScanFailed = 20;
constexpr std::uint8_t MessageNoModuleFound = 22;
constexpr std::uint8_t MessageModuleNotProgrammed = 23;

// The cable's adapter is freed, and its port closed, whichever way the path ends.
class TAdapterRelease {
public:
    explicit TAdapterRelease(IBluetooth*& adapter) : FAdapter(adapter) {}
    ~TAdapterRelease() {
        delete FAdapter;
        FAdapter = nullptr;
    }
    TAdapterRelease(const TAdapterRelease&) = delete;
    TAdapterRelease& operator=(const TAdapterRelease&) = delete;

private:
    IBluetooth*& FAdapter;
};

} // namespace

bool ProgrammingProcedure::RunCableModulePath() {
    const AnsiString port = frmMain->Comm->Port();
    if (!frmMain->ShowInstructions({{19, "You need the programming cable NK-030..."},
                                    {20, Translate("...connect the Blue Tooth module to port ") + port}}))
        return false;
    frmMain->Comm->Close();
    TAdapterRelease release(Adapter);
    try {
        return ProgramThroughCable(port);
    } catch (const std::exception&) {
        // Ends the run as a failure, which Execute reports.
        Succeeded = false;
        return true;
    }
}

bool ProgrammingProcedure::ProgramThroughCable(const AnsiString& port) {
    try {
        Adapter = NewCableAdapter(false, port);
        Adapter->Open_Vuxl();
    } catch (const Exception&) {
        SetMessageCode(MessagePortNotOpened);
        return true;
    }
    SetStatusCode(StatusScanning);
    if (!ConnectCableModule(Adapter, PcMasterType)) {
        Report(true, MessageNoModuleAnswer);
        return true;
    }
    if (!Pause(100))
        return true;
    if (!Adapter->Scan()) {
        Report(true, MessageScanFailed);
        return true;
    }
    // Every record the adapter keeps: the adapter is new to this path, so they hold this scan's modules
    // or nothing.
    TStringList lines;
    std::vector<int> records;
    for (int i = 0; i < IBluetooth::FoundDevices; ++i) {
        const TBTDevice* module = Adapter->GetFoundDevice(i);
        if (module->LocalName == BTModuleTypeKeys[InstrumentModuleType]) {
            records.push_back(i);
            lines.Add(module->LocalName + " (" + module->LocalAddress + ")");
        }
    }
    if (Aborted())
        return true;
    if (records.empty()) {
        Report(true, MessageNoModuleFound);
        return true;
    }
    int chosen = 0;
    if (!frmMain->ChooseFromList(&lines, Translate("DEVICE SELECTION"), chosen) || chosen < 0 ||
        chosen >= int(records.size()))
        return false;

    SetStatusCode(StatusProgramming);
    const bool configured = Adapter->ConfigureByType(PcMasterType, false);
    TBTDevice* own = Adapter->GetLocalDevice();
    own->BaudIndex = br57600;
    own->RemoteAddress = Adapter->GetFoundDevice(records[std::size_t(chosen)])->LocalAddress;
    const bool pointed = Adapter->SetRemote(own, true, false);
    if (!configured || !pointed) {
        Report(true, MessageModuleNotProgrammed);
        return true;
    }
    Adapter->ExitConfigMode();
    delete Adapter;
    Adapter = nullptr;

    for (int second = 0; second < RestartSeconds; ++second)
        if (!Pause(1000))
            return true;
    return ProgramOverCableLink();
}

bool ProgrammingProcedure::ProgramOverCableLink() {
    SetDefaultTimeouts();
    SetBaud(br57600);
    frmMain->Comm->Open();
    const bool linked = Pause(200) && AwaitCableLink() && Pause(200);
    // The cable's module now talks at 57600 only: later runs start at that rate, also after an Abort here.
    frmMain->FixedBaud57600 = true;
    if (!linked)
        return true;
    SendFirmwareFrame(99, 0, 400, nullptr);
    Succeeded = ProgramAllSections();
    return true;
}

bool ProgrammingProcedure::AwaitCableLink() {
    // Without a link in time programming starts all the same; the instrument's silence then tells.
    StartTimeout(LinkTimeoutSlot, LinkWaitMs);
    ProcessMessages();
    while (frmMain->Comm->Signals().Contains(csCTS) && TimeoutRemaining(LinkTimeoutSlot) != 0)
        if (!Pause(LinkPollMs))
            return false;
    return !Aborted();
}

IBluetooth* ProgrammingProcedure::NewCableAdapter(bool ezurio, const AnsiString& port) {
    std::unique_ptr<IBluetooth> adapter;
    if (ezurio)
        adapter = std::make_unique<IEzurio>(nullptr);
    else
        adapter = std::make_unique<IFree2Move>(nullptr);
    adapter->SetPort(port);
    // The window's Abort ends the module's own waits as well.
    adapter->StopWhen([this] { return Aborted(); });
    return adapter.release();
}

bool ProgrammingProcedure::ConnectCableModule(IBluetooth*& adapter, std::uint8_t moduleType) {
    if (!adapter)
        return false;
    const AnsiString port = adapter->PortName();
    const auto replace = [&](bool ezurio) {
        delete adapter;
        adapter = nullptr;
        adapter = NewCableAdapter(ezurio, port);
    };
    if (moduleType == WKZ380SlaveType) {
        replace(false);
        adapter->SetBaudRate(br9600);
        adapter->Open_Vuxl();
        return adapter->StartConfig(moduleType, 0);
    }
    // Either kind of module may sit in the cable: each round tries both.
    for (int round = 0; round < 2; ++round) {
        for (const bool ezurio : {false, true}) {
            if (ezurio && adapter->GetAbort())
                break;
            replace(ezurio);
            adapter->Open_Vuxl();
            if (adapter->StartConfig(moduleType, 0))
                return true;
        }
        if (adapter->GetAbort())
            break;
    }
    return false;
}
