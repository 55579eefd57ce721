#include "platform/SerialPorts.h"

#include "platform/TermiosSerial.h"

#include <cerrno>
#include <chrono>
#include <mutex>

namespace {

std::mutex MapMutex;
SerialMap Map;

std::uint64_t MonotonicNanos() {
    return std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

} // namespace

SerialMap ReadSerialMap() {
    std::lock_guard lock(MapMutex);
    return Map;
}

void SetSerialMapEntry(const std::string& devicePath, const std::string& portName) {
    std::lock_guard lock(MapMutex);
    for (auto& entry : Map) {
        if (entry.DevicePath == devicePath) {
            entry.PortName = portName;
            return;
        }
    }
    Map.push_back({devicePath, portName});
}

std::unique_ptr<SerialDevice> OpenSerialPort(const std::string& portName, int& error) {
    std::string path;
    {
        std::lock_guard lock(MapMutex);
        const auto added = NewSerialEntries(Map, FindSerialDevices());
        Map.insert(Map.end(), added.begin(), added.end());
        path = SerialPathOf(Map, portName);
    }
    if (path.empty()) {
        error = ENOENT;
        return nullptr;
    }
    return OpenSerialDevice(path, error);
}

std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& devicePath, int& error) {
    auto backend = OpenTermiosSerial(devicePath, error);
    if (!backend)
        return nullptr;
    return std::make_unique<SerialDevice>(std::move(backend), MonotonicNanos);
}
