// The Bluetooth adapter: one interface through which the module window and the cable path drive a serial
// Bluetooth module, whichever kind it is. IFree2Move and IEzurio implement it on their drivers.
#pragma once

#include "ComFunWin/BTDriver.h"

#include <array>
#include <functional>

class TTimer;

using TConfigBeginEvent = std::function<void(TObject* Sender, int Tag)>;

class IBluetooth : public TComponent {
    KV_CLASS(IBluetooth, TComponent)
public:
    static constexpr int FoundDevices = 5;

    IBluetooth(TComponent* AOwner, TBTDriver* Driver);
    ~IBluetooth() override;

    virtual void SetBaudRate(std::uint8_t Index);
    virtual void SetPort(const AnsiString& Name);
    // At most the five records the adapter keeps.
    virtual int GetDeviceCount();
    virtual std::uint8_t GetConfigBaudRate();
    virtual void SetConfigBaudRate(std::uint8_t Index);
    virtual bool GetAbort();
    // Setting it ends the command that waits now, and a pending Open_Vuxl.
    virtual void SetAbort(bool Value);
    // Opens the port and waits, handling the program's events, until the module's CTS line has been
    // reported or the wait is aborted; false when neither came within three seconds.
    virtual bool Open_Vuxl();
    virtual bool IsCTSOff();
    virtual void DropLink() = 0;
    virtual bool EnterCommandMode(int Tries) = 0;
    // True when every asked read succeeded; what was read is copied into the local device.
    virtual bool ReadSetup(bool Role, bool Uart, bool Name, bool Service, bool Address);
    virtual bool Scan() = 0;
    virtual bool ReadRemoteAddress();
    virtual bool SetRemote(TBTDevice* Rec, bool SetBaud, bool Raw) = 0;
    virtual bool Pair(TBTDevice* Rec, bool Raw) = 0;
    virtual bool ExitConfigMode() = 0;
    virtual bool ConfigureByType(std::uint8_t Type, bool UseConfigBaud);
    virtual bool SetTargetName(const AnsiString& Unused, const AnsiString& Name, int, const AnsiString&);
    virtual bool StartConfig(std::uint8_t Type, int Tag) = 0;
    virtual void LoadTypeSetup(std::uint8_t Type);

    // Ends the adapter's waits, as SetAbort(true) does, whenever the condition holds.
    void StopWhen(std::function<bool()> Condition) { FDriver->StopWhen(std::move(Condition)); }
    TBTDevice* GetLocalDevice() { return &FLocalDevice; }
    // Raises EListError for an index outside 0..4.
    TBTDevice* GetFoundDevice(int Index);
    const TBTDevice& TargetDevice() const { return FTargetDevice; }
    void SetOnDeviceList(const TDeviceListEvent& Handler);
    static int TypeIndexOf(const AnsiString& Key) { return BTTypeIndexOf(Key); }
    const AnsiString& VendorName() const { return FDriver->Vendor(); }
    const AnsiString& PortName() const { return FDriver->PortName(); }
    const AnsiString& TargetName() const { return FTargetName; }
    // The two idle timers, created disabled; no operation enables them. The first ends a pending wait as
    // SetAbort does; the second first tells the user that the module looked for was not found.
    TTimer* IdleTimer() const { return FIdleTimer; }
    TTimer* NotFoundTimer() const { return FNotFoundTimer; }

    TNotifyEvent OnConfigEnd;
    TConfigBeginEvent OnConfigBegin;
    TDeviceListEvent OnDeviceList;

protected:
    // Each adapter creates the idle timers with its own intervals.
    void CreateIdleTimers(unsigned IdleMs, unsigned NotFoundMs);
    void DoConfigBegin(int Tag);
    void DoConfigEnd();
    // Copies the driver's found records into the adapter's.
    void CopyFoundDevices();
    virtual AnsiString ServiceName() const = 0;

    TBTDriver* FDriver;
    TBTDevice FLocalDevice;

private:
    void EndPendingWait();
    void NotFoundTimerTimer(TObject* Sender);

    std::array<TBTDevice, FoundDevices> FFoundDevices;
    TBTDevice FTargetDevice;
    TNamedEvent FEventHandle;
    AnsiString FTargetName;
    TTimer* FIdleTimer = nullptr;
    TTimer* FNotFoundTimer = nullptr;
};
