// The Bluetooth module window's Read Setup and Scan tabs, its tab guard and port lists, end to end against
// simulated modules.
#include "WirelessFixture.h"

#include "ComFunWin/Free2Move.h"
#include "controls/Label3D.h"

#include <gtest/gtest.h>

namespace {

using kvsim::EzurioModule;
using kvsim::EzurioSetup;
using kvsim::Free2MoveModule;
using kvsim::Free2MoveSetup;

// The clock is a member, so it is built after the base fixture and destroyed before it, and each
// test body runs wholly within its life.
class WirelessReadScan : public kvtest::WirelessTest {
protected:
    kvtest::FastClock Clock;
};

TEST_F(WirelessReadScan, ReadsAFree2MoveSlave) {
    // No setup is preset here, so the values expected below are the ones the simulated module
    // starts with, a slave's among them.
    kvtest::ServedModel<Free2MoveModule> Module;
    ChooseTab(1);
    SelectPort(Window->ReadSetupPortComboBox, Module.Name());
    // Despite its name, this button also starts the reading. The caption check near the end shows
    // the text it has when idle.
    Press(Window->cmdReadSetupAbort);

    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Window->ReadSetupEsitoLabel->Caption(), "CORRECT SETUP READING");
    EXPECT_EQ(Window->ReadSetupEsitoShape->Brush()->Color(), clGreen);
    EXPECT_EQ(Window->ReadSetupProgressBar->Position(), 90);
    EXPECT_EQ(Window->ReadSetupLocalName->Caption(), "NK160");
    EXPECT_EQ(Window->ReadSetupLocalVersion->Caption(), "3.10");
    EXPECT_EQ(Window->ReadSetupServiceName->Caption(), "Serial");
    EXPECT_EQ(Window->ReadSetupMacAddress->Caption(), "000780123456");
    EXPECT_EQ(Window->ReadSetupConnectingMode->Caption(), "End Point (Slave)");
    EXPECT_EQ(Window->ReadSetupBaudRate->Caption(), "9600");
    EXPECT_FALSE(Window->ReadSetupNoteLabel->Caption().empty());
    EXPECT_EQ(Module.Served->Setup().Exits, 1);
    // A slave leaves the address for the masters as it was.
    EXPECT_EQ(Window->Module1Address, "");
    // The sizes are asserted, not just expected, because the following lines index into both
    // levels and would read past the end of a shorter list.
    ASSERT_EQ(Instructions.size(), 1u);
    ASSERT_EQ(Instructions[0].size(), 2u);
    EXPECT_EQ(Instructions[0][0].Picture, 19);
    EXPECT_EQ(Instructions[0][1].Picture, 20);
    EXPECT_EQ(Instructions[0][1].Text, "...connect the Blue Tooth module to port " + Module.Name());
    // From here on the window must be as it was before the reading: no driver held, not busy, the
    // button ready to start again and the panel usable.
    EXPECT_EQ(Window->Driver, nullptr);
    EXPECT_FALSE(Window->Busy());
    EXPECT_EQ(Window->cmdReadSetupAbort->Caption(), "&Read Setup");
    EXPECT_TRUE(Window->ReadSetupPanel->Enabled());
}

// A master's connect-to address is shown and kept for the masters; twelve zeros mean "not connecting" only
// to an Ezurio module.
TEST_F(WirelessReadScan, MastersShowWhereTheyConnect) {
    {
        // Each block owns its module, so the first one is gone before the second module is served.
        // The window lives through both and keeps its tab, which is why the tab is chosen only
        // once.
        kvtest::ServedModel<Free2MoveModule> Module;
        Free2MoveSetup Setup;
        Setup.Role = 1;
        Module.Served->Preset(Setup);
        ChooseTab(1);
        SelectPort(Window->ReadSetupPortComboBox, Module.Name());
        Press(Window->cmdReadSetupAbort);
        EXPECT_EQ(Window->ReadSetupConnectingMode->Caption(), "Connecting to 000000000000 (Master)");
        // Twelve zeros are an address like any other for this module: it is still shown as a
        // master, and the zeros are stored as its target.
        EXPECT_EQ(Window->Module1Address, "000000000000");
    }
    {
        kvtest::ServedModel<EzurioModule> Module;
        EzurioSetup Setup;
        // This register stays the same for both readings of the block, so Remote alone turns the
        // module from a slave into a master.
        Setup.Registers[512] = "1";
        Setup.Remote = "000000000000";
        Module.Served->Preset(Setup);
        SelectPort(Window->ReadSetupPortComboBox, Module.Name());
        Press(Window->cmdReadSetupAbort);
        EXPECT_EQ(Window->ReadSetupEsitoLabel->Caption(), "CORRECT SETUP READING") << Messages().size();
        EXPECT_EQ(Window->ReadSetupConnectingMode->Caption(), "End Point (Slave)");
        EXPECT_EQ(Window->ReadSetupServiceName->Caption(), "Serial_BISM2");
        EXPECT_EQ(Window->ReadSetupLocalVersion->Caption(), "11.4.2");

        // The same module gets a new setup on the port already selected, so the second press must
        // read everything again instead of showing the earlier result.
        Setup.Remote = "0016A4FFEE01";
        Module.Served->Preset(Setup);
        Press(Window->cmdReadSetupAbort);
        EXPECT_EQ(Window->ReadSetupConnectingMode->Caption(), "Connecting to 0016A4FFEE01 (Master)");
        EXPECT_EQ(Window->Module1Address, "0016A4FFEE01");
    }
    // Checked after both blocks, so it covers all three readings.
    EXPECT_TRUE(Messages().empty());
}

