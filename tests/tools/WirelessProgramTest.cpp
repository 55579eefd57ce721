// The Program tab of the Bluetooth module window end to end: each product family configures its simulated
// module or modules, writes the connect-to addresses and reads them back.
#include "WirelessFixture.h"

#include "ComFunWin/Free2Move.h"
#include "controls/Label3D.h"
#include "tools/FrmMacAddress.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kvsim::EzurioModule;
using kvsim::EzurioSetup;
using kvsim::Free2MoveModule;
using kvsim::Free2MoveSetup;
using kvsim::ModuleAddress;

const char* const Free2MoveAddress = "000780123456";
const char* const EzurioAddress = "0016A4001122";

// Drives the window through its own controls and then looks at both sides: what the window shows
// and what the simulated modules hold. The two Expect helpers describe the complete look after a
// success and after a failure.
class WirelessProgram : public kvtest::WirelessTest {
protected:
    void ExpectCorrect() {
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(Messages().empty()) << Messages().front();
        EXPECT_EQ(Window->ProgramEsitoLabel->Caption(), "CORRECT PROGRAMMING");
        EXPECT_EQ(Window->ProgramEsitoShape->Brush()->Color(), clGreen);
        EXPECT_FALSE(Window->Busy());
        EXPECT_EQ(Window->cmdProgramAbort->Caption(), "&Program");
        EXPECT_TRUE(Window->ProgramPanel->Enabled());
    }
    // Expects exactly one message box in total. Boxes pile up over a test, so a loop with several
    // runs has to clear Boxes.Boxes before each press.
    void ExpectFailure(const AnsiString& Message) {
        EXPECT_EQ(Messages(), std::vector<AnsiString>{Message});
        EXPECT_EQ(Window->ProgramEsitoLabel->Caption(), "PROGRAMMING ERROR");
        EXPECT_EQ(Window->ProgramEsitoShape->Brush()->Color(), clRed);
    }
    // Reduces each set of instructions shown to its first picture number, which is enough to tell
    // which steps the operator was led through and in what order. The sets pile up as well, so
    // loops clear Instructions between runs.
    std::vector<int> InstructionPictures() const {
        std::vector<int> First;
        for (const auto& Set : Instructions)
            First.push_back(Set.front().Picture);
        return First;
    }

    kvtest::FastClock Clock;
};

struct SingleCase {
    int Item;
    const char* Key;
    int RateCode; // the Free2Move module's rate after programming
    bool Extended;
};

// One window serves all eleven products in turn while the module is new in each pass, so a setup
// left over from the product before cannot make a check pass.
TEST_F(WirelessProgram, EachSingleModuleIsConfiguredAndVerified) {
    const SingleCase Cases[] = {
        {0, "NK160", 3, false},     {1, "R-TOSVA", 3, true},  {2, "V-ZEY", 6, false},
        {3, "GULVERAT", 6, false},  {4, "ZQB37", 3, false},   {5, "QEDO3500", 7, false},
        {6, "MODEM", 5, false},     {7, "JVK3540", 3, false}, {8, "FONOMETRO_S", 3, false},
        {9, "ZAVNE3500", 4, false}, {10, "JXK", 3, false},
    };
    for (const SingleCase& Case : Cases) {
        SCOPED_TRACE(Case.Key);
        kvtest::ServedModel<Free2MoveModule> Module;
        ChooseProduct(Case.Item);
        SelectPort(Window->SPortComboBox, Module.Name());
        Instructions.clear();
        Press(Window->cmdProgramAbort);
        ExpectCorrect();
        const Free2MoveSetup Setup = Module.Served->Setup();
        EXPECT_EQ(Setup.Name, Case.Key);
        // Role 2 is the slave role, which the first modules of the paired kits get too.
        EXPECT_EQ(Setup.Role, 2);
        EXPECT_EQ(Setup.RateCode, Case.RateCode);
        EXPECT_EQ(Setup.Extended, Case.Extended);
        EXPECT_EQ(Setup.Exits, 1);
        EXPECT_EQ(Window->SLocalName->Caption(), Case.Key);
        EXPECT_EQ(Window->SServiceName->Caption(), "Serial");
        EXPECT_EQ(Window->SMacAddress->Caption(), Free2MoveAddress);
        // The address read from the module is also kept in Module1Address, from which a later
        // master run offers its connect-to address.
        EXPECT_EQ(Window->Module1Address, Free2MoveAddress);
        // Item 8, the battery module, has its own instruction picture, 25. The other single
        // modules start with 19.
        EXPECT_EQ(InstructionPictures(), std::vector<int>{Case.Item == 8 ? 25 : 19});
    }
}

