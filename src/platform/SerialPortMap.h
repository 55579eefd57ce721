// The serial map: which Linux device path answers to which port name "COMn".
#pragma once

#include <string>
#include <utility>
#include <vector>

struct SerialMapEntry {
    std::string DevicePath;
    std::string PortName; // "COMn"
};
using SerialMap = std::vector<SerialMapEntry>;

// The device path the map gives for a port name (compared without regard to case); "" when none.
std::string SerialPathOf(const SerialMap& map, const std::string& portName);

// Serial devices present under devRoot: serial/by-id links first (they keep their name across re-plugging),
// then ttyUSB*, ttyACM* and rfcomm* devices that no by-id link points at.
std::vector<std::string> FindSerialDevices(const std::string& devRoot = "/dev");

// Entries for the devices the map does not name yet, each with the lowest port number that no entry uses.
SerialMap NewSerialEntries(const SerialMap& map, const std::vector<std::string>& devices);
