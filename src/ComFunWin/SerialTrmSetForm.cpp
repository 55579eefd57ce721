/*
 * Builds the setup dialog of a serial terminal in code and runs it on a given terminal. The
 * constructor creates the controls through the helpers Place and List, which leave ownership with
 * the form. EditSerialTerminal then copies the terminal's settings into the controls, shows the
 * form modally and, after OK, writes the controls back through the terminal's setters. The three
 * lists exchange their values as bare indexes, so the order of their items has to match the order
 * of the enumerations behind them.
 */
#include "ComFunWin/SerialTrmSetForm.h"

#include "ComFunWin/SerialTerminal.h"
#include "rtl/SysUtils.h"

#include <memory>

KV_PUBLISHED(TSerialTrmSetForm) {}

namespace {

// Creates a control owned by owner and shown inside parent. The caller doesn't delete it, since a
// component's owner frees it, and bounds count from the parent's client area, not from the form's.
template <class T>
T* Place(TComponent* owner, TWinControl* parent, const char* name, TRect bounds) {
    T* control = new T(owner);
    control->SetName(name);
    control->SetParent(parent);
    // SetBounds takes a width and height where the rectangle holds right and bottom edges: Rect(8,
    // 6, 330, 140) becomes left 8, top 6, width 322, height 134.
    control->SetBounds(bounds.Left, bounds.Top, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top);
    return control;
}

TComboBox* List(TComponent* owner, TWinControl* parent, const char* name, TRect bounds,
                std::initializer_list<const char*> items) {
    auto* list = Place<TComboBox>(owner, parent, name, bounds);
    // A csDropDownList offers only its items and takes no typed text, so ItemIndex is either a
    // position in items or -1.
    list->SetStyle(csDropDownList);
    for (const char* item : items)
        list->Items()->Add(item);
    return list;
}

// A list's index as an enumeration value; the current one when nothing is chosen.
template <typename T>
T Chosen(const TComboBox* list, T current) {
    // ItemIndex is -1 when nothing is selected, and casting that would give a value outside the
    // enumeration. T is deduced from current, so the getter passed in decides the type of the
    // result.
    return list->ItemIndex() >= 0 ? T(list->ItemIndex()) : current;
}

} // namespace

TSerialTrmSetForm::TSerialTrmSetForm(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    // The control pointers of the class have no initial value, so they may be used only after this
    // call has set them.
    CreateControls();
    EndLoading();
}

