/*
 * Builds the setup dialog in code and runs it for a port. The constructor creates six lists and
 * two buttons; EditSerialPort then ties each list to the port, shows the form and, after OK, lets
 * the lists apply their values inside one update of the port.
 */
#include "ComFunWin/SerialSetupForm.h"

#include "ComFunWin/SerialPort.h"
#include "framework/StdCtrls.h"

#include <memory>

KV_PUBLISHED(TSerialSetupFrm) {}

TSerialSetupFrm::TSerialSetupFrm(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    CreateControls();
    EndLoading();
}

// The form's resource.
void TSerialSetupFrm::CreateControls() {
    SetName("SerialSetupFrm");
    SetCaption("Setup");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(266);
    SetClientHeight(224);

    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetParent(this);
    GroupBox1->SetBounds(8, 6, 250, 174);
    GroupBox1->SetCaption(" Settings ");

    // Each row holds the address of a form member, through which the loop hands out the new list.
    // The row order also sets the position and the number in the names.
    const struct {
        const char* Label;
        TSerialProperty Property;
        TSerialComboBox** Combo;
    } rows[] = {{"Port", cpPort, &Combo1},          {"Baud rate", cpBaudRate, &Combo2},
                {"Data bits", cpDataBits, &Combo3}, {"Stop bits", cpStopBits, &Combo4},
                {"Parity", cpParity, &Combo5},      {"Flow control", cpFlowControl, &Combo6}};
    int row = 0;
    for (const auto& r : rows) {
        // The tops run 22, 46 and so on to 142. row is already one ahead afterwards, hence the row
        // - 1 in the names below.
        const int top = 22 + row++ * 24;
        auto* label = new TLabel(this);
        label->SetName(AnsiString("Label") + char('1' + row - 1));
        label->SetParent(GroupBox1);
        label->SetBounds(14, top + 3, 84, 16);
        label->SetCaption(r.Label);
        auto* combo = new TSerialComboBox(this);
        combo->SetName(AnsiString("Combo") + char('1' + row - 1));
        combo->SetParent(GroupBox1);
        combo->SetBounds(104, top, 132, 21);
        combo->SetSerialProperty(r.Property);
        *r.Combo = combo;
    }

    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(this);
    Button1->SetBounds(54, 190, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetDefault(true);
    Button1->SetModalResult(mrOk);

    Button2 = new TButton(this);
    Button2->SetName("Button2");
    Button2->SetParent(this);
    Button2->SetBounds(137, 190, 75, 25);
    Button2->SetCaption("Cancel");
    Button2->SetCancel(true);
    Button2->SetModalResult(mrCancel);
}

void EditSerialPort(TCustomSerialPort* Port) {
    const std::unique_ptr<TSerialSetupFrm> form(new TSerialSetupFrm(nullptr));
    for (auto* combo : form->Combos())
        combo->SetSerialPort(Port);
    // Any other result leaves before ApplySettings, so the choices are dropped.
    if (form->ShowModal() != mrOk)
        return;
    Port->BeginUpdate();
    // The port is set up once, with every value, also when one of them fails.
    try {
        for (auto* combo : form->Combos())
            combo->ApplySettings();
    } catch (...) {
        // Closes the update begun above before the error goes on to the caller; otherwise it would
        // stay open.
        Port->EndUpdate();
        throw;
    }
    Port->EndUpdate();
}

void TCustomSerialPort::ShowSetupDialog() {
    EditSerialPort(this);
}
