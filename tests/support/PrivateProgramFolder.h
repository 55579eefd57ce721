// A program folder of the test's own: while alive, whatever the program looks for beside itself (kernels,
// full.per, INI files) is looked for in a private temporary folder, which no other test process sees.
#pragma once

#include "platform/ProgramFolder.h"
#include "support/TempDir.h"

#include <filesystem>
#include <string>

namespace kvtest {

class PrivateProgramFolder {
public:
    PrivateProgramFolder() { platform::SetProgramFolderForTests(FFolder.Root()); }
    ~PrivateProgramFolder() { platform::SetProgramFolderForTests(""); }
    PrivateProgramFolder(const PrivateProgramFolder&) = delete;
    PrivateProgramFolder& operator=(const PrivateProgramFolder&) = delete;

    std::string Path(const std::string& Name) const { return FFolder.Path(Name); }
    // Puts a link to the built program folder's file Name here, for files the test only reads.
    void LinkBuilt(const std::string& Name) const {
        std::filesystem::create_symlink(std::string(KV_BINARY_DIR) + "/bin/" + Name, Path(Name));
    }

private:
    TempDir FFolder;
};

} // namespace kvtest
