// The serial port component: one serial line of the program, its settings, blocking and asynchronous
// transfers, line control and the events of its event thread. Every failure raises ESerialPort.
#pragma once

#include "ComFunWin/SerialLink.h"
#include "ComFunWin/SerialSettings.h"
#include "ComFunWin/SerialTypes.h"
#include "framework/Component.h"
#include "framework/Thread.h"
#include "platform/SerialDevice.h"
#include "rtl/Exceptions.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class TIniFile;
class TRegistry;
class TStrings;

class ESerialPort : public Exception {
public:
    // systemError is the system's error number (errno) that goes with the failure, -1 for none; it is
    // reported as the Windows code nearest to it. A detail, when given, follows the code's text after ": "
    // and says what went wrong in particular.
    explicit ESerialPort(std::int32_t code, std::int32_t systemError = -1, const AnsiString& detail = "");

    std::int32_t WinCode; // -1 for none
    std::int32_t Code;
};

// One asynchronous transfer.
struct TAsync {
    SerialTransferPtr Transfer;
    TOperationKind Kind = okWrite;
    std::vector<std::uint8_t> Data; // the bytes of a write, kept for the links
};
using PAsync = TAsync*;

void InitAsync(PAsync& AsyncPtr);
void DoneAsync(PAsync& AsyncPtr);

class TSerialThread;

KV_ENUM(TStoreType, stRegistry, stIniFile)
KV_ENUM(TStoredProp, spBasic, spFlowControl, spBuffer, spTimeouts, spParity, spOthers)
using TStoredProps = TSet<TStoredProp>;

// Lives from one Open to the next Close; hand-overs of a closed session are dropped.
struct TSerialSession {
    std::atomic<bool> Alive{true};
};

class TCustomSerialPort : public TComponent {
    KV_CLASS(TCustomSerialPort, TComponent)
public:
    explicit TCustomSerialPort(TComponent* AOwner);
    ~TCustomSerialPort() override;

    void Open();
    // Never raises: the device is released and the event thread ended whatever happens.
    void Close();
    bool Connected() const { return FConnected; }
    // While loading or designing only stores the value; Loaded opens a port stored as connected.
    void SetConnected(bool value);
    void Loaded() override;

    // The settings of the StoredProps groups, in the section (INI file) or key (registry) named after the
    // component. A registry location is "ROOT\path\" with ROOT HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER (any
    // other first part keeps the current user's root). A store that fails raises code 16; a load that fails
    // raises code 17 after applying whatever it could read.
    void StoreSettings(TStoreType StoreType, const AnsiString& StoreTo);
    void LoadSettings(TStoreType StoreType, const AnsiString& LoadFrom);
    virtual void StoreRegistry(TRegistry& Reg);
    virtual void StoreIniFile(TIniFile& IniFile);
    virtual void LoadRegistry(TRegistry& Reg);
    virtual void LoadIniFile(TIniFile& IniFile);
    TStoredProps StoredProps() const { return FStoredProps; }
    void SetStoredProps(TStoredProps value) { FStoredProps = value; }

    // A link registered twice, or unregistered without being registered, raises code 18.
    void RegisterLink(TSerialLink* Link);
    void UnRegisterLink(TSerialLink* Link);
    // Some registered link takes the received bytes (has OnLinkRxBuf); decided at (un)registration.
    bool HasLink() const { return FHasLink; }
    // leConn, leCTS, leDSR, leRLSD, leRx and leTx.
    void SendSignalToLink(TSerialLinkEvent Event, bool OnOff);
    // leRing, leTxEmpty and leRxFlag.
    void NotifyLink(TSerialLinkEvent Event);
    void TxNotifyLink(const void* Buffer, std::int32_t Count);

    // Runs the setup dialog on this port.
    void ShowSetupDialog();

    void BeginUpdate();
    void EndUpdate();

    // Blocking transfers, bounded by the time-outs; they return the count transferred.
    std::int32_t Write(const void* Buffer, std::int32_t Count);
    std::int32_t WriteStr(const AnsiString& Str);
    std::int32_t Read(void* Buffer, std::int32_t Count);
    std::int32_t ReadStr(AnsiString& Str, std::int32_t Count);

