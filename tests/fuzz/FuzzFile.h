// A file of the fuzz process's own, rewritten with each input, for targets whose reader takes a file name.
#pragma once

#include "rtl/Stream.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

inline const std::string& FuzzFilePath() {
    static const std::string Path = [] {
        std::string Template = "/tmp/kv-fuzz-XXXXXX";
        int Fd = mkstemp(Template.data());
        if (Fd >= 0)
            ::close(Fd);
        return Template;
    }();
    return Path;
}

// The file holding exactly the bytes; its path.
inline const std::string& WriteFuzzFile(const void* Data, size_t Size) {
    TFileStream File(FuzzFilePath(), fmCreate);
    File.WriteBuffer(Data, static_cast<int64_t>(Size));
    return FuzzFilePath();
}
