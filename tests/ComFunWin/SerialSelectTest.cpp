// The setting selectors' shared part: the texts they list, the item of the port's value, and when a chosen
// value reaches the port.
#include "ComFunWin/SerialSelect.h"
#include "SerialTestSupport.h"
#include "rtl/Strings.h"

#include <gtest/gtest.h>

namespace {

// Prepare gives the port a value whose text is Shown. Chosen is a different text to pick, Applied
// tells whether the port has taken it, and Items is the number of texts listed.
struct SelectCase {
    TSerialProperty Property;
    int Items;
    std::function<void(TSerialPort&)> Prepare;
    const char* Shown;
    const char* Chosen;
    std::function<bool(TSerialPort&)> Applied;
};

TEST(SerialSelect, ListsSelectsAndAppliesEachSetting) {
    const SelectCase cases[] = {
        {cpBaudRate, 16, [](TSerialPort& p) { p.SetBaudRate(br57600); }, "57600", "115200",
         [](TSerialPort& p) {
             return p.BaudRate() == br115200;
         }},
        {cpDataBits, 4, [](TSerialPort& p) { p.SetDataBits(dbSeven); }, "7", "5",
         [](TSerialPort& p) {
             return p.DataBits() == dbFive;
         }},
        {cpStopBits, 3, [](TSerialPort&) {}, "1", "1.5",
         [](TSerialPort& p) {
             return p.StopBits() == sbOne5StopBits;
         }},
        {cpParity, 5, [](TSerialPort& p) { p.Parity()->SetBits(prOdd); }, "Odd", "Space",
         [](TSerialPort& p) {
             return p.Parity()->Bits() == prSpace;
         }},
        {cpFlowControl, 4, [](TSerialPort& p) { p.FlowControl()->SetFlowControl(fcHardware); }, "Hardware",
         "Software",
         [](TSerialPort& p) {
             // Judged by the single settings: the hardware flow control set by Prepare has to go
             // as well, not only XON/XOFF come on.
             return p.FlowControl()->XonXoffIn() && !p.FlowControl()->OutCTSFlow();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        // With AutoApply on, Change writes to the port at once. With it off, the choice waits for
        // ApplySettings.
        for (bool autoApply : {true, false}) {
            TSerialPort port(nullptr);
            c.Prepare(port);
            TStringList items;
            TSerialSelect select(&items);
            select.SetSerialProperty(c.Property);
            select.SetSerialPort(&port);
            select.AutoApply = autoApply;
            EXPECT_EQ(items.Count(), c.Items);
            // Starts below any item, so an UpdateSettings that leaves it alone fails the check
            // before Get is handed a bad index.
            int index = -2;
            select.UpdateSettings(index);
            ASSERT_GE(index, 0);
            EXPECT_EQ(items.Get(index), c.Shown);
            select.Change(c.Chosen);
            EXPECT_EQ(c.Applied(port), autoApply);
            select.ApplySettings();
            EXPECT_TRUE(c.Applied(port));
        }
    }
}

TEST(SerialSelect, APortMissingFromTheListIsKeptWhenApplied) {
    kvtest::UsePrivateStore();
    SetSerialMapEntry("/dev/kv-select-1", "COM61");
    TSerialPort port(nullptr);
    TStringList items;
    TSerialSelect select(&items);
    select.SetSerialProperty(cpPort);
    select.SetSerialPort(&port);
    EXPECT_NE(items.IndexOf("COM61"), -1);
    port.SetPort("COM99");
    int index = 0;
    select.UpdateSettings(index);
    // COM99 is not in the serial map and so not in the list, which gives -1. Applying must then
    // keep the port's name and not replace it with a listed one.
    EXPECT_EQ(index, -1);
    select.ApplySettings();
    EXPECT_EQ(port.Port(), "COM99");
    select.Change("COM61");
    // Called explicitly, so the check holds whatever AutoApply starts as.
    select.ApplySettings();
    EXPECT_EQ(port.Port(), "COM61");
}

} // namespace
