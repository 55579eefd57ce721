// The port's settings kept in INI files and in the settings store, their text forms, and the list of ports.
#include "ComFunWin/SerialPortList.h"
#include "ComFunWin/SerialTexts.h"
#include "SerialTestSupport.h"
#include "platform/Registry.h"
#include "rtl/IniFile.h"
#include "rtl/Strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using kvtest::FakeLinePort;
using kvtest::TempDir;

TEST(SerialTexts, ReadBackWithoutRegardToCaseAndFallBack) {
    // Texts that name no rate, the empty one included, read as 9600.
    const struct {
        const char* Text;
        TBaudRate Baud;
    } bauds[] = {
        {"115200", br115200}, {"CUSTOM", brCustom}, {"custom", brCustom}, {"1234", br9600}, {"", br9600}};
    for (const auto& c : bauds)
        EXPECT_EQ(StrToBaudRate(c.Text), c.Baud) << c.Text;
    EXPECT_EQ(StrToFlowControl("software"), fcSoftware);
    // The fallback differs by setting: an unknown flow control becomes fcCustom, not fcNone.
    EXPECT_EQ(StrToFlowControl("sideways"), fcCustom);
    EXPECT_EQ(StrToStopBits("1.5"), sbOne5StopBits);
    EXPECT_EQ(StrToParity("mark"), prMark);
    // Goes through the rates by number up to br256000, so a rate added after that one would need a
    // new bound.
    for (int i = 0; i <= int(br256000); ++i)
        EXPECT_EQ(StrToBaudRate(BaudRateToStr(TBaudRate(i))), TBaudRate(i));
    EXPECT_TRUE(SerialStrToBool("yes"));
    EXPECT_FALSE(SerialStrToBool("1"));
}

TEST(SerialTexts, CharactersPrintableOrByCode) {
    // The cases mark the borders: '!' (33) and 127 are written as themselves, the space (32) and
    // 200 by number. The number is the unsigned code even where char is signed.
    const struct {
        char Ch;
        const char* Text;
    } written[] = {{17, "#17"},  {'A', "A"}, {char(200), "#200"}, {0, "#0"},
                   {' ', "#32"}, {'!', "!"}, {char(127), "\x7f"}};
    for (const auto& c : written)
        EXPECT_EQ(CharToSerialStr(c.Ch), c.Text);
    // Numbers wrap to one byte: 300 - 256 = 44, and -1 becomes 255. A # followed by no number
    // reads as 0, a lone # is the character itself, and of a longer text the first character
    // counts.
    const struct {
        const char* Text;
        char Ch;
    } read[] = {{"#300", 44}, {"#x", 0}, {"", 0}, {"#", '#'}, {"AB", 'A'}, {"#13", 13}, {"#-1", char(255)}};
    for (const auto& c : read)
        EXPECT_EQ(SerialStrToChar(c.Text), c.Ch) << c.Text;
}

// A port named as the settings' section or key, with every group chosen.
struct NamedPort : FakeLinePort {
    explicit NamedPort(const char* name = "SerialPort1") {
        // The name serves as INI section and as last part of the registry key. Tests below spell
        // out the default, so it cannot change without them.
        SetName(name);
        SetStoredProps({spBasic, spFlowControl, spBuffer, spTimeouts, spParity, spOthers});
    }
    // Non-default values in every group.
    void Customise() {
        SetPort("COM7");
        SetBaudRate(brCustom);
        // Takes effect only with brCustom above, and a store with a named rate writes no custom
        // one.
        SetCustomBaudRate(125000);
        SetStopBits(sbTwoStopBits);
        SetDataBits(dbSeven);
        SetEventChar('\r');
        SetDiscardNull(true);
        Parity()->SetBits(prEven);
        Parity()->SetCheck(true);
        // Beyond ASCII, so this character has to survive being stored by its code.
        Parity()->SetReplaceChar(char(200));
        Buffer()->SetInputSize(4096);
        Buffer()->SetOutputSize(2048);
        Timeouts()->SetReadInterval(20);
        Timeouts()->SetWriteTotalConstant(300);
        FlowControl()->SetControlDTR(dtrEnable);
        FlowControl()->SetFlowControl(fcHardware);
        FlowControl()->SetXonChar('a');
    }
    // Puts the settings into one text so that a single comparison covers them all. A new stored
    // setting belongs both here and in Customise, or the round trip would not notice its loss.
    // Characters and enumerations are printed as numbers to keep control characters readable.
    std::string Describe() {
        std::ostringstream out;
        out << Port() << ' ' << int(BaudRate()) << ' ' << CustomBaudRate() << ' ' << int(StopBits()) << ' '
            << int(DataBits()) << ' ' << int(EventChar()) << DiscardNull() << ' ' << int(Parity()->Bits())
            << Parity()->Check() << Parity()->Replace() << int(Parity()->ReplaceChar()) << ' '
            << Buffer()->InputSize() << '/' << Buffer()->OutputSize() << ' ' << Timeouts()->ReadInterval()
            << ',' << Timeouts()->ReadTotalConstant() << ',' << Timeouts()->ReadTotalMultiplier() << ','
            << Timeouts()->WriteTotalConstant() << ',' << Timeouts()->WriteTotalMultiplier() << ' '
            << int(FlowControl()->ControlDTR()) << int(FlowControl()->ControlRTS())
            << FlowControl()->OutCTSFlow() << FlowControl()->OutDSRFlow() << FlowControl()->DSRSensitivity()
            << FlowControl()->TxContinueOnXoff() << FlowControl()->XonXoffIn() << FlowControl()->XonXoffOut()
            << int(FlowControl()->XonChar()) << ',' << int(FlowControl()->XoffChar());
        return out.str();
    }
};