// The form's resource.
void TSerialTrmSetForm::CreateControls() {
    SetName("SerialTrmSetForm");
    SetCaption("Setup");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(338);
    SetClientHeight(300);

    GroupBox1 = Place<TGroupBox>(this, this, "GroupBox1", Rect(8, 6, 330, 140));
    GroupBox1->SetCaption(" ASCII Settings ");
    const char* checks[] = {"Echo typed charachters locally", "Send line feeds with carriage return",
                            "Wrap lines that exceed terminal width", "Force incoming data to 7 bit ASCII",
                            "Append line feeds to incoming carriage return"};
    // Holds the addresses of the member pointers, so that the loop fills the members themselves.
    // The order has to match the captions in checks.
    TCheckBox** boxes[] = {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &CheckBox5};
    for (int i = 0; i < 5; ++i) {
        // Names count from 1 and rows are 22 pixels apart: i = 1 gives CheckBox2 with top 44 and
        // bottom 63.
        const AnsiString name = "CheckBox" + IntToStr(i + 1);
        *boxes[i] = Place<TCheckBox>(this, GroupBox1, name.c_str(), Rect(14, 22 + i * 22, 310, 41 + i * 22));
        (*boxes[i])->SetCaption(checks[i]);
    }

    GroupBox2 = Place<TGroupBox>(this, this, "GroupBox2", Rect(8, 148, 330, 258));
    GroupBox2->SetCaption(" Terminal Settings ");
    const struct {
        const char* Name;
        const char* Caption;
        TRect Bounds;
    } labels[] = {{"Label1", "Caret", Rect(14, 25, 86, 41)},
                  {"Label2", "Columns", Rect(226, 25, 276, 41)},
                  {"Label3", "Rows", Rect(226, 53, 276, 69)},
                  {"Label4", "Emulation", Rect(14, 53, 86, 69)},
                  {"Label5", "Cursor keys", Rect(14, 81, 86, 97)}};
    // The labels are kept in no member, as nothing changes them later; the form owns them and
    // frees them.
    for (const auto& l : labels)
        Place<TLabel>(this, GroupBox2, l.Name, l.Bounds)->SetCaption(l.Caption);
    ComboBox1 = List(this, GroupBox2, "ComboBox1", Rect(90, 21, 212, 42), {"Block", "Underline"});
    ComboBox2 = List(this, GroupBox2, "ComboBox2", Rect(90, 49, 212, 70), {"ANSI/VT100", "VT52", "None"});
    ComboBox3 = List(this, GroupBox2, "ComboBox3", Rect(90, 77, 302, 98),
                     {"Act as terminal keys", "Act as windows keys"});
    Edit1 = Place<TEdit>(this, GroupBox2, "Edit1", Rect(276, 21, 308, 42));
    Edit2 = Place<TEdit>(this, GroupBox2, "Edit2", Rect(276, 49, 308, 70));

    Button1 = Place<TButton>(this, this, "Button1", Rect(90, 266, 165, 291));
    Button1->SetCaption("OK");
    Button1->SetDefault(true);
    // A button with a modal result ends ShowModal with that value, so neither button needs a click
    // handler.
    Button1->SetModalResult(mrOk);
    Button2 = Place<TButton>(this, this, "Button2", Rect(173, 266, 248, 291));
    Button2->SetCaption("Cancel");
    Button2->SetCancel(true);
    Button2->SetModalResult(mrCancel);
}

void EditSerialTerminal(TCustomSerialTerminal* Terminal) {
    // The form has no owner, so the unique_ptr is what frees it, on the cancelled path as well as
    // after OK.
    const std::unique_ptr<TSerialTrmSetForm> form(new TSerialTrmSetForm(nullptr));
    form->CheckBox1->SetChecked(Terminal->LocalEcho());
    form->CheckBox2->SetChecked(Terminal->SendLF());
    form->CheckBox3->SetChecked(Terminal->WrapLines());
    form->CheckBox4->SetChecked(Terminal->Force7Bit());
    form->CheckBox5->SetChecked(Terminal->AppendLF());
    form->ComboBox1->SetItemIndex(int(Terminal->Caret()));
    form->ComboBox2->SetItemIndex(int(Terminal->Emulation()));
    form->ComboBox3->SetItemIndex(int(Terminal->ArrowKeys()));
    form->Edit1->SetText(IntToStr(Terminal->Columns()));
    form->Edit2->SetText(IntToStr(Terminal->Rows()));
    // Cancel, Esc or closing the window leaves here before the first setter, so the terminal keeps
    // its settings.
    if (form->ShowModal() != mrOk)
        return;
    Terminal->SetLocalEcho(form->CheckBox1->Checked());
    Terminal->SetSendLF(form->CheckBox2->Checked());
    Terminal->SetWrapLines(form->CheckBox3->Checked());
    Terminal->SetForce7Bit(form->CheckBox4->Checked());
    Terminal->SetAppendLF(form->CheckBox5->Checked());
    Terminal->SetCaret(Chosen(form->ComboBox1, Terminal->Caret()));
    Terminal->SetEmulation(Chosen(form->ComboBox2, Terminal->Emulation()));
    Terminal->SetArrowKeys(Chosen(form->ComboBox3, Terminal->ArrowKeys()));
    // Spaces around the number are dropped first: " 132 " gives 132, while an empty or non-numeric
    // text gives 80.
    Terminal->SetColumns(StrToIntDef(Trim(form->Edit1->Text()), 80));
    Terminal->SetRows(StrToIntDef(Trim(form->Edit2->Text()), 24));
}
