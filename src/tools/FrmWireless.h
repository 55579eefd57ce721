// The Bluetooth module window: programs the modules of the instruments and kits product by product, reads
// a module's whole setup and lists the modules a module finds. Every exchange goes through a module adapter,
// Free2Move first and Ezurio next, created for each attempt and freed when the operation ends.
#pragma once

#include "tools/WirelessInstructions.h"

#include "framework/Forms.h"

#include <cstdint>
#include <functional>

class IBluetooth;
class TStringList;
class TLabel;
class TShape;
class TPanel;
class TGroupBox;
class TComboBox;
class TCheckBox;
class TMemo;
class TTimer;
class TPageControl;
class TTabSheet;
class TProgressBar;
class TColorBitBtn;
class T3DLabel;
class TLxTranslator;

class TfrmWireless : public TForm {
    KV_CLASS(TfrmWireless, TForm)
public:
    explicit TfrmWireless(TComponent* AOwner);
    ~TfrmWireless() override;

    TPageControl* PageControl;
    TTabSheet* ProgramTabSheet;
    TShape* ProgramEsitoShape;
    TLabel* ProgramEsitoLabel;
    TProgressBar* ProgramProgressBar;
    TColorBitBtn* cmdProgramAbort;
    TPanel* ProgramPanel;
    TGroupBox* ProdottoGroupBox;
    TComboBox* ProdottoComboBox;
    TPageControl* ProgramPageControl;
    TTabSheet* BaudRateTabSheet;
    TGroupBox* BaudRateGroupBox;
    TComboBox* BaudRateComboBox;
    TTabSheet* V618TabSheet;
    TCheckBox* V618CheckBox;
    TGroupBox* ComGroupBox;
    TComboBox* PortComboBox;
    TColorBitBtn* cmdProgramExit;
    TGroupBox* ProgramNoteGroupBox;
    TLabel* ProgramNoteLabel;
    TGroupBox* SGroupBox;
    T3DLabel* SLocalName;
    T3DLabel* SServiceName;
    T3DLabel* SMacAddress;
    TComboBox* SPortComboBox;
    TGroupBox* MGroupBox;
    T3DLabel* MLocalName;
    T3DLabel* MServiceName;
    T3DLabel* MMacAddress;
    TComboBox* MPortComboBox;

    TTabSheet* ReadSetupTabSheet;
    TShape* ReadSetupEsitoShape;
    TLabel* ReadSetupEsitoLabel;
    TProgressBar* ReadSetupProgressBar;
    TColorBitBtn* cmdReadSetupAbort;
    TPanel* ReadSetupPanel;
    TGroupBox* ReadSetupNoteGroupBox;
    TLabel* ReadSetupNoteLabel;
    TGroupBox* ReadSetupGroupBox;
    T3DLabel* ReadSetupLocalName;
    T3DLabel* ReadSetupLocalVersion;
    T3DLabel* ReadSetupServiceName;
    T3DLabel* ReadSetupMacAddress;
    T3DLabel* ReadSetupConnectingMode;
    T3DLabel* ReadSetupBaudRate;
    TComboBox* ReadSetupPortComboBox;
    TColorBitBtn* cmdReadSetupExit;

    TTabSheet* ScanTabSheet;
    TShape* ScanEsitoShape;
    TLabel* ScanEsitoLabel;
    TProgressBar* ScanProgressBar;
    TColorBitBtn* cmdScanAbort;
    TPanel* ScanPanel;
    TGroupBox* ScanGroupBox;
    TMemo* ScanMemo;
    TComboBox* ScanPortComboBox;
    TColorBitBtn* cmdScanExit;

    TTimer* tmrStart;
    TLxTranslator* LxTranslator1;

    bool BusyReading = false;
    bool BusyProgramming = false;
    bool BusyScanning = false;
    std::uint8_t SelectedBaud = 0;
    AnsiString Module1Address;
    IBluetooth* Driver = nullptr;

    // Shows an instruction set modally; true when the operator answered OK. Set by the window's opener.
    TShowInstructions OnInstructions;

