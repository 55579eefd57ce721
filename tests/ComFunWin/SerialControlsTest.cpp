// The port's controls against a simulated device: LEDs that follow the modem lines through the line side
// channel, and the setting selectors.
#include "ComFunWin/SerialComboBox.h"
#include "ComFunWin/SerialLed.h"
#include "ComFunWin/SerialRadioGroup.h"
#include "SerialTestSupport.h"
#include "framework/Forms.h"
#include "framework/GuiThread.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kvtest::PumpUntil;
using kvtest::SimulatedDevice;

// A port on a simulated device.
struct DevicePort {
    DevicePort() { Port.SetPort(Device.Name); }
    // Declared before the port so that the port is destroyed, and with it closed, while the device
    // still exists.
    SimulatedDevice Device;
    TSerialPort Port{nullptr};
};

class SerialControls : public kvtest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 420, 200);
        Form->Show();
    }
    void TearDown() override {
        // The form and its controls go before the base class takes down what they run on.
        Form.reset();
        GuiTest::TearDown();
    }
    template <class T>
    T* Add(const char* name, int x, int y, int w = 0, int h = 0) {
        return kvtest::NewControl<T>(Form.get(), Form.get(), name, x, y, w, h);
    }
    // An LED on the form that follows Signal of Port.
    TSerialLed* Led(const char* name, TSerialLedSignal signal, TCustomSerialPort* port, int x = 0) {
        // The signal is chosen before the port is attached, so an LED on an open port can show the
        // right line at once.
        auto* led = Add<TSerialLed>(name, x, 0);
        led->SetLedSignal(signal);
        led->SetSerialPort(port);
        return led;
    }
    std::unique_ptr<TForm> Form;
};

TEST_F(SerialControls, LedsFollowTheModemLinesOfTheDevice) {
    // The LEDs belong to the form and outlive this local port. That works because an LED drops its
    // port when the port is destroyed.
    DevicePort line;
    // These are names for the members of line, not copies, so opening port opens the one the LEDs
    // follow.
    auto& [device, port] = line;
    device.Sim.SetCts(true);
    auto* conn = Led("ledConn", lsConn, &port);
    auto* cts = Led("ledCts", lsCTS, &port, 30);
    auto* dcd = Led("ledDcd", lsRLSD, nullptr, 60);
    // Without a port the state can be set by hand. It is put on here so that the change to off at
    // Open can be seen, since the device's DCD is off.
    dcd->SetState(lsOn);
    // A closed port leaves the state as it was.
    dcd->SetSerialPort(&port);
    EXPECT_EQ(dcd->State(), lsOn);
    EXPECT_EQ(cts->State(), lsOff);
    port.Open();
    EXPECT_EQ(conn->State(), lsOn);
    EXPECT_EQ(cts->State(), lsOn);
    EXPECT_EQ(dcd->State(), lsOff);
    device.Sim.SetDcd(true);
    // Line changes arrive as events, so unlike the state at Open they need the messages pumped.
    EXPECT_TRUE(PumpUntil([&] { return dcd->State() == lsOn; }));
    device.Sim.SetCts(false);
    EXPECT_TRUE(PumpUntil([&] { return cts->State() == lsOff; }));
    port.Close();
    // Closing turns the LEDs off whatever the lines say; ledDcd was still lit just before.
    for (auto* led : {conn, cts, dcd})
        EXPECT_EQ(led->State(), lsOff);
}

TEST_F(SerialControls, LedOnAnOpenPortShowsItsStateAtOnce) {
    DevicePort line;
    auto& [device, port] = line;
    device.Sim.SetCts(true);
    port.Open();
    auto* led = Led("ledCts", lsCTS, &port);
    EXPECT_EQ(led->State(), lsOn);
    try {
        // While a port is attached the state belongs to it, and setting it by hand raises an error
        // with code 19. Detaching turns the LED off and allows it again.
        led->SetState(lsOff);
        FAIL() << "state set with a port";
    } catch (const ESerialPort& e) {
        EXPECT_EQ(e.Code, 19);
    }
    led->SetSerialPort(nullptr);
    EXPECT_EQ(led->State(), lsOff);
    led->SetState(lsOn);
    EXPECT_EQ(led->State(), lsOn);
    port.Close();
}

TEST_F(SerialControls, ARingLightsTheLedForItsDuration) {
    std::vector<TLedState> changes;
    DevicePort line;
    auto& [device, port] = line;
    auto* led = Led("ledRing", lsRing, &port);
    led->SetRingDuration(100);
    led->OnChange = [&](TObject*, TLedState s) {
        changes.push_back(s);
    };
    port.Open();
    // The ring is not switched off by the test: the LED has to go dark by itself after its 100 ms.
    device.Sim.SetRing(true);
    EXPECT_TRUE(PumpUntil([&] { return led->State() == lsOn; }));
    EXPECT_TRUE(PumpUntil([&] { return led->State() == lsOff; }, 1000));
    // Exactly one change each way, so the LED must not flicker or announce a state twice.
    EXPECT_EQ(changes, (std::vector<TLedState>{lsOn, lsOff}));
    port.Close();
}

TEST_F(SerialControls, LedOfAPortWhoseEventsRunOnTheEventThreadChangesOnTheGuiThread) {
    std::vector<bool> onGuiThread;
    DevicePort line;
    auto& [device, port] = line;
    // With smNone the port's events run on its own thread, so the LED has to bring the change over
    // to the GUI thread itself.
    port.SetSyncMethod(smNone);
    auto* led = Led("ledDsr", lsDSR, &port);
    led->OnChange = [&](TObject*, TLedState) {
        onGuiThread.push_back(IsGuiThread());
    };
    port.Open();
    device.Sim.SetDsr(true);
    EXPECT_TRUE(PumpUntil([&] { return led->State() == lsOn; }));
    port.Close();
    // Without this check the loop below would pass on an empty list.
    EXPECT_FALSE(onGuiThread.empty());
    for (bool gui : onGuiThread)
        EXPECT_TRUE(gui);
}

