// The setup dialogs of a port and of a terminal: what they show, what OK and Cancel do, and how they look.
#include "ComFunWin/SerialSetupForm.h"
#include "ComFunWin/SerialTerminal.h"
#include "ComFunWin/SerialTrmSetForm.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>

namespace {

using kvtest::FakeLinePort;
using kvtest::SimulatedDevice;

using SerialDialogs = kvtest::GuiTest;

// Gives the position that ChooseItem needs, or -1 when the list has no such text. The cast is
// unchecked, so the name must be that of a combo box.
int IndexOf(TCustomForm* form, const char* combo, const char* text) {
    return static_cast<TComboBox*>(kvtest::FindControl(form, combo))->Items()->IndexOf(text);
}

TEST_F(SerialDialogs, PortSetupShowsThePortAndReconfiguresItOnceOnOk) {
    FakeLinePort port;
    port.SetBaudRate(br57600);
    port.Parity()->SetBits(prEven);
    port.Open();
    // Taken after Open, so that the comparison at the end counts only what the dialog causes.
    const int configured = port.Line.ConfigureCount();
    // Set up before the dialog is shown, because ShowSetupDialog returns only after the form has
    // closed; the function runs while it is open and must end it with a click.
    kvtest::ModalAnswer answer("TSerialSetupFrm", [](TCustomForm* form) {
        auto* setup = static_cast<TSerialSetupFrm*>(form);
        EXPECT_EQ(setup->Combo2->Text(), "57600");
        EXPECT_EQ(setup->Combo3->Text(), "8");
        EXPECT_EQ(setup->Combo5->Text(), "Even");
        EXPECT_EQ(setup->Combo6->Text(), "None");
        // The port of this test is not in the serial map: no item shows it.
        EXPECT_EQ(setup->Combo1->ItemIndex(), -1);
        kvtest::RenderToPng(form, "serial-setup-dialog");
        kvtest::ChooseItem(form, "Combo2", IndexOf(form, "Combo2", "115200"));
        kvtest::ChooseItem(form, "Combo4", IndexOf(form, "Combo4", "2"));
        kvtest::ChooseItem(form, "Combo6", IndexOf(form, "Combo6", "Hardware"));
        kvtest::Click(form, "Button1");
    });
    port.ShowSetupDialog();
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(port.BaudRate(), br115200);
    EXPECT_EQ(port.StopBits(), sbTwoStopBits);
    EXPECT_EQ(port.FlowControl()->FlowControl(), fcHardware);
    // Combo1 had no item selected, and OK must not overwrite the port's name with that empty
    // choice.
    EXPECT_EQ(port.Port(), "COM1");
    // Three settings changed but the line was configured once: the changes are gathered and
    // applied together.
    EXPECT_EQ(port.Line.ConfigureCount(), configured + 1);
    EXPECT_EQ(port.Line.LastBlock().BaudRate, 115200u);
    port.Close();
}

TEST_F(SerialDialogs, PortSetupCancelledChangesNothing) {
    TSerialPort port(nullptr);
    kvtest::ModalAnswer answer("TSerialSetupFrm", [](TCustomForm* form) {
        // The new rate exists only in the form; Button2 closes it without storing anything in the
        // port.
        kvtest::ChooseItem(form, "Combo2", IndexOf(form, "Combo2", "300"));
        kvtest::Click(form, "Button2");
    });
    EditSerialPort(&port);
    EXPECT_TRUE(answer.Answered());
    // The rate a new port starts with, not the 300 chosen in the dialog.
    EXPECT_EQ(port.BaudRate(), br9600);
}

TEST_F(SerialDialogs, PortSetupMovesAnOpenPortToTheChosenDevice) {
    SimulatedDevice first, second;
    TSerialPort port(nullptr);
    port.SetPort(first.Name);
    port.Open();
    kvtest::ModalAnswer answer("TSerialSetupFrm", [&](TCustomForm* form) {
        auto* setup = static_cast<TSerialSetupFrm*>(form);
        // Unlike the fake port above, this device is in the list, so its name is shown.
        EXPECT_EQ(setup->Combo1->Text(), first.Name);
        kvtest::ChooseItem(form, "Combo1", IndexOf(form, "Combo1", second.Name.c_str()));
        kvtest::ChooseItem(form, "Combo2", IndexOf(form, "Combo2", "19200"));
        kvtest::Click(form, "Button1");
    });
    port.ShowSetupDialog();
    // The port was open before the dialog, so it must be open again on the new device without a
    // call to Open here.
    EXPECT_TRUE(port.Connected());
    port.WriteStr("x");
    EXPECT_EQ(second.Sim.ReadExactly(1, 1000), "x");
    // Looks repeatedly for up to 1000 ms, as the device may see the new rate a little later.
    EXPECT_TRUE(second.Sim.WaitFor([&] { return second.Sim.Line().BaudRate == 19200; }, 1000));
    port.Close();
}

TEST_F(SerialDialogs, TerminalSetupLoadsAndStoresItsValues) {
    TForm form(nullptr);
    auto* terminal = kvtest::NewControl<TSerialTerminal>(&form, &form, "trm");
    terminal->SetLocalEcho(true);
    terminal->SetWrapLines(true);
    terminal->SetCaret(tcUnderline);
    terminal->SetColumns(100);
    kvtest::ModalAnswer answer("TSerialTrmSetForm", [](TCustomForm* f) {
        auto* setup = static_cast<TSerialTrmSetForm*>(f);
        EXPECT_TRUE(setup->CheckBox1->Checked());
        EXPECT_FALSE(setup->CheckBox2->Checked());
        EXPECT_TRUE(setup->CheckBox3->Checked());
        EXPECT_EQ(setup->ComboBox1->Text(), "Underline");
        EXPECT_EQ(setup->ComboBox2->Text(), "ANSI/VT100");
        EXPECT_EQ(setup->Edit1->Text(), "100");
        EXPECT_EQ(setup->Edit2->Text(), "24");
        kvtest::RenderToPng(f, "serial-terminal-setup-dialog");
        // A click toggles: CheckBox1 was on, so local echo goes off, while CheckBox5 was off, so
        // AppendLF goes on. CheckBox3 is left alone, and WrapLines keeps its value.
        kvtest::Click(f, "CheckBox1");
        kvtest::Click(f, "CheckBox5");
        // Items are chosen by position, so the order in the lists matters: index 1 is teVT52 here
        // and akWindows in the next list.
        kvtest::ChooseItem(f, "ComboBox2", 1);
        kvtest::ChooseItem(f, "ComboBox3", 1);
        // Not a number: OK still stores the other values, and the columns become 80 rather than
        // staying at 100.
        setup->Edit1->SetText("wide");
        setup->Edit2->SetText("30");
        kvtest::Click(f, "Button1");
    });
    terminal->ShowSetupDialog();
    EXPECT_TRUE(answer.Answered());
    EXPECT_FALSE(terminal->LocalEcho());
    EXPECT_TRUE(terminal->AppendLF());
    EXPECT_TRUE(terminal->WrapLines());
    EXPECT_EQ(terminal->Emulation(), teVT52);
    EXPECT_EQ(terminal->ArrowKeys(), akWindows);
    EXPECT_EQ(terminal->Caret(), tcUnderline);
    EXPECT_EQ(terminal->Columns(), 80);
    EXPECT_EQ(terminal->Rows(), 30);
}

} // namespace
