// A private folder for one job's temporary files: unique, readable by its owner only, and removed with all
// it holds when its owner goes.
#pragma once

#include <string>

namespace platform {

// $TMPDIR when set, else /tmp; without a closing "/".
std::string TemporaryFolder();

class WorkFolder {
public:
    // Creates <temporary folder>/<prefix>XXXXXX. Throws EInOutError when it cannot.
    explicit WorkFolder(const std::string& prefix = "kestrovane-");
    ~WorkFolder();
    WorkFolder(WorkFolder&& other) noexcept;
    WorkFolder& operator=(WorkFolder&& other) noexcept;
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // The folder, ending with "/".
    std::string Path() const { return FPath + "/"; }

private:
    void Remove() noexcept;

    std::string FPath; // "" once moved from
};

} // namespace platform
