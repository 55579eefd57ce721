// The device data tool end to end: the real window on the main window's port, simulated instruments of each
// family on a pseudo-terminal, and the faults that must end in "Comunication Error" with the window usable.
#include "programming/ToolWindowFixture.h"

#include "ComFunWin/ServedModel.h"
#include "controls/ColorBitBtn.h"
#include "framework/StdCtrls.h"
#include "personalisation/Personalizzazione.h"
#include "rtl/SysUtils.h"
#include "sim/ChatteringModel.h"
#include "sim/ServiceDataInstrument.h"
#include "sim/ToolInstrument.h"
#include "tools/Password.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace kvtest {
namespace {

using kvsim::ServiceDataInstrument;
using kvsim::ServiceFamily;
using kvsim::ToolInstrument;
using kvsim::ToolKind;

// The tests compare the status caption with this text exactly, so its spelling has to match the
// window's.
const char* const Failed = "Comunication Error";

// Builds a fresh instrument for a device name. A name without a branch of its own, a mistyped one
// included, ends as the Pf9700 kind, so a new device needs a branch here before it is added to a
// test table.
std::unique_ptr<kvsim::DeviceModel> ModelOf(const std::string& Device) {
    if (Device == "KXW-160")
        return std::make_unique<ServiceDataInstrument>(ServiceFamily::Kxw);
    if (Device == "ZAQ-270" || Device == "vuxlEMA-540")
        return std::make_unique<ServiceDataInstrument>(ServiceFamily::Zaq);
    if (Device == "vuxlEMA-560")
        return std::make_unique<ServiceDataInstrument>(ServiceFamily::Vuxlema, "85");
    if (Device == "ZQG-5740")
        return std::make_unique<ServiceDataInstrument>(ServiceFamily::Vuxlema, "70");
    return std::make_unique<ToolInstrument>(Device == "KH-9400" ? ToolKind::Kh9400 : ToolKind::Pf9700);
}

// What the instrument keeps after the writes.
struct Stored {
    std::string Serial;
    std::string Examiner;
};
// The static_cast is unchecked: a model that is not a ServiceDataInstrument must be a
// ToolInstrument itself, not a wrapper around one such as ChatteringModel. For service instruments
// the first data row is taken as the examiner.
Stored StoredIn(kvsim::DeviceModel& Model) {
    if (auto* Service = dynamic_cast<ServiceDataInstrument*>(&Model))
        return {Service->Data().Serial, Service->Data().Rows[0]};
    const kvsim::ToolData Data = static_cast<ToolInstrument&>(Model).Data();
    return {Data.Serial, Data.Examiner};
}

// The examiner comes first and the rows follow, so index 0 is the examiner and index r is edtRow[r
// - 1]. The tests rely on this order and on a total of six.
std::vector<TEdit*> CustomerEdits(TfrmTool* Tool) {
    std::vector<TEdit*> Edits{Tool->edtRowEsaminatore};
    Edits.insert(Edits.end(), Tool->edtRow.begin(), Tool->edtRow.end());
    return Edits;
}

class ToolWindow : public ToolWindowTest {
protected:
    // The controls that start work, the list and Back come back as they were before an operation.
    void ExpectUsable() {
        EXPECT_FALSE(Tool->Busy());
        EXPECT_TRUE(Tool->cmbDeviceList->Enabled());
        EXPECT_TRUE(Tool->cmdExit->Enabled());
    }
    // The tool on a fresh instrument with Inject's faults, the device chosen and the serial and customer
    // edits holding "kept"; then Button pressed while long waits pass at once.
    void PressOnFaultyLine(const char* Device, const std::function<void(kvsim::SimDevice&)>& Inject,
                           const char* Button) {
        // The order matters: Sim() dereferences the device that Serve creates, and the faults are
        // in place before the tool is opened and the device chosen.
        Serve(ModelOf(Device));
        Inject(Sim());
        OpenTool();
        Choose(Device);
        Tool->edtSN->SetText("kept");
        for (TEdit* Edit : CustomerEdits(Tool))
            Edit->SetText("kept");
        // Made this late so that opening the tool and choosing the device run on the normal clock;
        // it lasts until the function returns.
        FastClock Fast;
        Click(Tool, Button);
    }
    // OpenTool overwrites the pointer without deleting the old window, so tests that open the tool
    // in a loop call this at the end of each round. The null keeps TearDown from deleting the
    // window again.
    void CloseTool() {
        delete Tool;
        Tool = nullptr;
    }
};

TEST_F(ToolWindow, ServiceDataWrittenAndReadBackInEachFamily) {
    // The columns choose which parts of the test run for a device, and CustomerEdits says how many
    // edits are written, counted from the examiner. ZQG-5740 with 1 writes the examiner alone;
    // PF-9700 with 6 writes the examiner and five rows.
    const struct {
        const char* Device;
        bool Serial;
        bool Date;
        std::size_t CustomerEdits;
    } Cases[] = {
        {"KXW-160", true, false, 0},      {"ZAQ-270", true, false, 0}, {"vuxlEMA-540", false, false, 6},
        {"vuxlEMA-560", false, false, 6}, {"ZQG-5740", true, true, 1}, {"KH-9400", true, true, 0},
        {"PF-9700", true, true, 6},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Device);
        // This reference is good for one round, since the next Serve destroys the model.
        kvsim::DeviceModel& Model = Serve(ModelOf(C.Device));
        OpenTool();
        Choose(C.Device);
        EXPECT_EQ(Status(), "Connected");
        // These point at controls of the current tool and must not be used after CloseTool.
        const std::vector<TEdit*> Customer = CustomerEdits(Tool);
        if (C.Serial) {
            Tool->edtSN->SetText("123456789012");
            Click(Tool, "cmdSNWrite");
            EXPECT_EQ(Status(), "Ok");
            EXPECT_EQ(StoredIn(Model).Serial, "123456789012");
            // Emptied between write and read, so the text checked below must come from the
            // instrument and not from what was typed before.
            Tool->edtSN->SetText("");
            Click(Tool, "cmdSNRead");
            EXPECT_EQ(Status(), "Ok");
            EXPECT_EQ(Tool->edtSN->Text(), "123456789012");
        }
        if (C.Date) {
            Tool->edtDD->SetText("14");
            Tool->edtMM->SetText("06");
            Tool->edtYY->SetText("27");
            Click(Tool, "cmdExpWrite");
            EXPECT_EQ(Status(), "Ok");
            for (TEdit* Edit : {Tool->edtDD, Tool->edtMM, Tool->edtYY})
                Edit->SetText("");
            Click(Tool, "cmdExpRead");
            EXPECT_EQ(Status(), "Ok");
            EXPECT_EQ(Tool->edtDD->Text() + Tool->edtMM->Text() + Tool->edtYY->Text(), "140627");
        }
        if (C.CustomerEdits > 0) {
            // Each edit gets its own text, such as "Officina 3" for index 3, so rows that were
            // swapped or shifted on the way would show up in the comparison below.
            for (std::size_t r = 0; r < C.CustomerEdits; ++r)
                Customer[r]->SetText(r == 0 ? "Rossi" : "Officina " + std::to_string(r));
            Click(Tool, "cmdCustomWrite");
            EXPECT_EQ(Status(), "Ok");
            // Trailing blanks are dropped before comparing, so a text padded to a fixed width
            // still matches.
            EXPECT_EQ(TrimRight(StoredIn(Model).Examiner), "Rossi");
            Click(Tool, "cmdCustomClear");
            Click(Tool, "cmdCustomRead");
            EXPECT_EQ(Status(), "Ok");
            for (std::size_t r = 0; r < C.CustomerEdits; ++r)
                EXPECT_EQ(TrimRight(Customer[r]->Text()), r == 0 ? "Rossi" : "Officina " + std::to_string(r));
        }
        ExpectUsable();
        CloseTool();
    }
}