// The message of the ESerialPort that call raises, which must carry code.
std::string SerialErrorOf(const std::function<void()>& call, int code) {
    try {
        call();
        // A call that raises nothing is recorded as a failure, and the empty text is returned so
        // that the test can go on. Exceptions of other types pass through to the test.
        ADD_FAILURE() << "no ESerialPort " << code;
    } catch (const ESerialPort& e) {
        EXPECT_EQ(e.Code, code);
        return e.Message;
    }
    return "";
}

// Store and load failures carry their code's text alone.
const std::string StoreFailed = "Failed to store settings", LoadFailed = "Failed to load settings";

TEST(SerialSettingsStore, BasicGroupInAnIniFile) {
    TempDir dir;
    const auto file = dir.Path("ports.ini");
    NamedPort port;
    port.SetStoredProps({spBasic});
    port.SetBaudRate(br115200);
    port.StoreSettings(stIniFile, file);
    TIniFile ini(file);
    TStringList values;
    ini.ReadSectionValues("SerialPort1", values);
    // Count, order and text must all match, so an entry from another group, or a custom rate
    // beside a named one, would fail.
    const char* expected[] = {"Port=COM1",  "BaudRate=115200", "StopBits=1",
                              "DataBits=8", "Parity=None",     "FlowControl=None"};
    ASSERT_EQ(values.Count(), int(std::size(expected)));
    for (int i = 0; i < values.Count(); ++i)
        EXPECT_EQ(values.Get(i), expected[i]);
    // Only brCustom brings the CustomBaudRate entry, here with its default of 9600.
    port.SetBaudRate(brCustom);
    port.StoreSettings(stIniFile, file);
    EXPECT_EQ(ini.ReadString("SerialPort1", "CustomBaudRate", ""), "9600");
}

TEST(SerialSettingsStore, EveryGroupRoundTripsThroughBothStores) {
    TempDir dir;
    const struct {
        TStoreType Type;
        std::string Location;
    } stores[] = {{stIniFile, dir.Path("ports.ini")}, {stRegistry, "HKEY_CURRENT_USER\\Software\\RoundTrip"}};
    for (const auto& store : stores) {
        SCOPED_TRACE(store.Location);
        NamedPort saved, loaded;
        saved.Customise();
        saved.StoreSettings(store.Type, store.Location);
        // If the two ports were alike before the load, the comparison after it would prove
        // nothing.
        ASSERT_NE(loaded.Describe(), saved.Describe());
        loaded.LoadSettings(store.Type, store.Location);
        EXPECT_EQ(loaded.Describe(), saved.Describe());
    }
}

