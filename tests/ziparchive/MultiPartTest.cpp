// Archives in several parts: numbered files, one file rewritten for every part, and removable disks.
#include "ziparchive/support/Oracle.h"
#include "ziparchive/support/TestZip.h"

#include "framework/Dialogs.h"
#include "support/TempDir.h"
#include "ziparchive/UnZip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <random>
#include <unistd.h>

using namespace ziptest;
namespace fs = std::filesystem;

namespace {

std::string Random(size_t Size, unsigned Seed) {
    std::mt19937 rng(Seed);
    std::string s(Size, '\0');
    for (char& c : s)
        c = char(rng());
    return s;
}

// A split archive made by zip: parts split.z01 ... and split.zip, the last.
struct TSplitArchive {
    kvtest::TempDir Dir;
    std::vector<std::string> Parts;
    std::map<std::string, std::string> Files;

    TSplitArchive() {
        fs::create_directories(Dir.Path("src/sub"));
        Files = {{"one.bin", Random(90000, 1)}, {"sub/two.bin", Random(70000, 2)}, {"three.txt", "three"}};
        for (const auto& [name, data] : Files)
            WriteFile(Dir.Path("src/" + name), data);
        RunCommand("cd " + Quote(Dir.Path("src")) + " && zip -q -r -s 64k ../split.zip .");
        for (int n = 1; fs::exists(Dir.Path("split.z" + std::string(n < 10 ? "0" : "") + std::to_string(n)));
             ++n)
            Parts.push_back(Dir.Path("split.z" + std::string(n < 10 ? "0" : "") + std::to_string(n)));
        Parts.push_back(Dir.Path("split.zip"));
    }
};

} // namespace

TEST(MultiPart, OneFileRewrittenForEveryPartAsTheInstallerDoes) {
    TSplitArchive split;
    ASSERT_GE(split.Parts.size(), 3u);
    const std::string work = split.Dir.Path("work.tmp");
    fs::copy_file(split.Parts.back(), work);
    TUnZip zip;
    std::vector<int> asked;
    zip.OnGetNextDisk = [&](TObject*, int NextDisk, AnsiString& FName) {
        asked.push_back(NextDisk);
        fs::copy_file(split.Parts[static_cast<size_t>(NextDisk - 1)], work,
                      fs::copy_options::overwrite_existing);
        FName = work;
    };
    zip.SetZipName(work);
    zip.SetKeepZipOpen(true);
    zip.ReadZip();
    EXPECT_EQ(zip.NumDisks(), static_cast<int>(split.Parts.size()));
    EXPECT_EQ(zip.GetMultiMode(), mmBlocks);
    zip.SetDestDir(split.Dir.Path("out"));
    zip.SetRecreateDirs(true);
    zip.SetOverwriteMode(Always);
    zip.SetDoAll(true);
    const int count = zip.UnZip();
    EXPECT_EQ(count, zip.GetCount());
    for (const auto& [name, data] : split.Files)
        EXPECT_TRUE(ReadFile(split.Dir.Path("out/" + name)) == data) << name;
    // Members are taken in physical order, so every part is asked for once, in order.
    std::vector<int> expected;
    for (int n = 1; n <= static_cast<int>(split.Parts.size()); ++n)
        expected.push_back(n);
    EXPECT_EQ(asked, expected);
}

TEST(MultiPart, DefaultNamingNumbersTheExtension) {
    TSplitArchive split;
    // The default handler asks for x.001, x.002, ...; the last part is also found under its number.
    for (size_t i = 0; i < split.Parts.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "parts.%03zu", i + 1);
        fs::copy_file(split.Parts[i], split.Dir.Path(name));
    }
    fs::copy_file(split.Parts.back(), split.Dir.Path("parts.zip"));
    TUnZip zip;
    zip.SetZipName(split.Dir.Path("parts.zip"));
    zip.SetDestDir(split.Dir.Path("out"));
    zip.SetRecreateDirs(true);
    zip.SetDoAll(true);
    EXPECT_EQ(zip.UnZip(), 4);
    EXPECT_TRUE(ReadFile(split.Dir.Path("out/sub/two.bin")) == split.Files["sub/two.bin"]);

    // A part that stays missing ends the run instead of asking forever.
    fs::remove(split.Dir.Path("parts.001"));
    TUnZip missing;
    missing.SetZipName(split.Dir.Path("parts.zip"));
    missing.SetDestDir(split.Dir.Path("out2"));
    missing.SetDoAll(true);
    EXPECT_THROW(missing.UnZip(), EFatalUnzipError);
}

