// Members that the reader passes over. Only the file that the installation was about to write, and has kept
// aside, is deleted to be written again; any other member that is not written fails the installation, which
// then leaves nothing of itself and deletes nothing anywhere else, also not in the folder Setup was started
// from.
#include "setup/FixtureInstallation.h"

#include "ziparchive/support/TestZip.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace setuptest;

// The current folder for the object's lifetime.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& Folder) : FPrevious(fs::current_path()) {
        fs::current_path(Folder);
    }
    ~CurrentFolder() { fs::current_path(FPrevious); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path FPrevious;
};

ziptest::TTestMember Member(const std::string& Name, const std::string& Data) {
    return {.Name = Name, .Data = Data, .Method = 8};
}

class Skip : public FixtureInstallation {
protected:
    // The Setup carries Members as its archive: appended to the Setup file, its only part.
    void UseArchive(const std::vector<ziptest::TTestMember>& Members) {
        const std::string Zip = ziptest::BuildZip(Members);
        const auto Offset = fs::file_size(Made.File);
        std::ofstream(Made.File, std::ios::app | std::ios::binary) << Zip;
        Pers->Setup.ZipPack.Clear();
        ASSERT_TRUE(Pers->AddSetupZipPack(uint32_t(Offset), uint32_t(Zip.size())));
    }
};

TEST_F(Skip, MemberThatIsNotWrittenFailsTheInstallationAndNothingOutsideIsDeleted) {
    ziptest::TTestMember Encrypted = Member("victim2.txt", "installed");
    Encrypted.Encrypted = true;
    Encrypted.Password = "not Setup's";
    const std::pair<const char*, ziptest::TTestMember> Cases[] = {
        {"a password that Setup does not have", Encrypted},
        {"a name that leads out of the folder", Member("../victim.txt", "installed")},
    };
    // The folder Setup was started from, with files under the names the skipped members are reported by.
    const std::string Start = Folder.Path("start/here/");
    const std::vector<std::string> Victims = {Start + "victim2.txt", Start + "..\\victim.txt",
                                              Folder.Path("start/victim.txt")};
    for (const auto& [Name, Skipped] : Cases) {
        SCOPED_TRACE(Name);
        fs::remove_all(Folder.Path("made"));
        Prepare(TSetupFixture{}, "made");
        UseArchive({Member("Kestrovane", "#!/bin/sh\n"), Skipped, Member("zz/after.txt", "after")});
        for (const std::string& Victim : Victims)
            WriteFile(Victim, "the user's own");
        const TTree Before = Snapshot(Home());
        const CurrentFolder InStart(Start);
        kvtest::MessageBoxRecorder Boxes;
        EXPECT_FALSE(Engine->Install(Target));
        for (const std::string& Victim : Victims)
            EXPECT_EQ(ReadFile(Victim), "the user's own") << Victim;
        EXPECT_FALSE(fs::exists(Installed()));
        EXPECT_EQ(Snapshot(Home()), Before);
        ASSERT_EQ(Boxes.Boxes.size(), 1u);
        EXPECT_EQ(Boxes.Boxes[0].Text, CompleteFailedMessage);
    }
}

} // namespace