TEST_F(SerialControls, AnLedForgetsAPortThatIsDestroyed) {
    auto port = std::make_unique<TSerialPort>(nullptr);
    auto* led = Add<TSerialLed>("ledConn", 0, 0);
    led->SetSerialPort(port.get());
    port.reset();
    EXPECT_EQ(led->SerialPort(), nullptr);
    led->SetState(lsOn);
    EXPECT_EQ(led->State(), lsOn);
}

TEST_F(SerialControls, EveryLedKindRendersLitAndDark) {
    const TLedKind kinds[] = {lkRedLight, lkGreenLight, lkBlueLight, lkYellowLight, lkPurpleLight, lkBulb};
    int x = 0;
    // Filled in pairs, lit at even indexes and dark at the odd ones after them. The last loop
    // steps by two and depends on that order.
    std::vector<TSerialLed*> leds;
    for (TLedKind kind : kinds)
        for (TLedState state : {lsOn, lsOff}) {
            // Twelve LEDs, 30 apart: the last starts at 10 + 30 * 11 = 340 and ends at 365, inside
            // the form's width of 420.
            auto* led = Add<TSerialLed>(("led" + std::to_string(x)).c_str(), 10 + 30 * (x % 12), 10);
            led->SetKind(kind);
            led->SetState(state);
            leds.push_back(led);
            ++x;
        }
    Form->SetColor(clBtnFace);
    const auto image = kvtest::RenderToPng(Form.get(), "serial-leds");
    for (std::size_t i = 0; i < leds.size(); ++i) {
        SCOPED_TRACE(i);
        // The glyph sits in the middle of its 25 x 25 box; its corner shows the form through.
        const int left = leds[i]->Left(), top = leds[i]->Top();
        EXPECT_EQ(image.Pixel(left + 1, top + 1), image.Pixel(0, 0));
        // 12 is the middle of the 25 pixels, counted from 0.
        EXPECT_NE(image.Pixel(left + 12, top + 12), image.Pixel(0, 0));
    }
    // Lit and dark differ for every kind.
    for (std::size_t i = 0; i + 1 < leds.size(); i += 2)
        EXPECT_NE(image.Pixel(leds[i]->Left() + 12, 22), image.Pixel(leds[i + 1]->Left() + 12, 22));
}

TEST_F(SerialControls, ComboBoxShowsThePortsValueAndAppliesAChoice) {
    for (bool autoApply : {true, false}) {
        SCOPED_TRACE(autoApply);
        TSerialPort port(nullptr);
        port.SetBaudRate(br57600);
        auto* combo = Add<TSerialComboBox>("cmbBaud", 0, 0);
        combo->SetSerialProperty(cpBaudRate);
        combo->SetAutoApply(autoApply);
        combo->SetSerialPort(&port);
        EXPECT_EQ(combo->Text(), "57600");
        kvtest::ChooseItem(Form.get(), "cmbBaud", combo->Items()->IndexOf("115200"));
        // With automatic applying the port has the new rate already; without it the choice waits
        // for ApplySettings.
        EXPECT_EQ(port.BaudRate() == br115200, autoApply);
        combo->ApplySettings();
        EXPECT_EQ(port.BaudRate(), br115200);
        // The port ends with this round, and the next round adds another control named cmbBaud,
        // which ChooseItem looks up by name. So the box is detached and deleted first.
        combo->SetSerialPort(nullptr);
        delete combo;
    }
}

TEST_F(SerialControls, ComboBoxWithoutPortSelectsTheFirstItem) {
    auto port = std::make_unique<TSerialPort>(nullptr);
    port->Parity()->SetBits(prEven);
    auto* combo = Add<TSerialComboBox>("cmbParity", 0, 0);
    combo->SetSerialPort(port.get());
    // Here the property is set after the port, the other way round from the test above; the box
    // must show the port's value in either order.
    combo->SetSerialProperty(cpParity);
    EXPECT_EQ(combo->Text(), "Even");
    port.reset();
    EXPECT_EQ(combo->SerialPort(), nullptr);
    // Losing the port puts the selection back on the first item instead of keeping "Even".
    EXPECT_EQ(combo->ItemIndex(), 0);
}

TEST_F(SerialControls, RadioGroupHandlesOnlyANewChoice) {
    TSerialPort port(nullptr);
    auto* group = Add<TSerialRadioGroup>("rgStop", 0, 0, 120, 100);
    group->SetSerialProperty(cpStopBits);
    group->SetSerialPort(&port);
    group->SetAutoApply(true);
    // Item 0 is one stop bit, item 1 is one and a half and item 2 is two.
    EXPECT_EQ(group->ItemIndex(), 0);
    // The buttons' own check, as a click on them does (a click at the centre of a short caption misses it).
    group->Buttons(2)->SetChecked(true);
    EXPECT_EQ(port.StopBits(), sbTwoStopBits);
    // A click on the same item again is no new choice: what the port got meanwhile stays.
    port.SetStopBits(sbOneStopBit);
    static_cast<TControl*>(group)->Click();
    EXPECT_EQ(port.StopBits(), sbOneStopBit);
    group->Buttons(1)->SetChecked(true);
    EXPECT_EQ(port.StopBits(), sbOne5StopBits);
    kvtest::RenderToPng(group, "serial-radio-group");
}

} // namespace
