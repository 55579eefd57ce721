// The setup dialog of a serial port: its port and line settings in six drop-down lists.
#pragma once

#include "ComFunWin/SerialComboBox.h"
#include "framework/Forms.h"

class TCustomSerialPort;

class TSerialSetupFrm : public TForm {
    KV_CLASS(TSerialSetupFrm, TForm)
public:
    explicit TSerialSetupFrm(TComponent* AOwner);

    TGroupBox* GroupBox1;
    TSerialComboBox* Combo1; // port
    TSerialComboBox* Combo2; // baud rate
    TSerialComboBox* Combo3; // data bits
    TSerialComboBox* Combo4; // stop bits
    TSerialComboBox* Combo5; // parity
    TSerialComboBox* Combo6; // flow control
    TButton* Button1;        // OK
    TButton* Button2;        // Cancel

    // The six lists, in the order above.
    std::vector<TSerialComboBox*> Combos() const { return {Combo1, Combo2, Combo3, Combo4, Combo5, Combo6}; }

private:
    void CreateControls();
};

// Runs the dialog on Port; OK applies every chosen value at once (an open port is set up once).
void EditSerialPort(TCustomSerialPort* Port);