namespace {

// Three parts made by hand from a two-member archive: x.p1 with the members, x.p2 with the first central
// header, x.zip with the second one and the end record, which says the directory starts in part 2.
// SecondIsDuplicate points the second header at the first member's local header.
void WriteThreeParts(const kvtest::TempDir& Dir, const std::vector<TTestMember>& Members,
                     bool SecondIsDuplicate = false) {
    const std::string whole = BuildZip(Members);
    const size_t central = whole.find("PK\x01\x02");
    const size_t second = whole.find("PK\x01\x02", central + 4);
    std::string last = whole.substr(second);
    const size_t end = last.size() - 22;
    last[end + 4] = 2; // this disk
    last[end + 6] = 1; // the directory starts in part 2, at its offset 0
    for (int i = 0; i < 4; ++i)
        last[end + 16 + i] = 0;
    if (SecondIsDuplicate)
        for (int i = 0; i < 4; ++i)
            last[42 + i] = 0;
    WriteFile(Dir.Path("x.p1"), whole.substr(0, central));
    WriteFile(Dir.Path("x.p2"), whole.substr(central, second - central));
    WriteFile(Dir.Path("x.zip"), last);
}

} // namespace

TEST(MultiPart, DirectoryStartingInAnEarlierPartIsFetched) {
    kvtest::TempDir dir;
    WriteThreeParts(dir, {{.Name = "a.txt", .Data = "alpha", .Method = 8},
                          {.Name = "b.txt", .Data = Random(5000, 3), .Method = 0}});
    TUnZip zip;
    std::vector<int> asked;
    zip.OnGetNextDisk = [&](TObject*, int NextDisk, AnsiString& FName) {
        asked.push_back(NextDisk);
        FName = NextDisk == 3 ? dir.Path("x.zip") : dir.Path("x.p" + std::to_string(NextDisk));
    };
    zip.SetZipName(dir.Path("x.zip"));
    zip.ReadZip();
    ASSERT_EQ(zip.GetCount(), 2);
    EXPECT_EQ(asked, (std::vector<int>{2, 3})) << "the directory's part, then the rest of it";
    zip.SetDestDir(dir.Path("out"));
    zip.SetDoAll(true);
    EXPECT_EQ(zip.UnZip(), 2);
    EXPECT_EQ(ReadFile(dir.Path("out/a.txt")), "alpha");
}

TEST(MultiPart, DuplicateMemberAfterAPartSwitchInTheDirectoryIsABadArchive) {
    // The part that held the start of the directory is closed by the switch: the duplicate must not send
    // the recovery scan back to it.
    kvtest::TempDir dir;
    WriteThreeParts(dir, {{.Name = "a.txt", .Data = "alpha"}, {.Name = "b.txt", .Data = "beta"}}, true);
    TUnZip zip;
    zip.OnGetNextDisk = [&](TObject*, int NextDisk, AnsiString& FName) {
        FName = NextDisk == 3 ? dir.Path("x.zip") : dir.Path("x.p" + std::to_string(NextDisk));
    };
    zip.SetZipName(dir.Path("x.zip"));
    EXPECT_THROW(zip.ReadZip(), EBadZipFile);
    EXPECT_EQ(zip.GetCount(), 0);
}

namespace {

// Removable disks in drive A: — a folder named "A:" in the current folder stands for the drive, its label
// for the disk inserted.
struct TFloppy : TZipVolumes {
    std::string Label;
    bool IsRemovable(const AnsiString& Root) override { return Root == "A:/"; }
    AnsiString VolumeLabel(const AnsiString& Root) override { return Root == "A:/" ? Label : ""; }
    bool SetVolumeLabel(const AnsiString& Root, const AnsiString& NewLabel) override {
        if (Root != "A:/")
            return false;
        Changes.push_back(NewLabel);
        Label = NewLabel;
        return true;
    }
    std::vector<std::string> Changes;
};

class TCurrentFolder {
public:
    explicit TCurrentFolder(const std::string& Path) : FSaved(fs::current_path()) { fs::current_path(Path); }
    ~TCurrentFolder() { fs::current_path(FSaved); }

private:
    fs::path FSaved;
};

} // namespace

