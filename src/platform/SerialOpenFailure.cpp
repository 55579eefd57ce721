#include "platform/SerialOpenFailure.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace {

std::string UserName(uid_t uid) {
    const passwd* entry = ::getpwuid(uid);
    return entry ? entry->pw_name : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    const group* entry = ::getgrgid(gid);
    return entry ? entry->gr_name : std::to_string(gid);
}

bool InGroup(gid_t gid) {
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(
        static_cast<std::size_t>(std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    return ::getegid() == gid || std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// "crw-rw----", as a listing shows it.
std::string ModeText(mode_t mode) {
    std::string text = S_ISCHR(mode) ? "c" : S_ISBLK(mode) ? "b" : S_ISDIR(mode) ? "d" : "-";
    const char letters[] = "rwx";
    for (int bit = 8; bit >= 0; --bit)
        text += (mode & (1u << bit)) ? letters[(8 - bit) % 3] : '-';
    return text;
}

// Joining the device's group helps only where the group may read and write it and the user is not in it
// yet; otherwise the technician needs to see who may use the device.
std::string PermissionCause(const std::string& devicePath) {
    struct stat status {};
    if (::stat(devicePath.c_str(), &status) != 0)
        return "permission denied";
    const std::string group = GroupName(status.st_gid);
    const bool groupMayUse = (status.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if (groupMayUse && !InGroup(status.st_gid))
        return "permission denied: the user must be in the " + group + " group (sudo adduser $USER " + group +
               ", then log in again)";
    return "permission denied: the device belongs to " + UserName(status.st_uid) + ", group " + group +
           ", mode " + ModeText(status.st_mode);
}

std::string Cause(int error, const std::string& devicePath) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "no such device (is the adapter plugged in?)";
    case EACCES:
    case EPERM:
        return PermissionCause(devicePath);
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
    return "cannot open " + portName + " (" + devicePath + "): " + Cause(error, devicePath);
}

void ReportSerialOpenFailure(const std::string& portName, const std::string& devicePath, int error) {
    const std::string line = std::string(program_invocation_short_name) + ": " +
                             SerialOpenFailureText(portName, devicePath, error);
    std::fprintf(stderr, "%s\n", line.c_str());
}
