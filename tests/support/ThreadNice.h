// The scheduling priority of this process's threads, as the system sees it.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace kvtest {

// The nice value of each thread of this process, by thread id.
inline std::map<int, int> ThreadNiceValues() {
    std::map<int, int> nice;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // After the name in parentheses: the state is field 3, the nice value field 19.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        for (int number = 3; number <= 19 && fields >> field; ++number)
            if (number == 19)
                nice[std::stoi(task.path().filename())] = std::stoi(field);
    }
    return nice;
}

} // namespace kvtest
