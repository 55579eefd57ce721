// Opening a serial port by its port name: the serial map of the settings store says which device answers to
// "COMn"; serial adapters that appear get the lowest free number once and keep it.
#pragma once

#include "platform/SerialDevice.h"
#include "platform/SerialPortMap.h"

#include <memory>
#include <string>

// The device for portName, open and ready; null with error set to the errno value when the name is not in
// the map (ENOENT), the device is missing, is no terminal or is held by another program (EBUSY). A failure
// is also told on the standard error stream, with the device the name stands for and the cause.
std::unique_ptr<SerialDevice> OpenSerialPort(const std::string& portName, int& error);

// The device at a path, open and ready, on the monotonic clock; errors as above.
std::unique_ptr<SerialDevice> OpenSerialDevice(const std::string& devicePath, int& error);

// The map as it stands in the settings store (HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM: value name
// the device path, data the port name), and a way to name a device by hand (tests and simulated devices); the
// latter raises ERegistryException when the store refuses.
SerialMap ReadSerialMap();
// The map after the serial devices present have been numbered (the new entries are written back when the
// store takes them). Raises ERegistryException when the store cannot be read; no map at all is an empty one.
SerialMap NumberSerialDevices();
void SetSerialMapEntry(const std::string& devicePath, const std::string& portName);
