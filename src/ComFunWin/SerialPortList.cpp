/*
 * Turns the map of numbered serial devices into a sorted list of port names, reporting a registry
 * failure as a port error.
 */
#include "ComFunWin/SerialPortList.h"

#include "ComFunWin/SerialPort.h"
#include "platform/RegistryErrors.h"
#include "platform/SerialPorts.h"
#include "rtl/Strings.h"

#include <cerrno>

void EnumSerialPorts(TStrings* Strings) {
    SerialMap map;
    try {
        map = NumberSerialDevices();
    } catch (const ERegistryException& e) {
        throw ESerialPort(23, EIO, e.Message);
    }
    TStringList names;
    for (const auto& entry : map)
        names.Add(entry.PortName);
    names.Sort();
    Strings->Assign(names);
}
