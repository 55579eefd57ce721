// The device data tool's form resource: its groups, edits and buttons, built in code.
#include "tools/FrmTool.h"

#include "framework/StdCtrls.h"
#include "localisation/FormTranslator.h"
#include "utilfunctions/FormControls.h"

namespace {

// The form owns the group and is also its parent, so Left and Top count from the window's corner.
// Controls placed inside the group count from the group's corner instead.
TGroupBox* PlaceGroup(TfrmTool* Form, const char* Name, const char* Caption, int Left, int Top, int Width,
                      int Height) {
    auto* Group = PlaceControl<TGroupBox>(Form, Form, Name, Left, Top, Width, Height);
    Group->SetCaption(Caption);
    return Group;
}

// MaxLength limits what can be typed, and the operations rely on the same widths when they pad a
// field for the instrument.
TEdit* PlaceEdit(TfrmTool* Form, TWinControl* Parent, const AnsiString& Name, int Left, int Top, int Width,
                 int MaxLength) {
    auto* Edit = PlaceControl<TEdit>(Form, Parent, Name, Left, Top, Width, 24);
    Edit->SetMaxLength(MaxLength);
    return Edit;
}

// A field that holds a number takes digits only; control keys (Backspace) still edit it.
void AcceptDigitsOnly(TEdit* Edit) {
    // The cast matters where char is signed: a key of 0xE8 would be -24, pass for a control key
    // and be accepted. As unsigned it is 232, fails the digit test and is dropped by setting Key
    // to 0.
    Edit->OnKeyPress = [](TObject*, char& Key) {
        if (static_cast<unsigned char>(Key) >= 0x20 && (Key < '0' || Key > '9'))
            Key = 0;
    };
}

} // namespace

