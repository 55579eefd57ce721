// A radio group that chooses one setting of a serial port, such as its parity.
#pragma once

#include "ComFunWin/SerialSelectControl.h"
#include "framework/ExtCtrls.h"

class TSerialRadioGroup : public TSerialSelectControl<TRadioGroup> {
    KV_CLASS(TSerialRadioGroup, TRadioGroup)
public:
    explicit TSerialRadioGroup(TComponent* AOwner) : TSerialSelectControl(AOwner) {}

protected:
    // Only a click on another item than the last one handled chooses.
    void Click() override;

private:
    int FLastIndex = -1;
};
