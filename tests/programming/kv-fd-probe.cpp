// Stands in for a program that Kestrovane or Setup starts (the desktop's opener, a helper tool, an
// installer): writes the descriptors it was started with, one "number target" line each, into a file named
// after the name it was started under, in the folder $KV_FD_PROBE_DIR. The file appears whole (written beside
// and renamed).
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

int main(int, char** argv) {
    const char* folder = std::getenv("KV_FD_PROBE_DIR");
    if (!folder)
        return 2;
    std::string list;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir)
        return 2;
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own)
            continue;
        char target[4096] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (::readlink(link.c_str(), target, sizeof target - 1) < 0)
            target[0] = '?';
        list += std::string(entry->d_name) + " " + target + "\n";
    }
    ::closedir(dir);
    std::string name = argv[0];
    name = name.substr(name.rfind('/') + 1);
    const std::string path = std::string(folder) + "/" + name;
    std::FILE* out = std::fopen((path + ".part").c_str(), "we");
    if (!out || std::fputs(list.c_str(), out) < 0 || std::fclose(out) != 0)
        return 2;
    return std::rename((path + ".part").c_str(), path.c_str()) == 0 ? 0 : 2;
}