TEST(SerialSettingsStore, RegistryLocationsNameRootAndKey) {
    // The first part of a location is taken as the root, in any case of letters, and the port's
    // name is added to the rest. A first part that names no root is dropped in favour of the
    // current user, so Software\Ports leads to Ports\Pa.
    const struct {
        const char* Location;
        HKEY Root;
        const char* Key;
    } cases[] = {
        {"HKEY_LOCAL_MACHINE\\Software\\Ports", HKEY_LOCAL_MACHINE, "Software\\Ports\\Pa"},
        {"hkey_current_user\\Software\\Ports\\", HKEY_CURRENT_USER, "Software\\Ports\\Pa"},
        {"Software\\Ports", HKEY_CURRENT_USER, "Ports\\Pa"},
        {"HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE, "Pa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Location);
        NamedPort port("Pa");
        port.StoreSettings(stRegistry, c.Location);
        TRegistry reg;
        reg.SetRootKey(c.Root);
        ASSERT_TRUE(reg.OpenKeyReadOnly(c.Key));
        EXPECT_EQ(reg.ReadString("Port"), "COM1");
        reg.CloseKey();
        // Removed so that a later case cannot find values that an earlier one stored.
        reg.DeleteKey(c.Key);
    }
    NamedPort port("Pa");
    // Without a backslash the location has no key part, which storing reports as code 16 and
    // loading as 17.
    EXPECT_EQ(SerialErrorOf([&] { port.StoreSettings(stRegistry, "NoKeyHere"); }, 16), StoreFailed);
    EXPECT_EQ(SerialErrorOf([&] { port.LoadSettings(stRegistry, "NoKeyHere"); }, 17), LoadFailed);
}

// The settings store has no defaults: a missing text reads as empty, and the first missing integer, or a
// value of another type, ends the load with what was read until then applied.
TEST(SerialSettingsStore, RegistryValuesReadWithoutDefaults) {
    const char* const Location = "HKEY_CURRENT_USER\\Software\\Partial";
    NamedPort saved;
    saved.SetStoredProps({spBasic});
    saved.SetBaudRate(br57600);
    saved.StoreSettings(stRegistry, Location);
    TRegistry reg;
    // The false asks only for an existing key, so the test stops here if the store went elsewhere.
    ASSERT_TRUE(reg.OpenKey("Software\\Partial\\SerialPort1", false));
    reg.DeleteValue("Port");

    NamedPort basic;
    basic.SetStoredProps({spBasic});
    // Set so that the result can tell a name read as empty from one left alone: COM5 must not
    // survive.
    basic.SetPort("COM5");
    basic.LoadSettings(stRegistry, Location);
    EXPECT_EQ(basic.Port(), "");
    EXPECT_EQ(basic.BaudRate(), br57600);

    NamedPort integers;
    // Only the basic group was stored, so its values load and the first integer looked for beyond
    // it is missing. The XON character must keep its 'a'.
    integers.SetStoredProps({spBasic, spBuffer, spFlowControl});
    integers.FlowControl()->SetXonChar('a');
    EXPECT_EQ(SerialErrorOf([&] { integers.LoadSettings(stRegistry, Location); }, 17), LoadFailed);
    EXPECT_EQ(integers.BaudRate(), br57600);
    EXPECT_EQ(integers.FlowControl()->XonChar(), 'a');

    // An integer now stands where the load expects a text. BaudRate comes earlier and is applied,
    // while Parity comes later and keeps prOdd.
    reg.WriteInteger("DataBits", 7);
    NamedPort mistyped;
    mistyped.SetStoredProps({spBasic});
    mistyped.Parity()->SetBits(prOdd);
    EXPECT_EQ(SerialErrorOf([&] { mistyped.LoadSettings(stRegistry, Location); }, 17), LoadFailed);
    EXPECT_EQ(mistyped.BaudRate(), br57600);
    EXPECT_EQ(mistyped.Parity()->Bits(), prOdd);
}

// An INI file without the port's section leaves every setting as it was; a registry location without the
// port's key gets the key.
TEST(SerialSettingsStore, NothingStoredLoadsNothing) {
    TempDir dir;
    {
        TIniFile ini(dir.Path("other.ini"));
        ini.WriteString("AnotherPort", "Port", "COM9");
    }
    for (const auto& file : {dir.Path("missing.ini"), dir.Path("other.ini")}) {
        SCOPED_TRACE(file);
        NamedPort port;
        port.Customise();
        port.SetBaudRate(br115200); // a custom rate would fall back to 9600
        const auto before = port.Describe();
        port.LoadSettings(stIniFile, file);
        EXPECT_EQ(port.Describe(), before);
    }
    NamedPort port;
    port.SetStoredProps({spBasic});
    port.LoadSettings(stRegistry, "HKEY_CURRENT_USER\\Software\\Nowhere");
    // The load itself must have made this key, as nothing was stored at that location.
    EXPECT_TRUE(TRegistry().KeyExists("Software\\Nowhere\\SerialPort1"));
}

