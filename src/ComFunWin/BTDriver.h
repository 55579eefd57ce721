// What the two Bluetooth module drivers share: the serial port they own, its rate and name, the named event
// that tells of the module's CTS line, the abort flag, the bounded receive buffer with its wait for a
// complete reply, and the module records.
#pragma once

#include "ComFunWin/BTDevice.h"
#include "ComFunWin/SerialPort.h"
#include "framework/Component.h"
#include "framework/NamedEvent.h"
#include "rtl/Strings.h"

#include <functional>
#include <vector>

using TDeviceListEvent = std::function<void(TObject* Sender, TStringList* List)>;

class TBTDriver : public TComponent {
    KV_CLASS(TBTDriver, TComponent)
public:
    TBTDriver(TComponent* AOwner, const AnsiString& Vendor, std::uint8_t BaudIndex,
              std::size_t ReceiveCapacity, int FoundRecords);
    // Closes the port without raising, whatever state the device is in.
    ~TBTDriver() override;

    // Applies 5, 6, 7, 9, 10, 12, 13 as they are and 14 as brCustom 125000 to an existing port; other
    // indices are only stored.
    virtual void SetBaudRate(std::uint8_t Index);
    // Raises Exception while the port is open.
    virtual void SetPort(const AnsiString& Name);
    virtual void SetAbort(bool Value) { FAbort = Value; }
    bool Abort() const { return FAbort; }
    // A condition of the caller's that aborts like SetAbort(true) whenever it holds during a wait, so that
    // a program's own Abort reaches the module's waits; empty for none.
    void StopWhen(std::function<bool()> Condition) { FStopWhen = std::move(Condition); }
    // The abort flag, raised first when the caller's condition holds.
    bool Stopping();

    // Recreates the named event and opens the port (creating it when needed), both queues purged.
    void Reopen();
    bool IsOpen() const { return FPort && FPort->Connected(); }
    bool GetCTS() const { return FCTS; }
    void SetDTR(bool On);
    TSerialPort* Port() const { return FPort; }
    // A pause that an abort ends early; false when aborted.
    bool Pause(int Milliseconds);

    const AnsiString& Vendor() const { return FVendor; }
    const AnsiString& PortName() const { return FPortName; }
    std::uint8_t BaudIndex() const { return FBaudIndex; }
    AnsiString EventName() const { return FVendor + FPortName; }
    std::uint8_t ConfigBaudRate() const { return FConfigBaud; }
    void SetConfigBaudRate(std::uint8_t Index) { FConfigBaud = Index; }

    TBTDevice& Device() { return FDevice; }
    int FoundCount() const { return FFoundCount; }
    // Raises EListError outside the records the driver keeps.
    const TBTDevice& FoundDevice(int Index) const;
    int FoundCapacity() const { return static_cast<int>(FFound.size()); }

    // The reads every kind of module answers, into Device().
    virtual bool ReadRole() = 0;
    virtual bool ReadUart() = 0;
    virtual bool ReadName() = 0;
    virtual bool ReadService() = 0;
    virtual bool ReadLocalAddress() = 0;
    virtual bool ReadRemoteAddress() = 0;
    // Programs role, UART rate, names and PIN of a module type; true only if every step succeeded.
    virtual bool ConfigureByType(std::uint8_t Type, bool UseConfigBaud) = 0;

    TDeviceListEvent OnDeviceList;

protected:
    // The vendor's port settings, applied to a port the driver creates.
    virtual void SetupPort(TSerialPort& Port) = 0;

    void ClearReceive();
    // Stores bytes up to the buffer's capacity and drops the rest.
    void Append(const char* Bytes, std::size_t Count);
    // Reads what the port holds, at most Count bytes.
    AnsiString ReadAvailable(int Count);
    void Send(const AnsiString& Bytes);
    // Clears the flags and the abort, pumps once, then waits for a complete reply; true when one came and no
    // abort was asked for.
    bool WaitReply(int TimeoutMs);
    // The same without forgetting a reply that completed already.
    bool AwaitReply(int TimeoutMs);
    void FireDeviceList(TStringList* List);
    std::uint8_t ByteAt(std::size_t Index) const;

    AnsiString FReceive;
    std::size_t FReceiveCapacity;
    bool FReplyComplete = false;
    bool FAbort = false;
    int FFoundCount = 0;
    std::vector<TBTDevice> FFound;
    TBTDevice FDevice;

private:
    void ApplyBaud();
    void ComCTSChange(bool On);
    void ReleasePort() noexcept;

    std::function<bool()> FStopWhen;
    AnsiString FVendor;
    AnsiString FPortName = "COM1";
    std::uint8_t FBaudIndex;
    std::uint8_t FConfigBaud = BTConfigBaudUnset;
    bool FCTS = false;
    TNamedEvent FEvent;
    TSerialPort* FPort = nullptr;
};

// The port rate of a baud index; false for an index the modules do not use.
bool BTApplyBaudIndex(TCustomSerialPort& Port, std::uint8_t Index);
