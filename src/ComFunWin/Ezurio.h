// The Bluetooth adapter for Ezurio modules.
#pragma once

#include "ComFunWin/Bluetooth.h"
#include "ComFunWin/EzurioDriver.h"

class IEzurio : public IBluetooth {
    KV_CLASS(IEzurio, IBluetooth)
public:
    explicit IEzurio(TComponent* AOwner);

    void DropLink() override;
    // One try escapes with the module's reset, more without.
    bool EnterCommandMode(int Tries) override;
    bool Scan() override;
    bool SetRemote(TBTDevice* Rec, bool SetBaud, bool Raw) override;
    bool Pair(TBTDevice* Rec, bool Raw) override;
    bool ExitConfigMode() override;
    bool StartConfig(std::uint8_t Type, int Tag) override;

    TBTEzurio* Driver() const { return FModule; }

protected:
    AnsiString ServiceName() const override { return "Serial_BISM2"; }

private:
    TBTEzurio* FModule;
};
