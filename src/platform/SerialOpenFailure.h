// Why a port would not open, for the technician: the message box only says that it did not, so the standard
// error stream names the device behind the port name and the cause in plain words.
#pragma once

#include <string>

// "cannot open COM3 (/dev/ttyUSB0): <cause>"; devicePath is "" when no device answers to portName. error is
// the errno value of the failed open.
std::string SerialOpenFailureText(const std::string& portName, const std::string& devicePath, int error);

// Writes that text as one line to the standard error stream, after the program's name.
void ReportSerialOpenFailure(const std::string& portName, const std::string& devicePath, int error);
