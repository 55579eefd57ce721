// What the setting selectors (combo box and radio group) share: which setting of which port they choose, the
// list of its texts, and the value chosen but not yet applied.
#pragma once

#include "ComFunWin/SerialTypes.h"
#include "rtl/Object.h"

#include <functional>
#include <span>

class TComponent;
class TCustomSerialPort;
class TStrings;

KV_ENUM(TSerialProperty, cpNone, cpPort, cpBaudRate, cpDataBits, cpStopBits, cpParity, cpFlowControl)

class TSerialSelect : public TObject {
public:
    // Items: the control's item list, which the select fills; the control's selected item is read and set
    // through the two functions. Control, when given, is told when the port is destroyed.
    explicit TSerialSelect(TStrings* Items, TComponent* Control = nullptr,
                           std::function<int()> GetItemIndex = {},
                           std::function<void(int)> SetItemIndex = {});
    ~TSerialSelect() override;

    TSerialProperty SerialProperty() const { return FSerialProperty; }
    // Fills the items with the property's texts (the machine's ports for cpPort, nothing for cpNone) and
    // selects the port's value, or the first item without a port.
    void SetSerialProperty(TSerialProperty Value);
    TCustomSerialPort* SerialPort() const { return FSerialPort; }
    // Selects the item of the new port's value.
    void SetSerialPort(TCustomSerialPort* Value);
    bool AutoApply = false;

    void SelectPort();
    void SelectBaudRate();
    void SelectDataBits();
    void SelectStopBits();
    void SelectParity();
    void SelectFlowControl();

    // An item was chosen: its text becomes the pending value, applied at once with AutoApply.
    void Change(const AnsiString& Text);
    // The pending value goes to the port.
    void ApplySettings();
    // The pending value becomes the port's current one; ItemIndex its item, or -1 when the list lacks it.
    void UpdateSettings(int& ItemIndex);
    // The port's current value as a text of the list.
    AnsiString CurrentText() const;

    // For the control: selects the item of the port's value; the selected item was chosen; the port is gone.
    void SelectCurrent();
    void ItemChosen();
    void PortDestroyed();

private:
    void Fill(std::span<const char* const> texts);
    void SetPending(const AnsiString& Text);

    TStrings* FItems;
    TComponent* FControl;
    std::function<int()> FGetItemIndex;
    std::function<void(int)> FSetItemIndex;
    TSerialProperty FSerialProperty = cpNone;
    TCustomSerialPort* FSerialPort = nullptr;
    AnsiString FPort;
    TBaudRate FBaudRate = br9600;
    TDataBits FDataBits = dbEight;
    TStopBits FStopBits = sbOneStopBit;
    TParityBits FParity = prNone;
    TFlowControl FFlowControl = fcNone;
};
