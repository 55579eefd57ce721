// Port names: the serial map, and numbering of the serial adapters found on the system.
#include "SettingsStoreFixture.h"
#include "platform/Registry.h"
#include "platform/SerialPorts.h"
#include "sim/SimPort.h"
#include "support/CapturedStderr.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

TEST(SerialPortMap, LooksUpPortNamesWithoutRegardToCase) {
    const SerialMap map = {{"/dev/ttyS0", "COM1"}, {"/dev/ttyUSB0", "COM12"}};
    EXPECT_EQ(SerialPathOf(map, "COM12"), "/dev/ttyUSB0");
    EXPECT_EQ(SerialPathOf(map, "com1"), "/dev/ttyS0");
    EXPECT_EQ(SerialPathOf(map, "COM2"), "");
    EXPECT_EQ(SerialPathOf(map, "PCMCIA"), "");
}

TEST(SerialPortMap, NewDevicesTakeTheLowestFreeNumbersAndKnownOnesKeepTheirs) {
    const SerialMap map = {{"/dev/ttyS0", "COM1"}, {"/dev/ttyACM0", "COM3"}, {"/dev/odd", "Modem"}};
    const auto added =
        NewSerialEntries(map, {"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/rfcomm0"});
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0].DevicePath, "/dev/ttyUSB0");
    EXPECT_EQ(added[0].PortName, "COM2");
    EXPECT_EQ(added[1].PortName, "COM4");
    EXPECT_EQ(added[2].DevicePath, "/dev/rfcomm0");
    EXPECT_EQ(added[2].PortName, "COM5");
}

TEST(SerialPortMap, FindsAdaptersPreferringTheirStableNames) {
    kvtest::TempDir dev;
    for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyACM0", "rfcomm0", "ttyS0", "sda"})
        std::ofstream(dev.Path(name)) << "";
    std::filesystem::create_directories(dev.Path("serial/by-id"));
    std::filesystem::create_symlink(dev.Path("ttyUSB1"), dev.Path("serial/by-id/usb-Maker_Cable_42-if00"));
    const auto found = FindSerialDevices(dev.Root());
    const std::vector<std::string> expected = {dev.Path("serial/by-id/usb-Maker_Cable_42-if00"),
                                               dev.Path("rfcomm0"), dev.Path("ttyACM0"), dev.Path("ttyUSB0")};
    EXPECT_EQ(found, expected);
}

class SerialMapStore : public kvtest::SettingsStoreFixture {};

TEST_F(SerialMapStore, NamesComeFromTheStoreAndEachNameMeansOneDevice) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey("HARDWARE\\DEVICEMAP\\SERIALCOMM", true));
    registry.WriteString("/dev/ttyS4", "COM7"); // written by hand
    SetSerialMapEntry("/dev/a", "COM3");
    SetSerialMapEntry("/dev/b", "com3");
    const auto map = ReadSerialMap();
    EXPECT_EQ(SerialPathOf(map, "COM7"), "/dev/ttyS4");
    EXPECT_EQ(SerialPathOf(map, "COM3"), "/dev/b");
    EXPECT_EQ(map.size(), 2u);
}

TEST_F(SerialMapStore, PortsOpenThroughTheMap) {
    kvsim::SimPort sim;
    SetSerialMapEntry(sim.Path(), "COM5");
    int error = 0;
    EXPECT_NE(OpenSerialPort("COM5", error), nullptr);
    EXPECT_EQ(OpenSerialPort("COM6", error), nullptr);
    EXPECT_EQ(error, ENOENT);
}

// The message box only says that a port would not open; the standard error stream says, in one line, which
// device the name stood for and why, as a technician needs it to put things right. Joining the device's group
// is advised only where the group may read and write it; else the line says who may use the device.
TEST_F(SerialMapStore, AFailedOpenNamesTheDeviceAndTheCauseOnStandardError) {
    kvsim::SimPort held, dialout, uucp, groupReads, nobodys;
    SetSerialMapEntry(held.Path(), "COM2");
    SetSerialMapEntry(Folder.Path("unplugged"), "COM4");
    SetSerialMapEntry("/dev/null", "COM5");
    int error = 0;
    const auto holder = OpenSerialPort("COM2", error);
    ASSERT_NE(holder, nullptr);
    // Devices of another user, as a serial adapter is root's, with the group and mode of each case.
    const struct {
        kvsim::SimPort& Device;
        const char* Port;
        const char* Group;
        mode_t Mode;
    } refused[] = {
        {dialout, "COM3", "dialout", 0660},
        {uucp, "COM6", "uucp", 0660},
        {groupReads, "COM7", "dialout", 0640},
        {nobodys, "COM8", "tty", 0},
    };
    const uid_t nobody = ::getpwnam("nobody")->pw_uid;
    for (const auto& r : refused) {
        SetSerialMapEntry(r.Device.Path(), r.Port);
        ASSERT_EQ(::chown(r.Device.Path().c_str(), nobody, ::getgrnam(r.Group)->gr_gid), 0) << r.Port;
        ASSERT_EQ(::chmod(r.Device.Path().c_str(), r.Mode), 0) << r.Port;
    }
    const std::string join = "permission denied: the user must be in the ";

    const struct {
        const char* Port;
        int Error;
        std::string Line; // after the program's name
    } cases[] = {
        {"COM9", ENOENT,
         "cannot open COM9: no device has this port name "
         "(HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM in the settings store names none)"},
        {"com4", ENOENT,
         "cannot open com4 (" + Folder.Path("unplugged") + "): no such device (is the adapter plugged in?)"},
        {"COM2", EBUSY, "cannot open COM2 (" + held.Path() + "): busy: another program holds the port"},
        {"COM3", EACCES,
         "cannot open COM3 (" + dialout.Path() + "): " + join +
             "dialout group (sudo adduser $USER dialout, then log in again)"},
        {"COM6", EACCES,
         "cannot open COM6 (" + uucp.Path() + "): " + join +
             "uucp group (sudo adduser $USER uucp, then log in again)"},
        {"COM7", EACCES,
         "cannot open COM7 (" + groupReads.Path() +
             "): permission denied: the device belongs to nobody, group dialout, mode crw-r-----"},
        {"COM8", EACCES,
         "cannot open COM8 (" + nobodys.Path() +
             "): permission denied: the device belongs to nobody, group tty, mode c---------"},
        {"COM5", ENOTTY, "cannot open COM5 (/dev/null): not a serial device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Port);
        std::unique_ptr<SerialDevice> device;
        const std::string said = kvtest::CapturedStderr(
            [&] { device = kvtest::AsOrdinaryUser([&] { return OpenSerialPort(c.Port, error); }); });
        EXPECT_EQ(device, nullptr);
        EXPECT_EQ(error, c.Error);
        EXPECT_EQ(said, std::string(program_invocation_short_name) + ": " + c.Line + "\n");
    }
    // An open that succeeds says nothing.
    ASSERT_EQ(::chown(dialout.Path().c_str(), ::getuid(), ::getgid()), 0);
    EXPECT_EQ(kvtest::CapturedStderr([&] { EXPECT_NE(OpenSerialPort("COM3", error), nullptr); }), "");
}

} // namespace