TEST(MultiPart, SpannedDisksAreCheckedByTheirLabels) {
    TSplitArchive split;
    TCurrentFolder here(split.Dir.Root());
    fs::create_directory("A:");
    fs::copy_file(split.Parts.back(), "A:/split.zip");
    TFloppy floppy;
    floppy.Label =
        "KVSET" + std::string(split.Parts.size() < 10 ? "00" : "0") + std::to_string(split.Parts.size());
    int prompts = 0;
    bool wrongDiskOnce = true;
    TUnZip zip;
    zip.SetVolumes(&floppy);
    zip.OnGetNextDisk = [&](TObject*, int NextDisk, AnsiString&) {
        // The user inserts disk NextDisk (once a wrong one first); the name stays the same.
        ++prompts;
        const int inserted = wrongDiskOnce && NextDisk == 2 ? 3 : NextDisk;
        wrongDiskOnce = wrongDiskOnce && NextDisk != 2;
        fs::copy_file(split.Parts[static_cast<size_t>(inserted - 1)], "A:/split.zip",
                      fs::copy_options::overwrite_existing);
        char label[16];
        std::snprintf(label, sizeof label, "KVSET%03d", inserted);
        floppy.Label = inserted == 3 && NextDisk == 2 ? "KVSET 3" : label;
    };
    zip.SetZipName("A:/split.zip");
    zip.SetKeepZipOpen(true);
    zip.ReadZip();
    EXPECT_EQ(zip.GetMultiMode(), mmSpan);
    zip.SetDestDir("out");
    zip.SetRecreateDirs(true);
    zip.SetDoAll(true);
    EXPECT_EQ(zip.UnZip(), 4);
    EXPECT_EQ(prompts, static_cast<int>(split.Parts.size()) + 1) << "the wrong disk was asked for again";
    EXPECT_TRUE(ReadFile("out/one.bin") == split.Files["one.bin"]);
}

TEST(MultiPart, TheDefaultHandlerAsksForEachDiskInABox) {
    TSplitArchive split;
    TCurrentFolder here(split.Dir.Root());
    fs::create_directory("A:");
    TFloppy floppy;
    auto insert = [&](int Disk) {
        fs::copy_file(split.Parts[static_cast<size_t>(Disk - 1)], "A:/split.zip",
                      fs::copy_options::overwrite_existing);
        char label[16];
        std::snprintf(label, sizeof label, "KVSET%03d", Disk);
        floppy.Label = label;
    };
    insert(static_cast<int>(split.Parts.size()));
    std::vector<int> asked;
    int answer = IDOK;
    SetMessageBoxHook([&](const AnsiString& Text, const AnsiString& Caption, int Flags) {
        int disk = 0;
        char rest[64] = {};
        EXPECT_EQ(std::sscanf(Text.c_str(), "Please insert disk %d%63[^\n]", &disk, rest), 2) << Text;
        EXPECT_STREQ(rest, " of the multi-disk set.");
        EXPECT_EQ(Caption, "");
        EXPECT_EQ(Flags, MB_OKCANCEL);
        asked.push_back(disk);
        if (answer == IDOK)
            insert(disk); // the user inserts the disk and presses OK
        return answer;
    });
    TUnZip zip;
    zip.SetVolumes(&floppy);
    zip.SetZipName("A:/split.zip");
    zip.SetDestDir("out");
    zip.SetDoAll(true);
    EXPECT_EQ(zip.UnZip(), 4);
    std::vector<int> every(split.Parts.size());
    std::iota(every.begin(), every.end(), 1);
    EXPECT_EQ(asked, every) << "each disk once, in order, the same file name on each";
    EXPECT_TRUE(ReadFile("out/one.bin") == split.Files["one.bin"]);

    // Cancel in the box ends the run.
    answer = IDCANCEL;
    asked.clear();
    insert(static_cast<int>(split.Parts.size()));
    TUnZip cancelled;
    cancelled.SetVolumes(&floppy);
    cancelled.SetZipName("A:/split.zip");
    cancelled.SetDestDir("out2");
    cancelled.SetDoAll(true);
    try {
        cancelled.UnZip();
        FAIL();
    } catch (const EUserCanceled& e) {
        EXPECT_EQ(e.Message, "User canceled loading new disk.");
    }
    EXPECT_EQ(asked, std::vector<int>{1});
    SetMessageBoxHook(nullptr);
}

TEST(MultiPart, SetVolLabelReplacesTheLabelOfTheDrive) {
    TFloppy floppy;
    floppy.Label = "OLD";
    TUnZip zip;
    EXPECT_FALSE(zip.SetVolLabel("A:\\", "KVSET002")) << "no removable drives without the drive queries";
    zip.SetVolumes(&floppy);
    EXPECT_TRUE(zip.SetVolLabel("A:/", "KVSET002"));
    EXPECT_EQ(floppy.Changes, (std::vector<std::string>{"", "KVSET002"})) << "removed, then set";
    EXPECT_EQ(zip.GetVolumeLabel("A:/"), "KVSET002");
    EXPECT_FALSE(zip.SetVolLabel("B:/", "KVSET002"));
}