// The same product as item 1 above, now on the other kind of module. The window first looks for a
// Free2Move module on the port and goes on to Ezurio when none answers.
TEST_F(WirelessProgram, AnEzurioSingleModuleIsFoundAfterTheFree2MoveTry) {
    kvtest::ServedModel<EzurioModule> Module;
    ChooseProduct(1);
    SelectPort(Window->SPortComboBox, Module.Name());
    Press(Window->cmdProgramAbort);
    ExpectCorrect();
    const EzurioSetup Setup = Module.Served->Setup();
    EXPECT_EQ(Setup.Name, "R-TOSVA");
    // An Ezurio module holds its rate as text in register 520, so this product reads "125000"
    // here, where a Free2Move module shows rate code 3 with Extended set.
    EXPECT_EQ(Setup.Registers.at(520), "125000");
    EXPECT_EQ(Window->SServiceName->Caption(), "Serial_BISM2");
    EXPECT_EQ(Window->SMacAddress->Caption(), EzurioAddress);
}

struct PairCase {
    int Item;
    const char* SlaveKey;
    const char* MasterKey;
    int BaudItem; // -1: the types' own rates
    const char* MasterRate;
};

// The slave is a Free2Move module and the master an Ezurio, so each pair also proves that an
// address read through one driver can be written through the other.
TEST_F(WirelessProgram, PairedKitsLinkModule2ToModule1) {
    const PairCase Cases[] = {
        {12, "CONTAGIRI_S", "CONTAGIRI_M", -1, "9600"},
        {13, "NK270_S", "NK270_M", -1, "9600"},
        {14, "SLAVE", "MASTER", 4, "38400"},
        {15, "WKZ380_S", "WKZ380_M", -1, "9600"},
    };
    for (const PairCase& Case : Cases) {
        SCOPED_TRACE(Case.SlaveKey);
        kvtest::ServedModel<Free2MoveModule> Slave;
        kvtest::ServedModel<EzurioModule> Master;
        ChooseProduct(Case.Item);
        // The rate is set after the product, because changing the product arranges the rate list
        // anew.
        if (Case.BaudItem >= 0)
            Window->BaudRateComboBox->SetItemIndex(Case.BaudItem);
        SelectPort(Window->SPortComboBox, Slave.Name());
        SelectPort(Window->MPortComboBox, Master.Name());
        Instructions.clear();
        Press(Window->cmdProgramAbort);
        ExpectCorrect();

        const Free2MoveSetup S = Slave.Served->Setup();
        EXPECT_EQ(S.Name, Case.SlaveKey);
        EXPECT_EQ(S.Role, 2);
        // The two ends store the same rate in different forms: list item 4 is code 5 in the slave
        // and "38400" in the master, and the types' own rate is code 3 and "9600".
        EXPECT_EQ(S.RateCode, Case.BaudItem >= 0 ? 5 : 3);
        const EzurioSetup M = Master.Served->Setup();
        EXPECT_EQ(M.Name, Case.MasterKey);
        EXPECT_EQ(M.Registers.at(512), "1");
        EXPECT_EQ(M.Registers.at(520), Case.MasterRate);
        // Module 1 has to be programmed first, since its address is what the master is told to
        // connect to.
        EXPECT_EQ(M.Remote, Free2MoveAddress) << "module 2 connects to module 1";
        EXPECT_EQ(Window->SMacAddress->Caption(), Free2MoveAddress);
        EXPECT_EQ(Window->MMacAddress->Caption(), EzurioAddress);
        EXPECT_EQ(Window->MLocalName->Caption(), Case.MasterKey);
        // Module 1's instructions, then the one to connect module 2.
        EXPECT_EQ(InstructionPictures(), (std::vector<int>{19, 24}));
    }
}