    // Asynchronous transfers: they return the count done at once; WaitForAsync the final count.
    std::int32_t WriteAsync(const void* Buffer, std::int32_t Count, PAsync& AsyncPtr);
    std::int32_t WriteStrAsync(const AnsiString& Str, PAsync& AsyncPtr);
    std::int32_t ReadAsync(void* Buffer, std::int32_t Count, PAsync& AsyncPtr);
    std::int32_t ReadStrAsync(AnsiString& Str, std::int32_t Count, PAsync& AsyncPtr);
    std::int32_t WaitForAsync(PAsync& AsyncPtr);
    bool IsAsyncCompleted(PAsync AsyncPtr);
    void AbortAllAsync();

    std::int32_t InputCount();
    std::int32_t OutputCount();
    TSerialSignals Signals();
    TComStateFlags StateFlags();
    TSerialErrors LastErrors();

    void SetDTR(bool OnOff);
    void SetRTS(bool OnOff);
    void SetBreak(bool OnOff);
    void SetXonXoff(bool OnOff);
    void TransmitChar(char Ch);
    void ClearBuffer(bool Input, bool Output);

    // Waits on a port without an event thread; Timeout in milliseconds, -1 for none.
    void WaitForEvent(TSerialEvents& Events, SignalEvent* StopEvent, std::int32_t Timeout);

    // Settings.
    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate value) { SetLineField(FBaudRate, value); }
    std::int32_t CustomBaudRate() const { return FCustomBaudRate; }
    void SetCustomBaudRate(std::int32_t value) { SetLineField(FCustomBaudRate, value); }
    const AnsiString& Port() const { return FPort; }
    void SetPort(const AnsiString& value);
    TStopBits StopBits() const { return FStopBits; }
    void SetStopBits(TStopBits value) { SetLineField(FStopBits, value); }
    TDataBits DataBits() const { return FDataBits; }
    void SetDataBits(TDataBits value) { SetLineField(FDataBits, value); }
    bool DiscardNull() const { return FDiscardNull; }
    void SetDiscardNull(bool value) { SetLineField(FDiscardNull, value); }
    char EventChar() const { return FEventChar; }
    void SetEventChar(char value) { SetLineField(FEventChar, value); }
    TSerialEvents Events() const { return FEvents; }
    void SetEvents(TSerialEvents value) { FEvents = value; }
    TSyncMethod SyncMethod() const { return FSyncMethod; }
    void SetSyncMethod(TSyncMethod value);
    // Taken by the event thread of the next Open; cannot change while connected.
    TThreadPriority EventThreadPriority() const { return FEventThreadPriority; }
    void SetEventThreadPriority(TThreadPriority value);
    // False while a link takes the received bytes; setting it then raises code 22.
    bool TriggersOnRxChar() const { return FTriggersOnRxChar && !FHasLink; }
    void SetTriggersOnRxChar(bool value);
    TSerialBuffer* Buffer() const { return FBuffer.get(); }
    TSerialParity* Parity() const { return FParity.get(); }
    TSerialTimeouts* Timeouts() const { return FTimeouts.get(); }
    TSerialFlowControl* FlowControl() const { return FFlowControl.get(); }
    void SetBuffer(TSerialBuffer* value);
    void SetParity(TSerialParity* value);
    void SetTimeouts(TSerialTimeouts* value);
    void SetFlowControl(TSerialFlowControl* value);

    // Apply the settings to the open port; nothing while closed or inside BeginUpdate.
    virtual void ApplyDCB();
    virtual void ApplyTimeouts();
    virtual void ApplyBuffer();

    // The event entry points the event thread calls.
    void CallError();
    void CallRxChar();
    void CallTxEmpty();
    void CallBreak();
    void CallRing();
    void CallCTSChange();
    void CallDSRChange();
    void CallRLSDChange();
    void CallRxFlag();
    void CallRx80Full();
    // The hand-over of one event under smWindowSync: message 1025 with the event's mask bit.
    static constexpr unsigned SerialMessage = 1025;
    void WindowMethod(unsigned Msg, std::uint32_t WParam);

    TRxCharEvent OnRxChar;
    TRxBufEvent OnRxBuf;
    TNotifyEvent OnTxEmpty;
    TNotifyEvent OnBreak;
    TNotifyEvent OnRing;
    TSerialSignalEvent OnCTSChange;
    TSerialSignalEvent OnDSRChange;
    TSerialSignalEvent OnRLSDChange;
    TSerialErrorEvent OnError;
    TNotifyEvent OnRxFlag;
    TNotifyEvent OnAfterOpen;
    TNotifyEvent OnAfterClose;
    TNotifyEvent OnBeforeOpen;
    TNotifyEvent OnBeforeClose;
    TNotifyEvent OnRx80Full;

