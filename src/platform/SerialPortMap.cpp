/*
 * Finds the serial devices in the file system and pairs them with COM numbers. FindSerialDevices
 * gives the paths in a repeatable order, NewSerialEntries numbers those the map lacks, and
 * SerialPathOf looks up a port name. The map passed in is left unchanged, so the caller has to
 * append the new entries and store them.
 */
#include "platform/SerialPortMap.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The n of "COMn", or 0 when the name has another form.
int PortNumber(const std::string& name) {
    if (name.size() < 4 || !SameText(name.substr(0, 3), "COM"))
        return 0;
    int number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        // The limit is tested before the next digit goes in, so number never exceeds 1000009 and
        // cannot overflow an int.
        if (!std::isdigit(static_cast<unsigned char>(name[i])) || number > 100000)
            return 0;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

} // namespace

std::string SerialPathOf(const SerialMap& map, const std::string& portName) {
    for (const auto& entry : map)
        if (SameText(entry.PortName, portName))
            return entry.DevicePath;
    return "";
}

std::vector<std::string> FindSerialDevices(const std::string& devRoot) {
    std::vector<std::string> byId;
    std::set<fs::path> covered;
    std::error_code ec;
    // Passing ec makes a missing by-id folder an empty loop instead of an exception.
    for (const auto& link : fs::directory_iterator(devRoot + "/serial/by-id", ec)) {
        byId.push_back(link.path().string());
        // The link's target is kept, so that the second loop recognises the same device under its
        // plain name.
        covered.insert(fs::canonical(link.path(), ec));
    }
    std::vector<std::string> plain;
    for (const auto& entry : fs::directory_iterator(devRoot, ec)) {
        const auto name = entry.path().filename().string();
        const bool serial =
            name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0 || name.rfind("rfcomm", 0) == 0;
        if (serial && !covered.count(fs::canonical(entry.path(), ec)))
            plain.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting makes the numbers given to several new devices
    // repeatable.
    std::sort(byId.begin(), byId.end());
    std::sort(plain.begin(), plain.end());
    byId.insert(byId.end(), plain.begin(), plain.end());
    return byId;
}

SerialMap NewSerialEntries(const SerialMap& map, const std::vector<std::string>& devices) {
    std::set<int> used;
    std::set<std::string> named;
    for (const auto& entry : map) {
        // A name of another form adds 0, which blocks nothing because numbering starts at 1.
        used.insert(PortNumber(entry.PortName));
        named.insert(entry.DevicePath);
    }
    SerialMap added;
    int next = 1;
    for (const auto& device : devices) {
        if (named.count(device))
            continue;
        // With COM1 and COM3 in use, two new devices get COM2 and COM4.
        while (used.count(next))
            ++next;
        used.insert(next);
        added.push_back({device, "COM" + std::to_string(next)});
    }
    return added;
}