TEST_F(ToolWindow, VaviAddressWrittenOnTheMainPortBetweenTheDriversUse) {
    for (const char* Device : {"ZAQ-270", "KXW-160"}) {
        SCOPED_TRACE(Device);
        // The line serves a Vavi receiver although an instrument is chosen in the list: the choice
        // decides which groups are enabled, while the address goes to whatever is connected to the
        // main port.
        auto& Receiver = Serve(std::make_unique<ToolInstrument>(ToolKind::Vavi));
        OpenTool();
        Choose(Device);
        // Typed and not set with SetText, so that the edit's input filter is exercised: "a" and
        // "-" are dropped from "4a-2".
        TypeText(Tool, "edtAddress", "4a-2");
        EXPECT_EQ(Tool->edtAddress->Text(), "42") << "digits only";
        Click(Tool, "cmdAddressWrite");
        EXPECT_EQ(Status(), "Ok");
        EXPECT_EQ(Receiver.Data().VaviAddress, "42");
        EXPECT_FALSE(Main->Comm->Connected()) << "the driver has the port again";
        ExpectUsable();
        CloseTool();
    }
}

// Lost, corrupted, late and missing replies end every read in a reported failure; the edit keeps its text.
TEST_F(ToolWindow, FaultsEndInCommunicationError) {
    // Each row sets one field and leaves the others off, so a failing case points to one kind of
    // fault. The fourth field is the same one WhileBusyNothingThatStartsWorkCanBeUsed sets to 300,
    // a delay with which the read still ends in "Ok".
    const struct {
        const char* Name;
        kvsim::Faults Faults;
    } Faults[] = {
        {"silence", {true, 0, 0, 0, 0, 0}},
        {"lost", {false, 100, 0, 0, 0, 0}},
        {"corrupted", {false, 0, 100, 0, 0, 0}},
        {"late", {false, 0, 0, 1600, 0, 0}},
    };
    for (const char* Device : {"ZAQ-270", "KXW-160", "ZQG-5740", "KH-9400", "PF-9700"}) {
        for (const auto& F : Faults) {
            // The PF-9700's frame end is not examined; its data are guarded by their checksum digits.
            if (std::string(Device) == "PF-9700" && std::string(F.Name) == "corrupted")
                continue;
            SCOPED_TRACE(std::string(Device) + " " + F.Name);
            PressOnFaultyLine(
                Device, [&](kvsim::SimDevice& Sim) { Sim.SetFaults(F.Faults); }, "cmdSNRead");
            EXPECT_EQ(Status(), Failed);
            EXPECT_EQ(Tool->edtSN->Text(), "kept");
            // The button has to come back after a failure, so that the technician can try again
            // without choosing the device anew.
            EXPECT_TRUE(Tool->cmdSNRead->Enabled());
            ExpectUsable();
            CloseTool();
        }
    }
}