protected:
    // CreateHandle opens the device named by Port; a replacement hands its own device to AttachHandle.
    virtual void CreateHandle();
    void AttachHandle(std::unique_ptr<SerialDevice> device) { FHandle = std::move(device); }
    virtual void DestroyHandle();
    virtual void SetupSerialPort();

    virtual void DoAfterClose();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoBeforeOpen();
    virtual void DoRxChar(std::int32_t Count);
    virtual void DoRxBuf(const void* Buffer, std::int32_t Count);
    virtual void DoTxEmpty();
    virtual void DoBreak();
    virtual void DoRing();
    virtual void DoRxFlag();
    virtual void DoCTSChange(bool OnOff);
    virtual void DoDSRChange(bool OnOff);
    virtual void DoError(TSerialErrors Errors);
    virtual void DoRLSDChange(bool OnOff);
    virtual void DoRx80Full();

private:
    template <typename T>
    void SetLineField(T& field, T value) {
        if (field == value)
            return;
        field = value;
        ApplyDCB();
    }
    bool CanApply() const;
    bool DesigningOrLoading() const;
    SerialDevice& Device(std::int32_t code) const;
    void CallAfterOpen();
    void CallBeforeClose();
    void CallAfterClose();
    template <typename Slot, typename... Args>
    void CallLinks(Slot TSerialLink::*slot, Args... args);
    void StopEventThread();
    template <typename T>
    void SetFixedWhileConnected(T& field, T value);

    std::unique_ptr<TSerialThread> FEventThread;
    bool FThreadCreated = false;
    std::shared_ptr<SerialDevice> FHandle;
    std::shared_ptr<TSerialSession> FSession;
    std::int32_t FUpdateCount = 0;
    std::vector<TSerialLink*> FLinks;
    bool FHasLink = false;
    bool FTriggersOnRxChar = true;
    bool FConnected = false;
    TBaudRate FBaudRate = br9600;
    std::int32_t FCustomBaudRate = 9600;
    AnsiString FPort = "COM1";
    TStopBits FStopBits = sbOneStopBit;
    TDataBits FDataBits = dbEight;
    bool FDiscardNull = false;
    char FEventChar = 0;
    TSerialEvents FEvents = {evRxChar, evTxEmpty, evRxFlag, evRing, evBreak,
                             evCTS,    evDSR,     evError,  evRLSD, evRx80Full};
    std::unique_ptr<TSerialBuffer> FBuffer;
    std::unique_ptr<TSerialParity> FParity;
    std::unique_ptr<TSerialTimeouts> FTimeouts;
    std::unique_ptr<TSerialFlowControl> FFlowControl;
    TSyncMethod FSyncMethod = smThreadSync;
    TThreadPriority FEventThreadPriority = tpNormal;
    TStoredProps FStoredProps = {spBasic};
};

// Moves Link from Port to NewPort (either may be null), and with it Holder's request to be told when the
// port is destroyed; Port becomes NewPort.
void MoveSerialLink(TSerialLink* Link, TComponent* Holder, TCustomSerialPort*& Port,
                    TCustomSerialPort* NewPort);

// The component as forms hold it: the same port with its properties published.
class TSerialPort : public TCustomSerialPort {
    KV_CLASS(TSerialPort, TCustomSerialPort)
public:
    explicit TSerialPort(TComponent* AOwner) : TCustomSerialPort(AOwner) {}
};