// Both port lists name the same port, so the window has to ask for a swap between the modules
// instead of opening a second port.
TEST_F(WirelessProgram, OneCableServesBothModulesOnceModule2IsPlugged) {
    Free2MoveModule Module1;
    EzurioModule Module2;
    // The cable keeps pointers to both modules, so they are declared before it and outlive it.
    // Module 1 is the one plugged in at the start.
    kvtest::ServedModel<kvtest::SwappedModule> Cable(&Module1, &Module2);
    int Swaps = 0;
    // The operator presses OK once without swapping: module 1 answers again and the swap is asked again.
    OnEachInstruction = [&](const std::vector<TWirelessInstruction>& Set) {
        // Swaps counts the requests with picture 23 and no others. At the first it is 0 and
        // nothing is swapped; at the second it is 1 and module 2 goes on the cable. That gives the
        // pictures 19, 23, 23 checked below.
        if (Set.front().Picture == 23 && Swaps++ == 1)
            Cable.Served->Swap();
    };
    ChooseProduct(13);
    SelectPort(Window->SPortComboBox, Cable.Name());
    SelectPort(Window->MPortComboBox, Cable.Name());
    Press(Window->cmdProgramAbort);
    ExpectCorrect();
    EXPECT_EQ(InstructionPictures(), (std::vector<int>{19, 23, 23}));
    EXPECT_EQ(Instructions[1][1].Text, "...and connect the Blue Tooth module 2 to port " + Cable.Name());
    EXPECT_EQ(Module1.Setup().Name, "NK270_S");
    EXPECT_EQ(Module2.Setup().Name, "NK270_M");
    EXPECT_EQ(Module2.Setup().Remote, Free2MoveAddress);
}

// Makes a module for the inquiry to find. The modules differ in the last address byte, so
// InRange(3, ...) has the address 000780000003.
kvsim::RemoteModule InRange(std::uint8_t Last, const char* Name) {
    return {ModuleAddress{0x00, 0x07, 0x80, 0x00, 0x00, Last}, Name};
}

// The battery module has no port of its own here. The master's inquiry lists five modules, and the
// one named FONOMETRO_S is taken as module 1, its address going into the master.
TEST_F(WirelessProgram, BatteryKitFindsItsBatteryModuleByInquiry) {
    kvtest::ServedModel<Free2MoveModule> Master;
    Free2MoveSetup Setup;
    Setup.InRange = {InRange(1, "NK160"), InRange(2, "R-TOSVA"), InRange(3, "FONOMETRO_S"), InRange(4, "JXK"),
                     InRange(5, "MODEM")};
    Master.Served->Preset(Setup);
    ChooseProduct(11);
    SelectPort(Window->MPortComboBox, Master.Name());
    Press(Window->cmdProgramAbort);
    ExpectCorrect();
    // The modules the inquiry listed while it ran, then one line per module found.
    ASSERT_EQ(Window->ScanMemo->Lines()->Count(), 10);
    // The battery module is third of five, so it stands at index 2 in the list made during the
    // inquiry and at 5 + 2 = 7 in the list of modules found. The two lists write the address
    // differently.
    EXPECT_EQ(Window->ScanMemo->Lines()->Strings(2), "(00:07:80:00:00:03) FONOMETRO_S");
    EXPECT_EQ(Window->ScanMemo->Lines()->Strings(7), "FONOMETRO_S (000780000003)");
    EXPECT_EQ(Window->SLocalName->Caption(), "FONOMETRO_S");
    EXPECT_EQ(Window->SMacAddress->Caption(), "000780000003");
    EXPECT_EQ(Master.Served->Setup().Name, "FONOMETRO_M");
    EXPECT_EQ(Master.Served->Setup().Remote, (ModuleAddress{0x00, 0x07, 0x80, 0x00, 0x00, 0x03}));
    EXPECT_EQ(InstructionPictures(), std::vector<int>{19});
}

