// A private settings file for each test case, named through KESTROVANE_REGISTRY as the programs find it.
#pragma once

#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace kvtest {

class SettingsStoreFixture : public ::testing::Test {
protected:
    // In the constructor, so that members of derived fixtures already find the private file.
    SettingsStoreFixture() {
        if (const char* previous = std::getenv("KESTROVANE_REGISTRY"))
            FPrevious = previous;
        ::setenv("KESTROVANE_REGISTRY", StorePath.c_str(), 1);
    }
    ~SettingsStoreFixture() override {
        if (FPrevious)
            ::setenv("KESTROVANE_REGISTRY", FPrevious->c_str(), 1);
        else
            ::unsetenv("KESTROVANE_REGISTRY");
    }

    std::string ReadStoreFile() const {
        std::ifstream file(StorePath, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    void WriteStoreFile(const std::string& text) const { std::ofstream(StorePath, std::ios::binary) << text; }

    TempDir Folder;
    const std::string StorePath = Folder.Path("registry.reg");

private:
    std::optional<std::string> FPrevious;
};

} // namespace kvtest
