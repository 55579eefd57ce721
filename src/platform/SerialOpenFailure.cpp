#include "platform/SerialOpenFailure.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {

std::string Cause(int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "no such device (is the adapter plugged in?)";
    case EACCES:
    case EPERM:
        return "permission denied: the user must be in the dialout group (sudo adduser $USER dialout, then "
               "log in again)";
    case EBUSY:
        return "busy: another program holds the port";
    case ENOTTY:
        return "not a serial device";
    default:
        return std::generic_category().message(error);
    }
}

} // namespace

std::string SerialOpenFailureText(const std::string& portName, const std::string& devicePath, int error) {
    if (devicePath.empty())
        return "cannot open " + portName +
               ": no device has this port name (HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM in the "
               "settings store names none)";
    return "cannot open " + portName + " (" + devicePath + "): " + Cause(error);
}

void ReportSerialOpenFailure(const std::string& portName, const std::string& devicePath, int error) {
    const std::string line = std::string(program_invocation_short_name) + ": " +
                             SerialOpenFailureText(portName, devicePath, error);
    std::fprintf(stderr, "%s\n", line.c_str());
}