// A step that fails is never followed by "Ok": the operation ends there and the later lines are not read.
TEST_F(ToolWindow, AFailedStepEndsTheOperation) {
    // Both plans begin at 1 and let what comes before it through, so the operation fails after
    // part of the edits has been filled. The PF-9700 delivers its five lines in one go and the
    // examiner separately, hence 5 filled by a single good reply.
    const struct {
        const char* Device;
        kvsim::FaultPlan Plan;
        std::size_t Filled; // customer edits filled before the failure
    } Cases[] = {
        // The examiner comes, the first row's three tries are lost.
        {"vuxlEMA-560", {{1, {}}, {2, {}}, {3, {}}}, 1},
        // The five lines come, the examiner's reply is lost.
        {"PF-9700", {{1, {}}}, 5},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Device);
        PressOnFaultyLine(
            C.Device, [&](kvsim::SimDevice& Sim) { Sim.SetPlan(C.Plan); }, "cmdCustomRead");
        EXPECT_EQ(Status(), Failed);
        // PressOnFaultyLine put "kept" in all six edits, so those still holding it were not
        // reached. One filled edit leaves 5 and five filled edits leave 1. The count does not tell
        // which edits were filled.
        int Kept = 0;
        for (TEdit* Edit : CustomerEdits(Tool))
            Kept += Edit->Text() == "kept";
        EXPECT_EQ(std::size_t(Kept), 6 - C.Filled);
        ExpectUsable();
        CloseTool();
    }
}