// Called by the constructor before anything touches a control pointer. Each group is created ahead
// of its contents because it is their parent.
void TfrmTool::CreateControls() {
    SetUpWindow(this, "frmTool", 600, 530);
    OnShow = [this](TObject* Sender) {
        FormShow(Sender);
    };
    // SetBusy already disables Back and Program; this refuses the close box as well, so the form
    // cannot go away while an operation is using its drivers and edits.
    OnCloseQuery = [this](TObject*, bool& CanClose) {
        CanClose = !FBusy;
    };
    LxTranslator1 = NewFormTranslator(this, "LxTranslator1", {{"Hint"}, {"Caption"}, {"Items"}});

    // Click is captured by value because the handler outlives this call. A null Click gives a
    // button that does nothing, as for the address Read button.
    auto Button = [this](TWinControl* Parent, const char* Name, const char* Caption, int Left, int Top,
                         int Width, void (TfrmTool::*Click)(TObject*)) {
        return PlaceColourButton(this, Parent, Name, Caption, Left, Top, Width, 30,
                                 [this, Click](TObject* Sender) {
                                     if (Click)
                                         (this->*Click)(Sender);
                                 });
    };

    grpDevice = PlaceGroup(this, "grpDevice", "Device", 8, 6, 584, 58);
    cmbDeviceList = PlaceControl<TComboBox>(this, grpDevice, "cmbDeviceList", 12, 24, 560, 24);
    cmbDeviceList->OnChange = [this](TObject* Sender) {
        cmbDeviceListChange(Sender);
    };

    grpAddress = PlaceGroup(this, "grpAddress", "VAVI Address", 8, 70, 236, 64);
    // Three characters, the same limit that cmdAddressWriteClick checks before sending.
    edtAddress = PlaceEdit(this, grpAddress, "edtAddress", 12, 28, 56, 3);
    AcceptDigitsOnly(edtAddress);
    cmdAddressRead = Button(grpAddress, "cmdAddressRead", "Read", 76, 25, 74, nullptr);
    cmdAddressWrite =
        Button(grpAddress, "cmdAddressWrite", "Write", 154, 25, 74, &TfrmTool::cmdAddressWriteClick);

    grpbxSerialNumber = PlaceGroup(this, "grpbxSerialNumber", "Serial Number", 252, 70, 340, 64);
    // Twelve characters match the field width SerialWrite uses for the devices on the main port.
    // FormShow reads this limit again: at 8 it starts with the manual date, otherwise with the
    // date from the serial number.
    edtSN = PlaceEdit(this, grpbxSerialNumber, "edtSN", 12, 28, 150, 12);
    edtSN->OnChange = [this](TObject* Sender) {
        edtSNChange(Sender);
    };
    cmdSNRead = Button(grpbxSerialNumber, "cmdSNRead", "Read", 174, 25, 76, &TfrmTool::cmdSNReadClick);
    cmdSNWrite = Button(grpbxSerialNumber, "cmdSNWrite", "Write", 256, 25, 76, &TfrmTool::cmdSNWriteClick);

    // This caption is only the initial one; cmbDeviceListChange replaces it with the caption of
    // the selected device.
    grpExpiryDate = PlaceGroup(this, "grpExpiryDate", "Expiry Date ( DD / MM / YY )", 8, 140, 584, 96);
    edtDD = PlaceEdit(this, grpExpiryDate, "edtDD", 12, 40, 36, 2);
    edtMM = PlaceEdit(this, grpExpiryDate, "edtMM", 56, 40, 36, 2);
    edtYY = PlaceEdit(this, grpExpiryDate, "edtYY", 100, 40, 36, 2);
    for (TEdit* Edit : {edtDD, edtMM, edtYY})
        AcceptDigitsOnly(Edit);
    // Radio is a reference to the member pointer, so the assignment in the loop fills rbManually,
    // rbOneYear and rbFromSN themselves.
    const struct {
        TRadioButton*& Radio;
        const char* Name;
        const char* Caption;
    } Radios[] = {
        {rbManually, "rbManually", "Edit manually"},
        {rbOneYear, "rbOneYear", "One year from today"},
        {rbFromSN, "rbFromSN", "Get from serial number"},
    };
    // The radios land at 20, 44 and 68, which keeps the last one, 22 high, inside the group's
    // height of 96.
    int RadioTop = 20;
    for (const auto& R : Radios) {
        R.Radio = PlaceControl<TRadioButton>(this, grpExpiryDate, R.Name, 150, RadioTop, 262, 22);
        R.Radio->SetCaption(R.Caption);
        R.Radio->OnClick = [this](TObject* Sender) {
            rbExpDateClick(Sender);
        };
        RadioTop += 24;
    }
    // Checked only after the loop, because rbExpDateClick looks at all three radios and the date
    // edits, and these must exist by then.
    rbManually->SetChecked(true);
    cmdExpRead = Button(grpExpiryDate, "cmdExpRead", "Read", 420, 37, 76, &TfrmTool::cmdExpReadClick);
    cmdExpWrite = Button(grpExpiryDate, "cmdExpWrite", "Write", 500, 37, 76, &TfrmTool::cmdExpWriteClick);

    grpCustomerData = PlaceGroup(this, "grpCustomerData", "Customer Data", 8, 242, 584, 200);
    lblEsaminatore = PlaceControl<TLabel>(this, grpCustomerData, "lblEsaminatore", 12, 28, 120, 18);
    lblEsaminatore->SetCaption("Examinator");
    // The limit of 24 equals LineWidth in the operations, so a typed line is padded there but
    // never cut.
    edtRowEsaminatore = PlaceEdit(this, grpCustomerData, "edtRowEsaminatore", 136, 24, 264, 24);
    for (int r = 0; r < 5; ++r) {
        const AnsiString Number = std::to_string(r + 1);
        // The tops run 56, 84, 112, 140 and 168; the last edit ends at 192, within the group's
        // 200. Names and captions count from 1 while the arrays count from 0, so edtRow[0] is
        // "edtRow1".
        const int Top = 56 + 28 * r;
        lblLinea[r] = PlaceControl<TLabel>(this, grpCustomerData, "lblLinea" + Number, 12, Top + 4, 120, 18);
        lblLinea[r]->SetCaption("Line" + Number);
        edtRow[r] = PlaceEdit(this, grpCustomerData, "edtRow" + Number, 136, Top, 264, 24);
    }
    cmdCustomRead =
        Button(grpCustomerData, "cmdCustomRead", "Read", 420, 24, 156, &TfrmTool::cmdCustomReadClick);
    cmdCustomWrite =
        Button(grpCustomerData, "cmdCustomWrite", "Write", 420, 62, 156, &TfrmTool::cmdCustomWriteClick);
    cmdCustomClear =
        Button(grpCustomerData, "cmdCustomClear", "Clear", 420, 100, 156, &TfrmTool::cmdCustomClearClick);

    grpAction = PlaceGroup(this, "grpAction", "Action", 8, 448, 296, 74);
    Action = PlaceControl<TLabel>(this, grpAction, "Action", 8, 34, 280, 20);
    // With automatic sizing off the label keeps its width of 280, which gives the centred status
    // text a fixed middle.
    Action->SetAutoSize(false);
    Action->SetAlignment(taCenter);

    grpProgram = PlaceGroup(this, "grpProgram", "Program", 312, 448, 140, 74);
    cmdProgram = PlaceColourButton(this, grpProgram, "cmdProgram", "&Program", 10, 26, 120, 36,
                                   [this](TObject* Sender) { cmdProgramClick(Sender); });
    cmdExit = PlaceColourButton(this, this, "cmdExit", "&Back", 460, 474, 132, 40,
                                [this](TObject* Sender) { cmdExitClick(Sender); });
}