// With no battery module there is nothing to link to, and with two the window cannot tell which is
// meant. Both cases must end before the master is touched.
TEST_F(WirelessProgram, BatteryKitNeedsExactlyOneBatteryModuleInRange) {
    const struct {
        std::vector<kvsim::RemoteModule> Modules;
        const char* Message;
    } Cases[] = {
        {{InRange(1, "NK160")}, "ERROR: no battery module found"},
        {{InRange(1, "FONOMETRO_S"), InRange(2, "FONOMETRO_S")}, "ERROR: more than one battery module found"},
    };
    for (const auto& Case : Cases) {
        kvtest::ServedModel<Free2MoveModule> Master;
        Free2MoveSetup Setup;
        Setup.InRange = Case.Modules;
        Master.Served->Preset(Setup);
        ChooseProduct(11);
        SelectPort(Window->MPortComboBox, Master.Name());
        Boxes.Boxes.clear();
        Press(Window->cmdProgramAbort);
        ExpectFailure(Case.Message);
        // NK160 is the name the simulated module starts with, so finding it unchanged shows that
        // no new name was written.
        EXPECT_EQ(Master.Served->Setup().Name, "NK160") << "nothing programmed";
    }
}

TEST_F(WirelessProgram, BatteryKitOnTheSimulatorProgramsBothModules) {
    kvtest::ServedModel<Free2MoveModule> Battery;
    kvtest::ServedModel<Free2MoveModule> Master;
    Free2MoveSetup Other;
    // Both simulated modules start with the same address. The master gets another one, or the
    // check of its Remote below could not tell the battery module's address from the master's own.
    Other.Local = {0x00, 0x07, 0x80, 0x65, 0x43, 0x21};
    Master.Served->Preset(Other);
    ChooseProduct(11);
    kvtest::Click(Window.get(), "V618CheckBox");
    EXPECT_TRUE(Window->ComGroupBox->Visible());
    SelectPort(Window->SPortComboBox, Battery.Name());
    SelectPort(Window->MPortComboBox, Master.Name());
    // This handler takes the master's port out of PortComboBox, as the next check shows. The
    // battery's port is therefore selected after it, from the list as it then stands.
    Window->MPortComboBoxChange(Window.get());
    EXPECT_EQ(Window->PortComboBox->Items()->IndexOf(Master.Name()), -1);
    SelectPort(Window->PortComboBox, Battery.Name());
    Press(Window->cmdProgramAbort);
    ExpectCorrect();
    EXPECT_EQ(Battery.Served->Setup().Name, "FONOMETRO_S");
    EXPECT_EQ(Master.Served->Setup().Name, "FONOMETRO_M");
    EXPECT_EQ(Master.Served->Setup().Remote, (ModuleAddress{0x00, 0x07, 0x80, 0x12, 0x34, 0x56}));
    EXPECT_EQ(InstructionPictures(), std::vector<int>{25});
}