TEST_F(ToolWindow, WhileBusyNothingThatStartsWorkCanBeUsed) {
    Serve(ModelOf("ZQG-5740"));
    // The delay keeps the read going long enough for the timer below, set to 100 ms, to fire in
    // the middle of it.
    Sim().SetFaults({false, 0, 0, 300, 0, 0});
    OpenTool();
    Choose("ZQG-5740");
    // Choosing a device leaves this button disabled. It is enabled by hand so that the end of the
    // test can tell restoring the earlier state from simply switching everything off.
    Tool->cmdProgram->SetEnabled(true);
    // Names are collected instead of asserted one by one, so a failure prints the controls that
    // stayed enabled.
    std::vector<std::string> EnabledMeanwhile;
    // Starts as true so that the test fails if the timer never fires; the empty name list alone
    // would not show that.
    bool MayClose = true;
    // Runs from the event loop while Click is still inside the read, so it sees the window in its
    // busy state.
    QTimer::singleShot(100, [&] {
        for (const char* Name :
             {"cmdAddressWrite", "cmdSNRead", "cmdSNWrite", "cmdExpRead", "cmdExpWrite", "cmdCustomRead",
              "cmdCustomWrite", "cmdCustomClear", "cmbDeviceList", "cmdProgram", "cmdExit"})
            if (FindControl(Tool, Name)->Enabled())
                EnabledMeanwhile.push_back(Name);
        MayClose = Tool->CloseQuery();
    });
    Click(Tool, "cmdSNRead");
    EXPECT_EQ(Status(), "Ok");
    EXPECT_EQ(EnabledMeanwhile, std::vector<std::string>{});
    EXPECT_FALSE(MayClose);
    EXPECT_TRUE(Tool->cmdSNRead->Enabled());
    EXPECT_TRUE(Tool->cmdProgram->Enabled()) << "given back as it was";
    // ZQG-5740 has no address group, so this button was disabled before the read. Enabling
    // everything afterwards would be as wrong as leaving everything disabled.
    EXPECT_FALSE(Tool->cmdAddressWrite->Enabled()) << "given back as it was";
    ExpectUsable();
}

// A device that keeps sending a byte every 100 ms (for 30 s) holds neither the operation nor the window: the
// main port is drained for a bounded time (2 s) before the request, and the window's timers run meanwhile.
TEST_F(ToolWindow, AChatteringDeviceIsDrainedWithinABoundWhileTheWindowRuns) {
    auto& Chatter = Serve(std::make_unique<kvsim::ChatteringModel>(ModelOf("KH-9400"), 100, 30000));
    // Requests are counted on the wrapped instrument. The cast holds because ModelOf returns a
    // ToolInstrument for KH-9400.
    const auto& Instrument = static_cast<kvsim::ToolInstrument&>(Chatter.Inner());
    OpenTool();
    Choose("KH-9400");
    using Steady = std::chrono::steady_clock;
    // Taken after Choose, so a request made by choosing the device would not be counted with those
    // of the read.
    const int RequestsBefore = Instrument.Data().Requests;
    Steady::time_point LastTick = Steady::now();
    Steady::duration LongestGap{};
    int TicksWhileDraining = 0;
    QTimer Ticker;
    Ticker.setInterval(20);
    QObject::connect(&Ticker, &QTimer::timeout, [&] {
        LongestGap = std::max(LongestGap, Steady::now() - LastTick);
        LastTick = Steady::now();
        // The comparison adds 1 while the request has not yet reached the instrument, so ticks
        // that come after the drain are left out.
        TicksWhileDraining += Instrument.Data().Requests == RequestsBefore;
    });
    Ticker.start();
    // Set again just before the click, so the time spent on setup does not count as a gap.
    LastTick = Steady::now();
    const double Ms = MillisecondsOf([&] { Click(Tool, "cmdSNRead"); });
    Ticker.stop();
    // The gap after the last tick is added by hand. If the window were held until the end, no
    // further tick would come to measure it.
    LongestGap = std::max(LongestGap, Steady::now() - LastTick);
    // Exactly one request: the stray bytes must not be taken for a reply or cause the read to be
    // repeated.
    EXPECT_EQ(Instrument.Data().Requests, RequestsBefore + 1);
    // The window's timer keeps running through the drain's two seconds (about a hundred ticks on a quiet
    // machine; a drain that held the window would let none through).
    EXPECT_GE(TicksWhileDraining, 5);
    // Only guards: the request went out long before the device fell silent, and no gap came near a hang.
    EXPECT_LT(Ms, 20000);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(LongestGap).count(), 3000);
    ExpectUsable();
}

