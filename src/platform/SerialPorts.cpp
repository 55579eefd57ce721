#include "platform/SerialPorts.h"

#include "platform/Registry.h"
#include "platform/SerialOpenFailure.h"
#include "platform/TermiosSerial.h"

#include <cerrno>
#include <mutex>

namespace {

const char* const SerialMapKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

// Numbering new devices reads and rewrites the map; one opening at a time in this process does it.
std::mutex MapMutex;

// Raises ERegistryException when the store cannot be read.
SerialMap ReadMapOrRaise() {
    SerialMap map;
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!registry.OpenKeyReadOnly(SerialMapKey))
        return map;
    TStringList names;
    registry.GetValueNames(&names);
    for (int i = 0; i < names.Count(); ++i)
        map.push_back({names.Get(i), registry.ReadString(names.Get(i))});
    return map;
}

SerialMap ReadMap() {
    try {
        return ReadMapOrRaise();
    } catch (const ERegistryException&) {
        return {}; // a store that cannot be read names no port
    }
}

void WriteEntries(const SerialMap& entries) {
    if (entries.empty())
        return;
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.OpenKey(SerialMapKey, true);
    for (const auto& entry : entries)
        registry.WriteString(entry.DevicePath, entry.PortName);
}

// Under MapMutex.
SerialMap NumberDevices(SerialMap map) {
    const auto added = NewSerialEntries(map, FindSerialDevices());
    try {
        WriteEntries(added);
    } catch (const ERegistryException&) {
        // The numbers hold for this look; they are offered again next time.
    }
    map.insert(map.end(), added.begin(), added.end());
    return map;
}

} // namespace

SerialMap ReadSerialMap() {
    std::lock_guard lock(MapMutex);
    return ReadMap();
}

void SetSerialMapEntry(const std::string& devicePath, const std::string& portName) {
    std::lock_guard lock(MapMutex);
    // The name now means this device alone.
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.OpenKey(SerialMapKey, true);
    for (const auto& entry : ReadMap())
        if (entry.DevicePath != devicePath && SerialPathOf({entry}, portName) == entry.DevicePath)
            registry.DeleteValue(entry.DevicePath);
    registry.WriteString(devicePath, portName);
}

SerialMap NumberSerialDevices() {
    std::lock_guard lock(MapMutex);
    return NumberDevices(ReadMapOrRaise());
}

std::unique_ptr<SerialDevice> OpenSerialPort(const std::string& portName, int& error) {
    std::string path;
    {
        std::lock_guard lock(MapMutex);
        path = SerialPathOf(NumberDevices(ReadMap()), portName);
    }
    if (path.empty()) {
        error = ENOENT;
        ReportSerialOpenFailure(portName, path, error);
        return nullptr;
    }
    auto device = OpenSerialDevice(path, error);
    if (!device)
        ReportSerialOpenFailure(portName, path, error);
    return device;
}

std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& devicePath, int& error) {
    auto backend = OpenTermiosSerial(devicePath, error);
    if (!backend)
        return nullptr;
    return std::make_unique<SerialDevice>(std::move(backend), platform::Clock());
}