// A master on its own has no module 1 at hand to read, so the operator confirms or types the
// address in a dialog. Item 17 accepts an Ezurio module and rejects a Free2Move one.
TEST_F(WirelessProgram, MastersConnectToTheConfirmedAddress) {
    const struct {
        int Item;
        bool Ezurio;
        const char* Key;
        const char* Message; // nullptr: programmed
    } Cases[] = {
        {16, false, "PCMASTER", nullptr},
        {17, true, "PCWKZ380EVO", nullptr},
        {17, false, "PCWKZ380EVO", "ERROR: version device not supported"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Item);
        kvtest::ServedModel<Free2MoveModule> F2M;
        kvtest::ServedModel<EzurioModule> Ezu;
        const std::string Port = Case.Ezurio ? Ezu.Name() : F2M.Name();
        ChooseProduct(Case.Item);
        EXPECT_EQ(Window->BaudRateComboBox->Text(), "9600");
        SelectPort(Window->MPortComboBox, Port);
        // Stands for an address left by an earlier run; the dialog must offer it as its starting
        // text.
        Window->Module1Address = "000780AABBCC";
        Boxes.Boxes.clear();
        AnsiString Offered;
        // The answer is set up before the press, because the whole operation, the dialog included,
        // runs inside the click.
        kvtest::ModalAnswer Dialog("TfrmMacAddress", [&](TCustomForm* Form) {
            Offered = static_cast<TfrmMacAddress*>(Form)->edtMacAddress->Text();
            static_cast<TfrmMacAddress*>(Form)->edtMacAddress->SetText("");
            // Separators are dropped, letters become capitals and the text ends at twelve digits:
            // the trailing 88 is lost and 0016A4556677 remains.
            kvtest::TypeText(Form, "edtMacAddress", "0016a4-55:66:77:88");
            kvtest::Click(Form, "cmdOk");
        });
        Press(Window->cmdProgramAbort);
        EXPECT_EQ(Offered, "000780AABBCC");
        // Holds for the rejected module too: the address is taken over before the kind of module
        // is found to be wrong.
        EXPECT_EQ(Window->Module1Address, "0016A4556677");
        if (Case.Message) {
            ExpectFailure(Case.Message);
            continue;
        }
        ExpectCorrect();
        if (Case.Ezurio) {
            EXPECT_EQ(Ezu.Served->Setup().Name, Case.Key);
            EXPECT_EQ(Ezu.Served->Setup().Remote, "0016A4556677");
        } else {
            EXPECT_EQ(F2M.Served->Setup().Name, Case.Key);
            EXPECT_EQ(F2M.Served->Setup().Remote, (ModuleAddress{0x00, 0x16, 0xA4, 0x55, 0x66, 0x77}));
        }
        EXPECT_EQ(Window->MMacAddress->Caption(), Case.Ezurio ? EzurioAddress : Free2MoveAddress);
    }
}