TEST_F(ToolWindow, APortThatCannotBeOpenedSendsNothingAndNeverSaysOk) {
    // No model is served in this test. The port is selected before OpenTool because the tool is
    // given its port number when it is made.
    Main->cmbxCOMPortSelection->SetItemIndex(Main->cmbxCOMPortSelection->Items()->IndexOf("COM200"));
    OpenTool();
    const AnsiString PortMessage = "ERROR: opening COM port";
    // Choosing the device already tries the port and reports once; the read below tries again and
    // reports once more. Comparing the whole list also catches a message shown twice.
    EXPECT_EQ(Messages([&] { Choose("KH-9400"); }), std::vector<AnsiString>{PortMessage});
    Tool->edtSN->SetText("kept");
    EXPECT_EQ(Messages([&] { Click(Tool, "cmdSNRead"); }), std::vector<AnsiString>{PortMessage});
    EXPECT_EQ(Status(), Failed);
    EXPECT_EQ(Tool->edtSN->Text(), "kept");
    ExpectUsable();

    // A driver that cannot open clears the choice; its groups stay.
    EXPECT_EQ(Messages([&] { Choose("ZAQ-270"); }), std::vector<AnsiString>{PortMessage});
    EXPECT_EQ(Tool->cmbDeviceList->ItemIndex(), -1);
    // The remembered device outlives the cleared list entry, which is why the write below still
    // makes an attempt and ends in a failure instead of doing nothing.
    EXPECT_EQ(Tool->SelectedDevice, "ZAQ-270");
    EXPECT_TRUE(Tool->cmdSNRead->Enabled());
    EXPECT_EQ(Messages([&] { Click(Tool, "cmdSNWrite"); }), std::vector<AnsiString>{PortMessage});
    EXPECT_EQ(Status(), Failed);
}

TEST_F(ToolWindow, EachDeviceSetsItsGroups) {
    Serve(ModelOf("KH-9400"));
    OpenTool();
    EXPECT_EQ(Tool->cmbDeviceList->Items()->Count(), 7) << "the testers are never listed";
    // Examiner and Rows are separate columns because ZQG-5740 has the examiner without the rows.
    const struct {
        const char* Device;
        bool Address, Serial, Date, Examiner, Rows;
        const char* DateCaption;
    } Cases[] = {
        {"KXW-160", true, true, false, false, false, "Expiry Date ( DD / MM / YY ) "},
        {"ZAQ-270", true, true, false, false, false, "Expiry Date ( DD / MM / YY ) "},
        {"vuxlEMA-540", false, false, false, true, true, "Expiry Date ( DD / MM / YY ) "},
        {"vuxlEMA-560", false, false, false, true, true, "Expiry Date ( DD / MM / YY ) "},
        {"ZQG-5740", false, true, true, true, false, "Calibration Date ( DD / MM / YY ) "},
        {"KH-9400", false, true, true, false, false, "Expiry Date ( DD / MM / YY ) "},
        {"PF-9700", false, true, true, true, true, "Expiry Date ( DD / MM / YY ) "},
    };
    // The devices are chosen one after another in the same window, so each row also checks that
    // the previous device's settings are undone: vuxlEMA-540 turns off the address group that
    // ZAQ-270 turned on, and KH-9400 brings back the caption that ZQG-5740 changed.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Device);
        Choose(C.Device);
        EXPECT_EQ(Tool->edtAddress->Enabled(), C.Address);
        EXPECT_EQ(Tool->cmdAddressWrite->Enabled(), C.Address);
        EXPECT_FALSE(Tool->cmdAddressRead->Enabled());
        EXPECT_EQ(Tool->cmdSNRead->Enabled(), C.Serial);
        EXPECT_EQ(Tool->cmdExpWrite->Enabled(), C.Date);
        EXPECT_EQ(Tool->cmdCustomRead->Enabled(), C.Examiner);
        // The first row's edit stands for all the rows.
        EXPECT_EQ(Tool->edtRow[0]->Enabled(), C.Rows);
        EXPECT_FALSE(Tool->cmdProgram->Enabled());
        EXPECT_EQ(Tool->grpExpiryDate->Caption(), C.DateCaption);
    }
    // Typing into the list so that no entry is selected turns every group off.
    TypeText(Tool, "cmbDeviceList", "x");
    EXPECT_EQ(Tool->SelectedDevice, "");
    for (TControl* Control : std::initializer_list<TControl*>{Tool->edtSN, Tool->cmdSNRead, Tool->cmdExpRead,
                                                              Tool->cmdCustomRead, Tool->cmdAddressWrite})
        EXPECT_FALSE(Control->Enabled()) << Control->Name();
}