    void FormCreate(TObject* Sender);
    void cmdExitButtonClick(TObject* Sender);
    void PageControlChanging(TObject* Sender, bool& AllowChange);
    void V618CheckBoxClick(TObject* Sender);
    void MPortComboBoxChange(TObject* Sender);
    void tmrStartTimer(TObject* Sender);
    void cmdReadSetupAbortClick(TObject* Sender);
    void cmdScanAbortClick(TObject* Sender);
    void cmdProgramAbortClick(TObject* Sender);
    void ProdottoComboBoxChange(TObject* Sender);

    bool OpenModulePort(const AnsiString& Port, bool SecondModule);
    void EndOperation();
    bool ConnectModule(std::uint8_t ModuleType);
    void DeviceListChanged(TObject* Sender, TStringList* List);
    bool ReadModuleSetup(bool FirstModule);
    void ShowBusy(int Stage);
    void ShowResult(int Result, const AnsiString& Message);
    bool ShowInstructions(int Kind, const AnsiString& Port1, const AnsiString& Port2);
    bool VerifyModule(std::uint8_t ModuleType, bool CheckLink, bool UseSelectedBaud);
    bool AskMacAddress(AnsiString& Address);

    // An operation runs (or its first adapter is opening): the action buttons only abort then.
    bool Busy() const;

private:
    struct TTabLook;
    void CreateControls();
    void CreateProgramTab();
    void CreateReadSetupTab();
    void CreateScanTab();
    TTabLook ActiveLook() const;
    // Disables or enables what can start work on the active tab.
    void SetInputsEnabled(bool Enabled);
    // The busy look ends: the timer stops, inputs and Exit come back, the action button reads its own name.
    void EndBusyLook();
    // Runs an operation's steps; however they end, the operation is over afterwards and the window usable.
    void RunOperation(const std::function<void()>& Body);
    void RequestAbort();
    // The operator goes on after an abort that a step has already answered.
    void ForgetAbort();
    bool AbortRequested() const;
    // Replaces Driver with a new adapter of the kind on Port, its device list reaching the scan memo.
    void NewAdapter(bool Ezurio, const AnsiString& Port);
    void FreeDriver();
    // Leaves configuration mode and shows success: the setup has been read back already.
    void Finish();
    void RunReadOrScan(bool Scan);
    void RunSequence();
    // What a failed stage of module 1 says: no answer, configuration refused, setup not read back.
    struct TModuleTexts {
        const char* NoResponse;
        const char* Refused;
        const char* Unverified;
    };
    // Module 1's stage: busy look, connection, configuration (with the chosen rate when asked), read-back and
    // verification; false after a failure it has shown.
    bool ProgramModule1(std::uint8_t Type, bool UseSelectedBaud, const TModuleTexts& Texts);
    void RunSingle(int Item, std::uint8_t Type, const AnsiString& SPort);
    void RunBatteryKitOnSimulator(const AnsiString& V618Port, const AnsiString& MPort);
    void RunBatteryKitByInquiry(const AnsiString& MPort);
    void RunPairedKit(int Item, std::uint8_t Type1, std::uint8_t Type2, const AnsiString& SPort,
                      const AnsiString& MPort);
    void RunMaster(int Item, std::uint8_t Type2, const AnsiString& MPort);
    // Module 2 on its own port: the instruction to connect it, its adapter, the busy look and the connection;
    // false once the sequence has ended (cancelled, port not opened, no answer).
    bool ReachModule2(std::uint8_t Type2, const AnsiString& MPort);
    // Module 2's stage once it answers: its type (with the chosen rate when asked) and Module1Address as its
    // connect-to address, read-back, verification with the link, and the result.
    void ProgramModule2(std::uint8_t Type2, bool UseSelectedBaud);
    bool SelectedBaudIndex(std::uint8_t& Index) const;
    void Fail(const AnsiString& Text);
    void Ready();

    TTimer* FAbortKeeper;
    bool FAbortRequested = false;
    bool FBusyLook = false;
};
