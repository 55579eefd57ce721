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
// is advised only where the group may read and write it and the user does not own it (the owner's bits alone
// decide for the owner); else the line says who may use the device. A device behind a folder the user may
// not enter names that folder, also when a link leads there.
TEST_F(SerialMapStore, AFailedOpenNamesTheDeviceAndTheCauseOnStandardError) {
    kvsim::SimPort held, dialout, uucp, groupReads, nobodys, ownNone, ownGroupOthers, locked;
    SetSerialMapEntry(held.Path(), "COM2");
    SetSerialMapEntry(Folder.Path("unplugged"), "COM4");
    SetSerialMapEntry("/dev/null", "COM5");
    int error = 0;
    const auto holder = OpenSerialPort("COM2", error);
    ASSERT_NE(holder, nullptr);
    // Devices of another user, as a serial adapter is root's, and of the user, with the group and mode of
    // each case.
    const uid_t nobody = ::getpwnam("nobody")->pw_uid;
    const struct {
        kvsim::SimPort& Device;
        const char* Port;
        uid_t Owner;
        const char* Group;
        mode_t Mode;
    } refused[] = {
        {dialout, "COM3", nobody, "dialout", 0660},
        {uucp, "COM6", nobody, "uucp", 0660},
        {groupReads, "COM7", nobody, "dialout", 0640},
        {nobodys, "COM8", nobody, "tty", 0},
        {ownNone, "COM10", ::geteuid(), "dialout", 060},
        {ownGroupOthers, "COM11", ::geteuid(), "dialout", 066},
    };
    for (const auto& r : refused) {
        SetSerialMapEntry(r.Device.Path(), r.Port);
        ASSERT_EQ(::chown(r.Device.Path().c_str(), r.Owner, ::getgrnam(r.Group)->gr_gid), 0) << r.Port;
        ASSERT_EQ(::chmod(r.Device.Path().c_str(), r.Mode), 0) << r.Port;
    }
    const std::string user = ::getpwuid(::geteuid())->pw_name;
    const std::string join = "permission denied: the user must be in the ";
    // An adapter behind a folder without search permission, reached directly and through a link elsewhere.
    std::filesystem::create_directories(Folder.Path("locked"));
    std::filesystem::create_directories(Folder.Path("by-id"));
    std::filesystem::create_symlink(locked.Path(), Folder.Path("locked/adapter"));
    std::filesystem::create_symlink(Folder.Path("locked/adapter"), Folder.Path("by-id/adapter"));
    ASSERT_EQ(::chmod(Folder.Path("locked").c_str(), 0600), 0);
    SetSerialMapEntry(Folder.Path("locked/adapter"), "COM12");
    SetSerialMapEntry(Folder.Path("by-id/adapter"), "COM13");
    const std::string lockedFolder = "permission denied: the folder " + Folder.Path("locked") +
                                     " cannot be entered; it belongs to " + user + ", group " +
                                     ::getgrgid(::getegid())->gr_name + ", mode drw-------";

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
        {"COM10", EACCES,
         "cannot open COM10 (" + ownNone.Path() + "): permission denied: the device belongs to " + user +
             ", group dialout, mode c---rw----"},
        {"COM11", EACCES,
         "cannot open COM11 (" + ownGroupOthers.Path() + "): permission denied: the device belongs to " +
             user + ", group dialout, mode c---rw-rw-"},
        {"COM12", EACCES, "cannot open COM12 (" + Folder.Path("locked/adapter") + "): " + lockedFolder},
        {"COM13", EACCES, "cannot open COM13 (" + Folder.Path("by-id/adapter") + "): " + lockedFolder},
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
    ASSERT_EQ(::chmod(Folder.Path("locked").c_str(), 0700), 0);
    // An open that succeeds says nothing.
    ASSERT_EQ(::chown(dialout.Path().c_str(), ::getuid(), ::getgid()), 0);
    EXPECT_EQ(kvtest::CapturedStderr([&] { EXPECT_NE(OpenSerialPort("COM3", error), nullptr); }), "");
}

} // namespace
