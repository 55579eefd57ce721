// A drop-down list that chooses one setting of a serial port, such as its baud rate.
#pragma once

#include "ComFunWin/SerialSelectControl.h"
#include "framework/StdCtrls.h"

class TSerialComboBox : public TSerialSelectControl<TComboBox> {
    KV_CLASS(TSerialComboBox, TComboBox)
public:
    explicit TSerialComboBox(TComponent* AOwner);

protected:
    void Click() override;
};