TEST_F(ToolWindow, ExpiryDateModes) {
    Serve(ModelOf("KH-9400"));
    OpenTool();
    Choose("KH-9400");
    Tool->rbFromSN->SetChecked(true);
    EXPECT_TRUE(Tool->edtDD->ReadOnly());
    // The first six digits are read as year, month and day, and the expiry is one year later: 05
    // 06 14 gives day 14, month 06 and year 05 + 1 = 06.
    TypeText(Tool, "edtSN", "050614123456");
    EXPECT_EQ(Tool->edtDD->Text() + "/" + Tool->edtMM->Text() + "/" + Tool->edtYY->Text(), "14/06/06");
    Tool->edtSN->SetText("");
    // A serial that does not begin with a date empties the three date edits, so the date of the
    // earlier serial does not linger.
    TypeText(Tool, "edtSN", "A");
    EXPECT_EQ(Tool->edtDD->Text() + Tool->edtMM->Text() + Tool->edtYY->Text(), "");

    // A year from today, whichever day it was when the window read the date (a run may cross midnight).
    const auto AYearFromToday = [] {
        const std::time_t Now = std::time(nullptr);
        std::tm Today{};
        localtime_r(&Now, &Today);
        // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
        const ToolEntries::TExpiry Expiry =
            ToolEntries::OneYearFrom(Today.tm_year + 1900, Today.tm_mon + 1, Today.tm_mday);
        return Expiry.DD + Expiry.MM + Expiry.YY;
    };
    const AnsiString Before = AYearFromToday();
    Tool->rbOneYear->SetChecked(true);
    const AnsiString After = AYearFromToday();
    const AnsiString Shown = Tool->edtDD->Text() + Tool->edtMM->Text() + Tool->edtYY->Text();
    EXPECT_TRUE(Shown == Before || Shown == After) << Shown << " for " << Before << " or " << After;

    Tool->rbManually->SetChecked(true);
    EXPECT_FALSE(Tool->edtDD->ReadOnly());
    Tool->edtYY->SetText("");
    TypeText(Tool, "edtYY", "+9");
    EXPECT_EQ(Tool->edtYY->Text(), "9") << "no sign in a number field";
}

// Requests the instrument has heard so far.
std::size_t Heard(kvsim::DeviceModel& Model) {
    // The two kinds of instrument keep count differently, one as a list of frames and the other as
    // a number. As in StoredIn, a model that is not a ServiceDataInstrument must be a
    // ToolInstrument itself.
    if (auto* Service = dynamic_cast<ServiceDataInstrument*>(&Model))
        return Service->Data().Frames.size();
    return std::size_t(static_cast<ToolInstrument&>(Model).Data().Requests);
}

// The instrument keeps the date as it is sent: a date that is none is refused before the line is used.
TEST_F(ToolWindow, AnExpiryDateThatIsNoDateNeverReachesTheInstrument) {
    // In order: no such day, a single digit, April has 30 days, 2013 is not a leap year, no such
    // month, nothing entered, and a letter among the digits.
    const struct {
        const char *DD, *MM, *YY;
    } Dates[] = {{"45", "06", "27"}, {"3", "06", "27"}, {"31", "04", "10"}, {"29", "02", "13"},
                 {"14", "13", "27"}, {"", "", ""},      {"1a", "06", "27"}};
    for (const char* Device : {"ZQG-5740", "KH-9400", "PF-9700"}) {
        kvsim::DeviceModel& Model = Serve(ModelOf(Device));
        OpenTool();
        Choose(Device);
        for (const auto& D : Dates) {
            SCOPED_TRACE(std::string(Device) + " " + D.DD + "/" + D.MM + "/" + D.YY);
            // SetText puts the text in directly, so the check made by the write button is tested
            // apart from what the edits accept while typing.
            Tool->edtDD->SetText(D.DD);
            Tool->edtMM->SetText(D.MM);
            Tool->edtYY->SetText(D.YY);
            // Counted anew for each date, after the device was chosen, so the comparison below
            // covers the click alone.
            const std::size_t Before = Heard(Model);
            EXPECT_EQ(Messages([&] { Click(Tool, "cmdExpWrite"); }),
                      std::vector<AnsiString>{"Expiry Date not valid"});
            EXPECT_EQ(Heard(Model), Before);
            EXPECT_NE(Status(), "Ok");
            ExpectUsable();
        }
        // The counterpart of 29/02/13 above: 2012 is a leap year, so this date is accepted. It
        // also shows that the refusals leave the tool able to write.
        Tool->edtDD->SetText("29");
        Tool->edtMM->SetText("02");
        Tool->edtYY->SetText("12");
        Click(Tool, "cmdExpWrite");
        EXPECT_EQ(Status(), "Ok") << Device;
        CloseTool();
    }
}