// A master reporting a rate outside the list (56000): neither adapter reads one from today's modules.
class UnlistedRateMaster : public IFree2Move {
public:
    using IFree2Move::IFree2Move;
    // Fills the device record directly, without using a port, and returns true. The driver thus
    // reports success, and the failure the test expects has to come from how the window treats the
    // rate.
    bool ReadSetup(bool, bool, bool, bool, bool) override {
        TBTDevice& Local = *GetLocalDevice();
        Local.Role = 1;
        // The one value here that cannot be shown. The name, version, service and address equal
        // those of the slave test, so they must be displayed normally.
        Local.BaudIndex = 11;
        Local.Version = "3.10";
        Local.LocalName = "NK160";
        Local.ServiceName = "Serial";
        Local.LocalAddress = "000780123456";
        return true;
    }
    // The target address comes through this separate call, so seeing it in the caption proves that
    // the window asked for it before giving up on the rate.
    bool ReadRemoteAddress() override {
        GetLocalDevice()->RemoteAddress = "000780ABCDEF";
        return true;
    }
};

// The reading fails on the rate, with the rest of what was read shown and the master's address kept.
TEST_F(WirelessReadScan, AnUnlistedRateFailsTheReadingAfterTheRestIsShown) {
    ChooseTab(1);
    // Setting the driver by hand bypasses the port list and the button, so the reading can be
    // called directly and its result checked.
    Window->Driver = new UnlistedRateMaster(Window.get());
    EXPECT_FALSE(Window->ReadModuleSetup(false));
    // The busy flag must be cleared on the failing path too.
    EXPECT_FALSE(Window->BusyReading);
    EXPECT_EQ(Window->ReadSetupLocalName->Caption(), "NK160");
    EXPECT_EQ(Window->ReadSetupLocalVersion->Caption(), "3.10");
    EXPECT_EQ(Window->ReadSetupServiceName->Caption(), "Serial");
    EXPECT_EQ(Window->ReadSetupMacAddress->Caption(), "000780123456");
    EXPECT_EQ(Window->ReadSetupConnectingMode->Caption(), "Connecting to 000780ABCDEF (Master)");
    EXPECT_FALSE(Window->ReadSetupNoteLabel->Caption().empty());
    // The rate is the only caption left empty.
    EXPECT_EQ(Window->ReadSetupBaudRate->Caption(), "");
    EXPECT_EQ(Window->Module1Address, "000780ABCDEF");
}

TEST_F(WirelessReadScan, ScanListsTheModulesInRange) {
    kvtest::ServedModel<Free2MoveModule> Module;
    Free2MoveSetup Setup;
    // Each entry is a six-byte address followed by the name the module answers with.
    Setup.InRange = {{{0x00, 0x07, 0x80, 0, 0, 1}, "FONOMETRO_S"}, {{0x00, 0x07, 0x80, 0, 0, 2}, "R-TOSVA"}};
    Module.Served->Preset(Setup);
    ChooseTab(2);
    SelectPort(Window->ScanPortComboBox, Module.Name());
    Press(Window->cmdScanAbort);

    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Window->ScanEsitoLabel->Caption(), "CORRECT SCANNING");
    const AnsiString Listed = Window->ScanMemo->Text();
    // Only the names are searched for, so the test does not depend on how the memo lays out its
    // lines. The whole text is printed on failure.
    EXPECT_NE(Listed.find("FONOMETRO_S"), std::string::npos) << Listed;
    EXPECT_NE(Listed.find("R-TOSVA"), std::string::npos) << Listed;
}

