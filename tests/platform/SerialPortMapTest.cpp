// Port names: the serial map, and numbering of the serial adapters found on the system.
#include "platform/SerialPortMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

} // namespace