TEST_F(ToolWindow, ProgramChecksTheTestersEntriesBeforeHandingThemBack) {
    OpenTool();
    ASSERT_TRUE(Tool->AddDevice("WKZ-380"));
    EXPECT_FALSE(Tool->AddDevice("WKZ-999"));
    // A device that was added stands at the end of the list.
    Tool->cmbDeviceList->SetItemIndex(Tool->cmbDeviceList->Items()->Count() - 1);
    // Setting the index from code does not raise the change event, so the handler is called
    // directly. FormShow is run again because OpenTool had already shown the window before the
    // tester was added.
    Tool->cmbDeviceListChange(nullptr);
    Tool->FormShow(nullptr);
    EXPECT_EQ(Tool->edtAddress->Text(), "1");
    EXPECT_TRUE(Tool->rbFromSN->Checked());
    EXPECT_FALSE(Tool->cmdSNRead->Enabled());
    EXPECT_TRUE(Tool->edtSN->Enabled());
    EXPECT_TRUE(Tool->cmdProgram->Enabled());

    // Eleven digits, one fewer than the serial accepted below. The refusal must leave
    // ProgramRequested at 0.
    Tool->edtSN->SetText("05061412345");
    EXPECT_EQ(Messages([&] { Click(Tool, "cmdProgram"); }),
              std::vector<AnsiString>{"Serial Number not valid"});
    EXPECT_EQ(Tool->ProgramRequested, 0);
    Tool->edtSN->SetText("050614123456");
    Click(Tool, "cmdProgram");
    EXPECT_EQ(Tool->ProgramRequested, 1);
    // Accepting hides the window but does not destroy it, so its entries can still be read.
    EXPECT_FALSE(Tool->Visible());
}

TEST_F(ToolWindow, OneBrandHasNoAddressGroup) {
    // The main window is replaced before OpenTool, which hands the current one to the tool's
    // constructor.
    NewMainWindow("DARVEK");
    OpenTool();
    EXPECT_FALSE(Tool->grpAddress->Visible());
}

TEST_F(ToolWindow, ToolsButtonOpensTheToolBehindThePassword) {
    Serve(ModelOf("KH-9400"));
    Main->Show();
    bool Seen = false;
    // Both answers are set up before the click on cmdTool, since that click does not return until
    // the dialogs have been closed. The expected password is taken from the form itself, so the
    // test holds no copy of it.
    ModalAnswer Password("TfrmPassword", [](TCustomForm* Form) {
        TypeText(Form, "edtPassword", static_cast<TfrmPassword*>(Form)->BuildExpectedPassword());
        Click(Form, "cmdOk");
    });
    ModalAnswer ToolAnswer(
        "TfrmTool",
        [&](TCustomForm* Form) {
            Seen = Form == frmTool;
            // Lent to the fixture so that Choose works on the window the main window made.
            Tool = frmTool;
            Choose("KH-9400");
            Click(Form, "cmdSNRead");
            // Cleared before the window is closed: this tool belongs to the main window, and
            // TearDown would otherwise delete it a second time.
            Tool = nullptr;
            Click(Form, "cmdExit");
        },
        10000);
    Click(Main, "cmdTool");
    // Shows that the second answer ran; without it, a tool that never opened would pass the checks
    // below.
    EXPECT_TRUE(Seen);
    EXPECT_EQ(frmTool, nullptr);
    EXPECT_FALSE(Main->Comm->Connected());
}

} // namespace
} // namespace kvtest