TEST_F(WirelessReadScan, SilentModuleGivesNoResponse) {
    kvtest::ServedModel<Free2MoveModule> Module;
    // The module is silenced once, before the loop, and stays so for both tabs.
    Silence(Module.Device);
    for (int Tab : {1, 2}) {
        ChooseTab(Tab);
        SelectPort(Tab == 1 ? Window->ReadSetupPortComboBox : Window->ScanPortComboBox, Module.Name());
        Press(Tab == 1 ? Window->cmdReadSetupAbort : Window->cmdScanAbort);
        EXPECT_EQ((Tab == 1 ? Window->ReadSetupEsitoLabel : Window->ScanEsitoLabel)->Caption(),
                  Tab == 1 ? "SETUP READING ERROR" : "SCANNING ERROR");
        EXPECT_EQ((Tab == 1 ? Window->ReadSetupEsitoShape : Window->ScanEsitoShape)->Brush()->Color(), clRed);
    }
    // Messages add up over both passes, so the list must hold exactly one error for each tab, with
    // the same text.
    EXPECT_EQ(Messages(), std::vector<AnsiString>(2, "ERROR: no response from module"));
}

TEST_F(WirelessReadScan, CancelledInstructionsLeaveTheStripAndFreeTheAdapter) {
    kvtest::ServedModel<Free2MoveModule> Module;
    ChooseTab(1);
    SelectPort(Window->ReadSetupPortComboBox, Module.Name());
    // One prepared answer is enough: the first instructions shown are declined.
    InstructionAnswers = {false};
    Press(Window->cmdReadSetupAbort);
    EXPECT_EQ(Window->ReadSetupEsitoLabel->Caption(), "READY");
    EXPECT_EQ(Window->Driver, nullptr);
    // No command may have reached the module, which shows that the instructions come before any
    // exchange with it.
    EXPECT_TRUE(Module.Served->Setup().Commands.empty());
}

TEST_F(WirelessReadScan, APortThatCannotOpenIsNamedWithItsBox) {
    ChooseTab(1);
    SelectPort(Window->ReadSetupPortComboBox, "COM256"); // in no serial map
    Press(Window->cmdReadSetupAbort);
    EXPECT_EQ(Messages(),
              std::vector<AnsiString>{"Impossibile aprire la seriale del Blue Tooth module COM256"});
    // The port is tried before the instructions are shown, so a port that fails to open never asks
    // the user to connect anything.
    EXPECT_TRUE(Instructions.empty());
    EXPECT_EQ(Window->Driver, nullptr);
    EXPECT_TRUE(Window->ReadSetupPanel->Enabled());
}

TEST_F(WirelessReadScan, LeavingATabCarriesItsPortToTheOthers) {
    // List positions count from zero: index 6 is COM7, and index 9 below is COM10.
    Window->SPortComboBox->SetItemIndex(6);
    Window->MPortComboBox->SetItemIndex(9);
    ChooseTab(1);
    EXPECT_EQ(Window->ReadSetupPortComboBox->Text(), "COM7");
    EXPECT_EQ(Window->ScanPortComboBox->Text(), "COM7");
    // The port is now changed on the Read Setup tab, so leaving that tab must carry COM3 both
    // forward to Scan and back to the first tab.
    Window->ReadSetupPortComboBox->SetItemIndex(2);
    ChooseTab(2);
    EXPECT_EQ(Window->ScanPortComboBox->Text(), "COM3");
    EXPECT_EQ(Window->SPortComboBox->Text(), "COM3");
    EXPECT_EQ(Window->MPortComboBox->Text(), "COM10") << "module 2's port is never copied";

    // Before module 2's list changes the simulator's list holds every port; afterwards never module 2's.
    EXPECT_EQ(Window->PortComboBox->Items()->Count(), 256);
    ChooseTab(0);
    ChooseProduct(12);
    // Setting this box's index at the start of the test left the simulator's list whole. Choosing
    // the item as a user does takes its port, index 4 or COM5, out of the list.
    kvtest::ChooseItem(Window.get(), "MPortComboBox", 4);
    EXPECT_EQ(Window->PortComboBox->Items()->Count(), 255);
    EXPECT_EQ(Window->PortComboBox->Items()->IndexOf("COM5"), -1);
}

} // namespace
