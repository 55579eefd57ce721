// The setup dialog of a serial terminal: how it echoes, wraps and converts text, its caret, size, emulation
// and cursor keys.
#pragma once

#include "framework/Forms.h"
#include "framework/StdCtrls.h"

class TCustomSerialTerminal;

class TSerialTrmSetForm : public TForm {
    KV_CLASS(TSerialTrmSetForm, TForm)
public:
    explicit TSerialTrmSetForm(TComponent* AOwner);

    TGroupBox* GroupBox1;
    TCheckBox* CheckBox1; // local echo
    TCheckBox* CheckBox2; // send line feeds
    TCheckBox* CheckBox3; // wrap lines
    TCheckBox* CheckBox4; // force 7 bit
    TCheckBox* CheckBox5; // append line feeds
    TGroupBox* GroupBox2;
    TComboBox* ComboBox1; // caret
    TComboBox* ComboBox2; // emulation
    TComboBox* ComboBox3; // cursor keys
    TEdit* Edit1;         // columns
    TEdit* Edit2;         // rows
    TButton* Button1;     // OK
    TButton* Button2;     // Cancel

private:
    void CreateControls();
};

// Runs the dialog on Terminal; OK stores every value (80 columns or 24 rows where an edit holds no number).
void EditSerialTerminal(TCustomSerialTerminal* Terminal);
