// An installation of a fixture Setup through the engine, in a private home and settings store, and the
// installed tree as it is on disk.
#pragma once

#include "platform/SettingsStoreFixture.h"
#include "rtl/FileUtils.h"
#include "setup/InstallEngine.h"
#include "setup/InstallFolder.h"
#include "setup/SetupFile.h"
#include "setup/SetupFixture.h"
#include "setup/SetupTestSupport.h"
#include "support/GuiHarness.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/MessagePump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <sys/stat.h>

namespace setuptest {

// A file or folder with its permission bits, and a file's bytes.
struct TTreeEntry {
    bool Folder = false;
    unsigned Mode = 0;
    std::string Content;
    bool operator==(const TTreeEntry&) const = default;
};
using TTree = std::map<std::string, TTreeEntry>;

// Everything below Root, by path relative to it; empty when Root does not exist.
inline TTree Snapshot(const std::string& Root) {
    namespace fs = std::filesystem;
    TTree Tree;
    if (!fs::exists(Root))
        return Tree;
    for (const auto& Entry : fs::recursive_directory_iterator(Root)) {
        struct stat Status {};
        ::lstat(Entry.path().c_str(), &Status);
        TTreeEntry& Item = Tree[fs::relative(Entry.path(), Root).string()];
        Item.Folder = Entry.is_directory();
        Item.Mode = Status.st_mode & 07777;
        if (!Item.Folder)
            Item.Content = ReadFile(Entry.path().string());
    }
    return Tree;
}

class FixtureInstallation : public kvtest::SettingsStoreFixture {
protected:
    FixtureInstallation() { kvtest::EnsureApplication(); }
    ~FixtureInstallation() override { SetMessagePump(nullptr); }

    // Makes the Setup in its own folder, reads it, selects the brand (and the country and language when
    // given) and sets up the engine on it.
    void Prepare(const TSetupFixture& Shape, const std::string& Name, const char* Brand = "Tavrosyn",
                 const char* Country = "IT", const char* Language = "IT") {
        Made = MakeSetupFixture(Shape, Folder.Path(Name));
        ASSERT_FALSE(Made.File.empty());
        Read(Brand, Country, Language);
    }
    // Reads the Setup file again (after a test changed it) and makes a new engine on it.
    void Read(const char* Brand = "Tavrosyn", const char* Country = "IT", const char* Language = "IT") {
        Engine.reset();
        Pers = std::make_unique<TPersonalizzazione>();
        ASSERT_TRUE(ReadSetupFile(*Pers, FromSystemFileName(Made.File)));
        if (Pers->Tipo != 1)
            return;
        ASSERT_TRUE(Pers->SetMarchio(Brand));
        if (Country) {
            ASSERT_TRUE(Pers->SetPaese(Country));
        }
        if (Language) {
            ASSERT_TRUE(Pers->SetLingua(Language));
        }
        Target = ProposedInstallFolder(*Pers);
        Engine = std::make_unique<TInstallEngine>(*Pers);
    }
    std::string Installed(const std::string& Name = "") const { return SystemFileName(Target) + Name; }
    std::string Home(const std::string& Name = "") const { return Folder.Path("home/" + Name); }

    kvtest::PrivateHome PrivateHome{Folder.Root()};
    TMadeSetup Made;
    std::unique_ptr<TPersonalizzazione> Pers;
    std::unique_ptr<TInstallEngine> Engine;
    AnsiString Target;
};

} // namespace setuptest
