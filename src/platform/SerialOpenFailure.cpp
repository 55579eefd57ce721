#include "platform/SerialOpenFailure.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <deque>
#include <sstream>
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

std::string OwnerText(const struct stat& status) {
    return "belongs to " + UserName(status.st_uid) + ", group " + GroupName(status.st_gid) + ", mode " +
           ModeText(status.st_mode);
}

// The first folder on the way to path that this user may not enter, following symbolic links as an open
// does; "" when the way is open. A link's target is walked in its turn, so that the folder named is the one
// that refuses, not the folder of the link.
std::string FolderNotEntered(const std::string& path) {
    std::deque<std::string> pending;
    const auto queue = [&pending](const std::string& text) {
        std::vector<std::string> parts;
        std::string part;
        std::istringstream stream(text);
        while (std::getline(stream, part, '/'))
            if (!part.empty() && part != ".")
                parts.push_back(part);
        pending.insert(pending.begin(), parts.begin(), parts.end());
    };
    std::string reached = path.starts_with('/') ? "" : "."; // "" stands for the root folder
    queue(path);
    for (int links = 0; !pending.empty();) {
        const std::string part = pending.front();
        pending.pop_front();
        if (part == "..") {
            reached.resize(std::min(reached.rfind('/'), reached.size()));
            continue;
        }
        const std::string next = reached + "/" + part;
        struct stat status {};
        if (::lstat(next.c_str(), &status) != 0)
            return errno == EACCES ? (reached.empty() ? "/" : reached) : "";
        if (S_ISLNK(status.st_mode) && ++links <= 40) {
            std::string target(PATH_MAX, '\0');
            const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
            if (length < 0)
                return "";
            target.resize(static_cast<std::size_t>(length));
            if (target.starts_with('/'))
                reached = "";
            queue(target);
            continue;
        }
        reached = next;
    }
    return "";
}

// Joining the device's group helps only where the group may read and write it, the user is not in it yet
// and does not own the device (the owner's bits alone decide for the owner); otherwise the technician needs
// to see who may use the device.
std::string PermissionCause(const std::string& devicePath) {
    struct stat status {};
    if (::stat(devicePath.c_str(), &status) != 0) {
        const std::string folder = errno == EACCES ? FolderNotEntered(devicePath) : "";
        struct stat folderStatus {};
        if (folder.empty() || ::stat(folder.c_str(), &folderStatus) != 0)
            return "permission denied";
        return "permission denied: the folder " + folder + " cannot be entered; it " +
               OwnerText(folderStatus);
    }
    const std::string group = GroupName(status.st_gid);
    const bool groupMayUse = (status.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if (groupMayUse && ::geteuid() != status.st_uid && !InGroup(status.st_gid))
        return "permission denied: the user must be in the " + group + " group (sudo adduser $USER " + group +
               ", then log in again)";
    return "permission denied: the device " + OwnerText(status);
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