TEST(SerialSettingsStore, DamagedIniValuesFallBackOrKeepTheirSettings) {
    TempDir dir;
    const auto file = dir.Path("damaged.ini");
    {
        // The inner block closes the stream, so the text is on disk before the port loads it.
        std::ofstream out(file);
        out << "[SerialPort1]\nBaudRate=fast\nBuffer.InputSize=lots\nParity.ReplaceChar=#x\nPort=COM4\n";
    }
    NamedPort port;
    // A damaged size keeps what the port had, hence a value that is not the default. A damaged
    // rate becomes 9600 and a damaged character 0 instead.
    port.Buffer()->SetInputSize(2048);
    port.LoadSettings(stIniFile, file);
    EXPECT_EQ(port.Port(), "COM4");
    EXPECT_EQ(port.BaudRate(), br9600);
    EXPECT_EQ(port.Buffer()->InputSize(), 2048);
    EXPECT_EQ(port.Parity()->ReplaceChar(), 0);
}

TEST(SerialSettingsStore, LoadingIntoAnOpenPortAppliesOnce) {
    TempDir dir;
    const auto file = dir.Path("ports.ini");
    NamedPort saved;
    saved.Customise();
    // Customise chose COM7. COM1 is the name the open port already has, so the load does not
    // reopen it, which would configure the line more often.
    saved.SetPort("COM1");
    saved.StoreSettings(stIniFile, file);
    NamedPort port;
    port.SetEvents({});
    port.Open();
    const int before = port.Line.ConfigureCount();
    port.LoadSettings(stIniFile, file);
    // Many settings change but the line is configured once, as between BeginUpdate and EndUpdate.
    EXPECT_EQ(port.Line.ConfigureCount(), before + 1);
    EXPECT_EQ(port.Line.LastBlock().BaudRate, 125000u);
    port.Close();
}

TEST(SerialSettingsStore, AFileThatCannotBeWrittenIsCode16) {
    TempDir dir;
    // A directory under the file's name cannot be written as a file, even by a user whom
    // permissions would not stop.
    std::filesystem::create_directory(dir.Path("ports.ini"));
    NamedPort port;
    EXPECT_EQ(SerialErrorOf([&] { port.StoreSettings(stIniFile, dir.Path("ports.ini")); }, 16), StoreFailed);
}

TEST(SerialPortList, NamesOfTheSerialMapSortedWithoutRegardToCase) {
    for (const auto& [path, name] : {std::pair{"/dev/kv-gone-3", "COM3"}, {"/dev/kv-gone-1", "com1"}})
        SetSerialMapEntry(path, name);
    TStringList ports;
    // Must be gone afterwards: the names replace the list's content and are not added to it.
    ports.Add("stale");
    EnumSerialPorts(&ports);
    // Devices that are not there any more keep their names; real adapters of this machine may add theirs.
    EXPECT_NE(ports.IndexOf("com1"), -1);
    EXPECT_NE(ports.IndexOf("COM3"), -1);
    // Compared byte by byte, COM3 would come before com1, since capitals have the lower codes.
    // This order therefore shows that case is ignored.
    EXPECT_LT(ports.IndexOf("com1"), ports.IndexOf("COM3"));
    EXPECT_EQ(ports.IndexOf("stale"), -1);
}

TEST(SerialPortList, AStoreWithoutASerialMapListsOnlyTheDevicesPresent) {
    std::filesystem::remove(std::getenv("KESTROVANE_REGISTRY"));
    TStringList ports;
    EXPECT_NO_THROW(EnumSerialPorts(&ports));
    // With no map to name absent devices, the list must have exactly as many entries as there are
    // devices found, and a missing store is no error.
    EXPECT_EQ(ports.Count(), int(FindSerialDevices().size()));
}

TEST(SerialPortList, AnUnreadableStoreIsCode23AndLeavesTheList) {
    const std::string store = std::getenv("KESTROVANE_REGISTRY");
    {
        std::ofstream out(store);
        out << "this is no registry export\n";
    }
    TStringList ports;
    ports.Add("COM1");
    // Finding the text at position 0 means that the message starts with it; the rest is left open.
    EXPECT_EQ(SerialErrorOf([&] { EnumSerialPorts(&ports); }, 23).rfind("Registry error", 0), 0u);
    // The old entry is still there, so the list must not be cleared before the store has been
    // read.
    EXPECT_EQ(ports.Count(), 1);
    // Removed so that a later test does not meet the unreadable store.
    std::filesystem::remove(store);
}

} // namespace
