// The Bluetooth adapter for Free2Move modules.
#pragma once

#include "ComFunWin/Bluetooth.h"
#include "ComFunWin/Free2MoveDriver.h"

// Maps calls of IBluetooth onto one TBTFree2Move, whose commands each wait for the module's reply.
// SetRemote and Pair dereference their record, so it must not be null.
class IFree2Move : public IBluetooth {
    KV_CLASS(IFree2Move, IBluetooth)
public:
    explicit IFree2Move(TComponent* AOwner);

    // Raises Exception while the port is open.
    void SetBaudRate(std::uint8_t Index) override;
    void DropLink() override;
    bool EnterCommandMode(int Tries) override;
    bool Scan() override;
    bool SetRemote(TBTDevice* Rec, bool SetBaud, bool Raw) override;
    bool Pair(TBTDevice* Rec, bool Raw) override;
    bool ExitConfigMode() override;
    bool StartConfig(std::uint8_t Type, int Tag) override;

    TBTFree2Move* Driver() const { return FModule; }

protected:
    AnsiString ServiceName() const override { return "Serial"; }

private:
    // The same object as FDriver, kept under its own type, not a second driver to free.
    TBTFree2Move* FModule;
};