// The setup is read back and verified while the module is in configuration mode: a module that then does
// not confirm leaving it is still read, scanned or programmed correctly.
TEST_F(WirelessProgram, AModuleNotConfirmingTheEndOfConfigurationStillSucceeds) {
    const struct {
        const char* Name;
        int Tab;  // 0 Program, 1 Read Setup, 2 Scan
        int Item; // the product on the Program tab
        const char* Result;
    } Cases[] = {
        {"ReadSetup", 1, -1, "CORRECT SETUP READING"},
        {"Scan", 2, -1, "CORRECT SCANNING"},
        {"SingleModule", 0, 0, "CORRECT PROGRAMMING"},
        {"PairedKit", 0, 13, "CORRECT PROGRAMMING"},
        {"BatteryKitOnTheSimulator", 0, 11, "CORRECT PROGRAMMING"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        kvtest::ServedModel<EzurioModule> Module1, Module2;
        EzurioSetup Setup;
        // The module answers commands beginning with ATZ with an error, which is how it fails to
        // confirm the end of configuration.
        Setup.FailPrefix = "ATZ";
        Module1.Served->Preset(Setup);
        // Module 2 gets an address of its own but keeps the failing ATZ, so in the kits both ends
        // refuse to confirm.
        Setup.Address = "0016A4009988";
        Module2.Served->Preset(Setup);
        Boxes.Boxes.clear();
        ChooseTab(Case.Tab);
        TLabel* Result = Window->ProgramEsitoLabel;
        if (Case.Tab == 1) {
            SelectPort(Window->ReadSetupPortComboBox, Module1.Name());
            Press(Window->cmdReadSetupAbort);
            Result = Window->ReadSetupEsitoLabel;
        } else if (Case.Tab == 2) {
            SelectPort(Window->ScanPortComboBox, Module1.Name());
            Press(Window->cmdScanAbort);
            Result = Window->ScanEsitoLabel;
        } else {
            ChooseProduct(Case.Item);
            SelectPort(Window->SPortComboBox, Module1.Name());
            SelectPort(Window->MPortComboBox, Module2.Name());
            if (Case.Item == 11) {
                kvtest::Click(Window.get(), "V618CheckBox");
                Window->MPortComboBoxChange(Window.get());
                SelectPort(Window->PortComboBox, Module1.Name());
            }
            Press(Window->cmdProgramAbort);
        }
        EXPECT_TRUE(Messages().empty()) << Messages().front();
        EXPECT_EQ(Result->Caption(), Case.Result);
        // Without this check a run that did not send ATZ at all would pass unnoticed. The list is
        // copied once so that begin and end belong to the same container.
        const auto Commands = Module1.Served->Setup().Commands;
        EXPECT_NE(std::find(Commands.begin(), Commands.end(), "ATZ"), Commands.end());
    }
}

// Calls VerifyModule directly on a hand-made device record, with no port and no module. The first
// case has both a wrong role and a wrong name and expects the message about the mode, which fixes
// the order of those two checks.
TEST_F(WirelessProgram, VerificationReportsTheFirstDifference) {
    Window->Driver = new IFree2Move(Window.get());
    Window->Module1Address = Free2MoveAddress;
    const TBTDevice Expected = BTModuleTypeSetup(20, "Serial"); // MASTER
    // Every case makes a single difference but the first and the last. The lower-case "master"
    // shows that names are compared with regard to case, and the remote address differs in its
    // last digit alone.
    const struct {
        std::function<void(TBTDevice&)> Change;
        const char* Message;
    } Cases[] = {
        {[](TBTDevice& D) { D.Role = 2, D.LocalName = "SLAVE"; }, "VERIFY ERROR: wrong operating mode"},
        {[](TBTDevice& D) { D.BaudIndex = 10; }, "VERIFY ERROR: wrong baud rate"},
        {[](TBTDevice& D) { D.LocalName = "master"; }, "VERIFY ERROR: wrong local name"},
        {[](TBTDevice& D) { D.ServiceName = "Serial_BISM2"; }, "VERIFY ERROR: wrong service name"},
        {[](TBTDevice& D) { D.RemoteAddress = "000780123457"; },
         "ERROR: unable to link module 1 and module 2"},
        {[](TBTDevice&) {}, nullptr},
    };
    for (const auto& Case : Cases) {
        // A reference to the driver's own record, which VerifyModule looks at. It is filled anew
        // in each pass so that the differences do not add up.
        TBTDevice& Local = *Window->Driver->GetLocalDevice();
        Local = Expected;
        Local.RemoteAddress = Free2MoveAddress;
        Case.Change(Local);
        Boxes.Boxes.clear();
        EXPECT_EQ(Window->VerifyModule(20, true, false), Case.Message == nullptr);
        EXPECT_EQ(Messages(),
                  Case.Message ? std::vector<AnsiString>{Case.Message} : std::vector<AnsiString>{});
    }
    // Checked against the chosen rate instead of the type's when asked.
    Window->SelectedBaud = 10;
    // The last case left a record that has just passed, so the chosen rate is the one thing that
    // can fail here. The case without a change must therefore stay last in the table.
    EXPECT_FALSE(Window->VerifyModule(20, true, true));
}

// The window opens with no product and Program off: pressing it starts nothing until the technician picks
// one.
TEST_F(WirelessProgram, ProgramWaitsForTheTechniciansProduct) {
    EXPECT_EQ(Window->ProdottoComboBox->ItemIndex(), -1);
    EXPECT_EQ(Window->ProdottoComboBox->Text(), "");
    EXPECT_FALSE(Window->cmdProgramAbort->Enabled());
    EXPECT_EQ(Window->ProgramNoteLabel->Caption(), "Select a product for programming");
    Window->cmdProgramAbortClick(nullptr); // as a press would, were the button on
    EXPECT_TRUE(Instructions.empty()) << "no sequence started";
    EXPECT_FALSE(Window->Busy());

    ChooseProduct(0);
    EXPECT_EQ(Window->ProdottoComboBox->ItemIndex(), 0);
    EXPECT_EQ(Window->ProdottoComboBox->Text(), "NK-160");
    EXPECT_TRUE(Window->cmdProgramAbort->Enabled());
    EXPECT_TRUE(Window->SGroupBox->Visible());
}

// The order of the choices matters, since each one starts from the layout left by the one before:
// a master alone, a pair, the battery kit, then a single module for which the pages and the second
// group must disappear again.
TEST_F(WirelessProgram, ProductChoiceArrangesTheTab) {
    ChooseProduct(16);
    EXPECT_TRUE(Window->ProgramPageControl->Visible());
    EXPECT_EQ(Window->ProgramPageControl->ActivePage(), Window->BaudRateTabSheet);
    EXPECT_FALSE(Window->SGroupBox->Visible());
    EXPECT_TRUE(Window->MGroupBox->Visible());
    // Item 2 is the 9600 that the masters start with.
    EXPECT_EQ(Window->BaudRateComboBox->ItemIndex(), 2);
    ChooseProduct(14);
    // Moves the rate to an item other than the starting one, so that a reset by the second choice
    // of the same product would show.
    Window->BaudRateComboBox->SetItemIndex(5);
    ChooseProduct(14);
    EXPECT_EQ(Window->BaudRateComboBox->ItemIndex(), 5) << "the same product again changes nothing";
    EXPECT_EQ(Window->SGroupBox->Caption(), "Blue Tooth module 1 (SLAVE)");
    ChooseProduct(11);
    EXPECT_EQ(Window->ProgramPageControl->ActivePage(), Window->V618TabSheet);
    // The battery kit finds its slave by inquiry, so no port is asked for it.
    EXPECT_FALSE(Window->SPortComboBox->Visible());
    ChooseProduct(8);
    EXPECT_FALSE(Window->ProgramPageControl->Visible());
    EXPECT_FALSE(Window->MGroupBox->Visible());
    EXPECT_EQ(Window->SGroupBox->Caption(), "Blue Tooth module (SLAVE)");
    EXPECT_EQ(Window->ProgramNoteLabel->Caption(),
              "Descrizione: Programmazione MODULO BATTERIA FONOMETRO tipo slave.\r\n"
              "Attrezzatura richiesta: Simulatore V618 con relative dotazioni.");
    EXPECT_TRUE(Window->cmdProgramAbort->Enabled());
}

TEST_F(WirelessProgram, CancellingAfterTheFirstStepGivesTheReadyLook) {
    kvtest::ServedModel<Free2MoveModule> Slave;
    kvtest::ServedModel<Free2MoveModule> Master;
    ChooseProduct(12);
    SelectPort(Window->SPortComboBox, Slave.Name());
    SelectPort(Window->MPortComboBox, Master.Name());
    // The operator accepts the instructions for module 1 and declines those for module 2. The
    // slave then stays programmed, while the master has received no command at all. Once these two
    // answers are used up, later instructions are accepted.
    InstructionAnswers = {true, false};
    Press(Window->cmdProgramAbort);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Window->ProgramEsitoLabel->Caption(), "READY");
    EXPECT_EQ(Window->ProgramProgressBar->Position(), 0);
    EXPECT_EQ(Slave.Served->Setup().Name, "CONTAGIRI_S");
    EXPECT_TRUE(Master.Served->Setup().Commands.empty());

    // The address dialog cancelled: ready as well.
    ChooseProduct(16);
    kvtest::ModalAnswer Dialog("TfrmMacAddress", [](TCustomForm* Form) { kvtest::Click(Form, "cmdCancel"); });
    Press(Window->cmdProgramAbort);
    EXPECT_EQ(Window->ProgramEsitoLabel->Caption(), "READY");
    // No driver is left behind after the dialog is cancelled, so the next operation starts from a
    // clear state.
    EXPECT_EQ(Window->Driver, nullptr);
}

} // namespace
