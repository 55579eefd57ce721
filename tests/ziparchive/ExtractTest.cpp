/*
 * Runs whole extractions through TUnZip and compares the files on disk, the returned count and the
 * events with what the archive should give. Members made by File and Noise go into a TZipFixture,
 * whose reader writes below Dest and whose Skips and BadCrc lists record the members that were
 * refused or failed. A test chooses members by DoAll, FilesList, selection or index before the
 * run, and a run uses up FilesList and the selection. Later tests send the output to streams or
 * buffers, feed the old compression methods and passwords, and lie in the headers. Damage to one
 * member should mostly cost that member alone; cancelling and a stored member cut short end the
 * run with an exception.
 */
#include "framework/Dialogs.h"
#include "support/GuiHarness.h"
#include "ziparchive/DecoderIO.h"
#include "ziparchive/support/LegacyEncoders.h"
#include "ziparchive/support/ZipFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace ziptest;
namespace fs = std::filesystem;

namespace {

// The same size and seed always give the same bytes, so tests call it again to get the expected
// content instead of keeping a copy. About one byte in seven is an arbitrary value and the rest
// are letters from a to d, so the data shrinks when packed but still takes several pieces to read.
std::string Noise(size_t Size, unsigned Seed) {
    std::mt19937 rng(Seed);
    std::string s(Size, '\0');
    for (char& c : s)
        c = char(rng() % 7 == 0 ? rng() : 'a' + rng() % 4);
    return s;
}

// Method 8 is deflate; callers pass 0 to store the data as it is.
TTestMember File(const std::string& Name, const std::string& Data, uint16_t Method = 8) {
    return {.Name = Name, .Data = Data, .Method = Method};
}

// Looks only at the owner's write bit. A missing file counts as not writable, so a test that
// expects false must also make sure the file was extracted.
bool IsWritable(const std::string& Path) {
    struct stat st {};
    return ::stat(Path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
}

} // namespace

TEST(Extract, PatternsSelectMembersAcrossFolders) {
    TZipFixture f({File("setup.exe", "root"), File("bin/tool.exe", "deep"), File("bin/tool.exe2", "no"),
                   File("readme.txt", "no")});
    f.Zip.SetRecreateDirs(true);
    // The pattern ignores case and its star reaches across folder separators, so it takes
    // bin/tool.exe too. It must match the whole name, which leaves out tool.exe2.
    f.Zip.FilesList()->Add("*.EXE");
    EXPECT_EQ(f.Zip.UnZip(), 2);
    EXPECT_EQ(f.Tree(), (std::vector<std::string>{"bin/", "bin/tool.exe", "setup.exe"}));
    EXPECT_EQ(f.Zip.FilesList()->Count(), 0) << "a run clears FilesList";
}

TEST(Extract, SelectedMembersAreConsumedByTheRun) {
    TZipFixture f({File("a", "1"), File("b", "2"), File("c", "3"), File("d", "4")});
    f.Zip.ReadZip();
    for (int i : {0, 2, 3})
        f.Zip.SetSelected(i, true);
    EXPECT_EQ(f.Zip.NumSelected(), 3);
    EXPECT_EQ(f.Zip.UnZipSelected(), 3);
    EXPECT_EQ(f.Tree(), (std::vector<std::string>{"a", "c", "d"}));
    // The marks are gone after the run, so a second UnZipSelected would not repeat the same
    // members.
    EXPECT_EQ(f.Zip.NumSelected(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(f.Zip.GetSelected(i));
}

TEST(Extract, FolderEntriesCountWithDoAllAndNeedRecreateDirsOtherwise) {
    const std::vector<TTestMember> members = {File("docs/", ""), File("docs/a.txt", "a"), File("b.txt", "b")};
    {
        TZipFixture f(members);
        f.Zip.SetDoAll(true);
        f.Zip.SetRecreateDirs(true);
        // The count of 3 includes the entry docs/ itself, which has no content.
        EXPECT_EQ(f.Zip.UnZip(), 3);
        EXPECT_EQ(f.Tree(), (std::vector<std::string>{"b.txt", "docs/", "docs/a.txt"}));
    }
    {
        TZipFixture f(members);
        f.Zip.FilesList()->Add("*");
        EXPECT_EQ(f.Zip.UnZip(), 2) << "without RecreateDirs the folder entry is not chosen";
        EXPECT_EQ(f.Tree(), (std::vector<std::string>{"a.txt", "b.txt"}));
    }
}

TEST(Extract, RootDirIsDroppedIgnoringCase) {
    TZipFixture f({File("Data/Sub/x.txt", "x")});
    f.Zip.SetRecreateDirs(true);
    // The stored folder is "Data" and the root is given as "data". Only that leading part goes;
    // Sub is still created.
    f.Zip.SetRootDir("data");
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 1);
    EXPECT_EQ(f.Tree(), (std::vector<std::string>{"Sub/", "Sub/x.txt"}));
}

TEST(Extract, OverwriteRules) {
    struct TCase {
        TUZOverwriteMode Mode;
        // The sign decides the direction: 86400 makes the existing file a day older than the
        // member, -86400 a day newer.
        int64_t ExistingAge; // seconds the existing file is older than the member (negative: newer)
        bool Replaced;
        int Answer = IDNO; // to the question of Prompt without a handler
    } cases[] = {{Always, 0, true},
                 {Never, 0, false},
                 {Prompt, 0, false, IDNO},
                 {Prompt, 0, true, IDYES},
                 {ifNewer, 86400, true},
                 {ifNewer, -86400, false},
                 {ifOlder, -86400, true},
                 {ifOlder, 86400, false},
                 // The archive's dates go by two seconds: a file one second after the member is as old.
                 {ifOlder, -1, false},
                 {ifNewer, -1, false},
                 {ifNewer, 1, true},
                 {ifOlder, 1, false},
                 {ifNewer, 0, false},
                 {ifOlder, -2, true}};
    for (const TCase& c : cases) {
        kvtest::MessageBoxRecorder boxes(c.Answer);
        TZipFixture f({File("a.txt", "new")});
        fs::create_directories(f.Dest);
        WriteFile(f.Out("a.txt"), "old");
        // 0x5A8C6000 is 12 April 2025, 12:00:00, the time the fixture's members carry. An age of
        // -1 puts the file at 12:00:01, which counts as 12:00:00 and so as equal. An age of 1 puts
        // it at 11:59:59, which counts as 11:59:58, so the member is newer.
        const int64_t memberTime = DosDateTimeToUnixTime(0x5A8C6000);
        const struct timespec times[2] = {{static_cast<time_t>(memberTime - c.ExistingAge), 0},
                                          {static_cast<time_t>(memberTime - c.ExistingAge), 0}};
        ::utimensat(AT_FDCWD, f.Out("a.txt").c_str(), times, 0);
        f.Zip.SetOverwriteMode(c.Mode);
        f.Zip.SetDoAll(true);
        EXPECT_EQ(f.Zip.UnZip(), c.Replaced ? 1 : 0) << c.Mode << "/" << c.ExistingAge;
        EXPECT_EQ(ReadFile(f.Out("a.txt")), c.Replaced ? "new" : "old") << c.Mode << "/" << c.ExistingAge;
        // The question belongs to Prompt alone; a box in any other mode would stop a run that was
        // told what to do.
        if (c.Mode == Prompt) {
            ASSERT_EQ(boxes.Boxes.size(), 1u);
            EXPECT_EQ(boxes.Boxes[0].Text, "Replace existing file a.txt?");
            EXPECT_EQ(boxes.Boxes[0].Caption, "File Exists Alert");
            EXPECT_EQ(boxes.Boxes[0].Flags, MB_YESNO);
        } else {
            EXPECT_TRUE(boxes.Boxes.empty()) << c.Mode;
        }
        // Keeping the old file is reported as a skip and lowers the count, whether a rule or the
        // user's answer decided it.
        if (!c.Replaced) {
            ASSERT_EQ(f.Skips.size(), 1u);
            EXPECT_EQ(f.Skips[0].Reason, srNoOverwrite);
            EXPECT_EQ(f.Skips[0].Name, f.Out("a.txt")) << "the full output path";
        }
    }
}

TEST(Extract, PromptHandlerDecidesAndMayRename) {
    TZipFixture f({File("a.txt", "new")});
    fs::create_directories(f.Dest);
    WriteFile(f.Out("a.txt"), "old");
    // The name arrives by reference, and the path set here becomes the output, so the file that
    // caused the question is left alone.
    f.Zip.OnPromptForOverwrite = [&](TObject*, bool& OverWriteIt, int, AnsiString& FName) {
        FName = f.Out("renamed.txt");
        OverWriteIt = true;
    };
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 1);
    EXPECT_EQ(ReadFile(f.Out("a.txt")), "old");
    EXPECT_EQ(ReadFile(f.Out("renamed.txt")), "new");
}

TEST(Extract, ReadOnlyTargetsAndRetry) {
    {
        TZipFixture f({File("a.txt", "new")});
        fs::create_directories(f.Dest);
        WriteFile(f.Out("a.txt"), "old");
        ::chmod(f.Out("a.txt").c_str(), 0444);
        f.Zip.SetOverwriteMode(Always);
        f.Zip.SetDoAll(true);
        // Always does not cover a read-only target. The refusal has to come from a check by the
        // reader, because a rename over the file needs write permission only on its folder.
        EXPECT_EQ(f.Zip.UnZip(), 0);
        ASSERT_EQ(f.Skips.size(), 1u);
        EXPECT_EQ(f.Skips[0].Reason, srCreateError);
        EXPECT_EQ(ReadFile(f.Out("a.txt")), "old");

        f.Zip.SetReplaceReadOnly(true);
        // The same reader runs again, so the only thing that changed for the target is
        // ReplaceReadOnly.
        f.Zip.SetDoAll(true);
        EXPECT_EQ(f.Zip.UnZip(), 1);
        EXPECT_EQ(ReadFile(f.Out("a.txt")), "new");
    }
    {
        // A handler that clears the blockage and answers Retry gets the member written.
        TZipFixture f({File("a.txt", "new")});
        fs::create_directories(f.Dest);
        WriteFile(f.Out("a.txt"), "old");
        ::chmod(f.Out("a.txt").c_str(), 0444);
        f.Zip.SetOverwriteMode(Always);
        f.Zip.SetDoAll(true);
        int asked = 0;
        f.Zip.OnSkippingFile = [&](TObject*, TSkipReason, const AnsiString& Name, int, bool& Retry) {
            ++asked;
            // Removing a read-only file needs write permission only on its folder, so this works
            // without a chmod. With the target gone the second attempt succeeds, and the handler
            // is asked only once.
            fs::remove(Name);
            Retry = true;
        };
        EXPECT_EQ(f.Zip.UnZip(), 1);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(ReadFile(f.Out("a.txt")), "new");
    }
}

TEST(Extract, AFileThatCannotBePutInPlaceIsRetriedOrLeavesTheTotals) {
    // Something takes the target's name while the member decodes: a folder that the final rename cannot
    // replace. The handler removes it and answers Retry, or gives up.
    struct TCase {
        bool Retry;
        int Count;
        // Each member has 100000 bytes and is reported after every 32768. Of 200000, that gives
        // 16, 33, 49 and 50. A retry takes the first member's bytes back, so the same four numbers
        // come again before 66, 83, 99 and 100. Giving up removes the member from the total as
        // well, so the second one counts against 100000: 33, 66, 98, 100.
        std::vector<int> Totals;
    } cases[] = {
        {true, 2, {16, 33, 49, 50, 16, 33, 49, 50, 66, 83, 99, 100}},
        {false, 1, {16, 33, 49, 50, 33, 66, 98, 100}},
    };
    for (const TCase& c : cases) {
        TZipFixture f({File("a.txt", Noise(100000, 7)), File("b.txt", Noise(100000, 8))});
        int current = -1;
        bool blocked = false;
        // The percent event does not say which member it is for, so the start event keeps the
        // index for it.
        f.Zip.OnStartUnZip = [&](TObject*, int Index, AnsiString&, bool&) {
            current = Index;
        };
        f.Zip.OnFilePercentDone = [&](TObject*, int) {
            // The folder must appear after the reader has looked at the target and before the file
            // is put in place, hence in a progress event. The flag keeps the retry from being
            // blocked again.
            if (current == 0 && !blocked) {
                blocked = true;
                fs::create_directories(f.Out("a.txt/inside"));
            }
        };
        std::vector<int> totals;
        f.Zip.OnTotalPercentDone = [&](TObject*, int P) {
            totals.push_back(P);
        };
        int asked = 0;
        f.Zip.OnSkippingFile = [&](TObject*, TSkipReason Reason, const AnsiString& Name, int, bool& Retry) {
            ++asked;
            EXPECT_EQ(Reason, srCreateError);
            // remove_all is needed because the folder is not empty.
            if (c.Retry)
                fs::remove_all(Name);
            Retry = c.Retry;
        };
        f.Zip.SetOverwriteMode(Always);
        f.Zip.SetDoAll(true);
        EXPECT_EQ(f.Zip.UnZip(), c.Count) << c.Retry;
        EXPECT_EQ(asked, 1) << c.Retry;
        EXPECT_EQ(totals, c.Totals) << c.Retry;
        // Without the retry the name still exists, but as the folder, so the test is for a regular
        // file and not for mere existence.
        EXPECT_EQ(fs::is_regular_file(f.Out("a.txt")), c.Retry);
        EXPECT_TRUE(ReadFile(f.Out("b.txt")) == Noise(100000, 8));
    }
}

TEST(Extract, AttributesAndDates) {
    TTestMember readOnly = File("ro.txt", "r");
    // 0x21 is the DOS read-only bit 0x01 with the archive bit 0x20. Only the first one matters for
    // the file's permissions.
    readOnly.ExternalAttributes = 0x21;
    TZipFixture f({readOnly, File("rw.txt", "w")});
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 2);
    EXPECT_FALSE(IsWritable(f.Out("ro.txt")));
    EXPECT_TRUE(IsWritable(f.Out("rw.txt")));
    struct stat st {};
    ::stat(f.Out("rw.txt").c_str(), &st);
    EXPECT_EQ(static_cast<int64_t>(st.st_mtime), DosDateTimeToUnixTime(0x5A8C6000));
}

// A member's file is never open to more than it will be once in place, not even while it is written: a
// private member's content is never readable by others.
TEST(Extract, AMembersFileIsNeverMoreOpenWhileWrittenThanOnceInPlace) {
    // The high byte 3 names Unix as the host, which gives the upper 16 bits of the external
    // attributes a meaning as a file mode; the low byte 20 stands for version 2.0.
    constexpr uint16_t MadeOnUnix = (3 << 8) | 20;
    const struct {
        const char* Name;
        uint16_t MadeBy;
        uint32_t Attributes;
        // The recorded mode is not always the final one. 0400 gains the owner's write bit and
        // becomes 0600, while the DOS read-only bit takes every write bit from 0644 and leaves
        // 0444. Without a recorded mode the usual 0666 under the mask 022 gives 0644.
        mode_t Final;
    } Cases[] = {
        {"private", MadeOnUnix, 0600u << 16, 0600},
        {"group", MadeOnUnix, 0640u << 16, 0640},
        {"owner may only read", MadeOnUnix, 0400u << 16, 0600},
        {"read-only", MadeOnUnix, (0644u << 16) | 0x01, 0444},
        {"program", MadeOnUnix, 0750u << 16, 0750},
        {"no permissions recorded", 20, 0x20, 0644},
    };
    std::vector<TTestMember> members;
    for (const auto& Case : Cases) {
        TTestMember m = File(Case.Name, Noise(100000, 12));
        m.MadeBy = Case.MadeBy;
        m.ExternalAttributes = Case.Attributes;
        members.push_back(m);
    }
    TZipFixture f(members);
    // The mask is fixed so that the expected modes do not depend on the environment, and it is put
    // back before the first assertion that could leave the test early.
    const mode_t SavedMask = ::umask(022);
    std::map<std::string, mode_t> whileWritten; // every permission bit seen on a member's file beside
    // With 100000 bytes each member reports progress several times while its file still has its
    // ".part-" name. The bits are joined over all sightings, so even a short moment of wider
    // access stays recorded. The first character of the name is dropped to make the key start with
    // the member's name.
    f.Zip.OnFilePercentDone = [&](TObject*, int) {
        for (const auto& entry : fs::directory_iterator(f.Dest)) {
            struct stat st {};
            if (entry.path().filename().string().find(".part-") != std::string::npos &&
                ::stat(entry.path().c_str(), &st) == 0)
                whileWritten[entry.path().filename().string().substr(1)] |= st.st_mode & 07777;
        }
    };
    f.Zip.SetDoAll(true);
    const int count = f.Zip.UnZip();
    ::umask(SavedMask);
    EXPECT_EQ(count, int(std::size(Cases)));
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        struct stat st {};
        ASSERT_EQ(::stat(f.Out(Case.Name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, Case.Final);
        const auto seen = std::find_if(whileWritten.begin(), whileWritten.end(), [&](const auto& Entry) {
            return Entry.first.starts_with(std::string(Case.Name) + ".part-");
        });
        ASSERT_NE(seen, whileWritten.end()) << "its file was seen while written";
        // Bits outside the final mode are the failure; missing ones are fine. For "private", a
        // file seen as 0644 would leave 044 after taking away 0600.
        EXPECT_EQ(seen->second & ~Case.Final, 0u) << std::oct << seen->second;
    }
}

// The user's mask applies to a member's recorded permissions as it does to any file the user creates: a
// member recorded writable by everyone is not installed so. The owner keeps its bits, execute included.
TEST(Extract, RecordedPermissionsPassThroughTheUsersMask) {
    constexpr uint16_t MadeOnUnix = (3 << 8) | 20;
    const mode_t Recorded[] = {0777, 0666, 0600, 0755};
    const struct {
        mode_t Mask;
        // The columns follow Recorded. Under 022, 0777 gives 0755 and 0666 gives 0644. Under 0277
        // a plain mask would cut 0777 to 0500, but the owner's bits are exempt, so it becomes
        // 0700.
        mode_t Final[std::size(Recorded)];
    } Cases[] = {
        {022, {0755, 0644, 0600, 0755}},
        {077, {0700, 0600, 0600, 0700}},
        {0277, {0700, 0600, 0600, 0700}},
    };
    std::vector<TTestMember> members;
    for (const mode_t Mode : Recorded) {
        // std::to_string writes the mode in decimal, so 0777 is named m511; the names only need to
        // differ.
        TTestMember m = File("m" + std::to_string(Mode), "x");
        m.MadeBy = MadeOnUnix;
        m.ExternalAttributes = uint32_t(Mode) << 16;
        members.push_back(m);
    }
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "mask " << std::oct << Case.Mask);
        TZipFixture f(members);
        f.Zip.SetDoAll(true);
        // The mask changes after the fixture is built and returns right after the run, so only the
        // extraction works under it.
        const mode_t SavedMask = ::umask(Case.Mask);
        const int count = f.Zip.UnZip();
        ::umask(SavedMask);
        EXPECT_EQ(count, int(std::size(Recorded)));
        for (size_t i = 0; i < std::size(Recorded); ++i) {
            struct stat st {};
            ASSERT_EQ(::stat(f.Out(members[i].Name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, Case.Final[i]) << std::oct << "recorded " << Recorded[i];
        }
    }
}

TEST(Extract, UnsafeNamesAreRefusedAndTheRestGoesOn) {
    TZipFixture f({File("../evil.txt", "x"), File("a/../../evil2.txt", "x"), File("/../abs.txt", "x"),
                   File("C:\\..\\drive.txt", "x"), File("link/inside.txt", "x"), File("good/ok.txt", "ok"),
                   File("good/link/inside.txt", "x")});
    // The second link lies below a folder that an earlier member has already gone into.
    fs::create_directories(f.Out("good"));
    // Both links lead to the fixture's root, so a member written through either of them would show
    // up as inside.txt there, which is checked below.
    fs::create_directory_symlink(f.Dir.Root(), f.Out("link"));
    fs::create_directory_symlink(f.Dir.Root(), f.Out("good/link"));
    f.Zip.SetRecreateDirs(true);
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 1);
    EXPECT_TRUE(fs::exists(f.Out("good/ok.txt")));
    EXPECT_FALSE(fs::exists(f.Dir.Path("evil.txt")));
    EXPECT_FALSE(fs::exists(f.Dir.Path("inside.txt")));
    EXPECT_FALSE(fs::exists(f.Dir.Path("evil2.txt")));
    // A folder that is a link is a reason of its own: nothing was tried there.
    ASSERT_EQ(f.Skips.size(), 6u);
    for (const TSkip& skip : f.Skips)
        EXPECT_EQ(skip.Reason, skip.Name.find("link/") != AnsiString::npos ? srFolderRefused : srCreateError)
            << skip.Name;
    // Without RecreateDirs the stored folders are dropped, so the same names stay inside.
    TZipFixture flat({File("../evil.txt", "x")});
    flat.Zip.SetDoAll(true);
    EXPECT_EQ(flat.Zip.UnZip(), 1);
    EXPECT_TRUE(fs::exists(flat.Out("evil.txt")));
}

TEST(Extract, RootedAndDriveFoldersGoUnderTheDestination) {
    const std::vector<TTestMember> members = {File("/abs/a.txt", "a"), File("C:\\dir\\b.txt", "b"),
                                              File("D:c.txt", "c"), File("\\d.txt", "d")};
    TZipFixture f(members);
    f.Zip.SetRecreateDirs(true);
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 4);
    EXPECT_TRUE(f.Skips.empty());
    EXPECT_EQ(f.Tree(),
              (std::vector<std::string>{"abs/", "abs/a.txt", "c.txt", "d.txt", "dir/", "dir/b.txt"}));

    // Without a destination folder nothing would hold them: they are refused.
    TZipFixture bare(members);
    const fs::path saved = fs::current_path();
    fs::create_directories(bare.Dest);
    // Working inside the fixture's folder makes a file written to a relative path visible in
    // Tree(). The old folder is restored before any check.
    fs::current_path(bare.Dest);
    bare.Zip.SetDestDir("");
    bare.Zip.SetRecreateDirs(true);
    bare.Zip.SetDoAll(true);
    const int count = bare.Zip.UnZip();
    fs::current_path(saved);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(bare.Skips.size(), 4u);
    EXPECT_TRUE(bare.Tree().empty());
}

TEST(Extract, ASymlinkTargetIsNotFollowed) {
    TZipFixture f({File("a.txt", "x")});
    fs::create_directories(f.Dest);
    WriteFile(f.Dir.Path("victim"), "keep");
    fs::create_symlink(f.Dir.Path("victim"), f.Out("a.txt"));
    f.Zip.SetOverwriteMode(Always);
    f.Zip.SetDoAll(true);
    // Always would allow replacing a plain file, but the link is neither written through nor
    // replaced.
    EXPECT_EQ(f.Zip.UnZip(), 0);
    EXPECT_EQ(ReadFile(f.Dir.Path("victim")), "keep");
    EXPECT_TRUE(fs::is_symlink(f.Out("a.txt")));
}

TEST(Extract, NamesFollowTheUtf8Flag) {
    TTestMember utf8 = File("gr\xC3\xBC\xC3\x9F.txt", "u");
    // Bit 0x0800 declares the name to be UTF-8. The second member lacks it, so the host in MadeBy
    // decides how its byte 0xE9 is read.
    utf8.Flag = 0x0800;
    TTestMember unix = File("caf\xE9.txt", "c");
    unix.MadeBy = 3 << 8 | 20; // a host whose names are not in the OEM code page
    TZipFixture f({utf8, unix});
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 2);
    EXPECT_TRUE(fs::exists(f.Out("gr\xC3\xBC\xC3\x9F.txt")));
    EXPECT_TRUE(fs::exists(f.Out("caf\xC3\xA9.txt"))) << "Windows-1252 names become UTF-8 on disk";
}

TEST(Extract, NamesAsLongAsTheFileSystemAllowsAreExtracted) {
    // The limit is on the name's bytes on disk: an accented letter takes two there.
    std::string accented;
    // 127 letters of two bytes make 254, and the "x" added below brings the name to 255 bytes,
    // although it has only 128 characters. A file kept under a longer name while it is written
    // would not fit, so appending ".part-" to such a name cannot work.
    for (int i = 0; i < 127; ++i)
        accented += "\xC3\xA9";
    const std::vector<std::string> names = {std::string(255, 'n'), accented + "x"};
    std::vector<TTestMember> members;
    for (const std::string& name : names) {
        members.push_back(File(name, "member"));
        members.back().Flag = 0x0800;
    }
    TZipFixture f(members);
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 2);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(f.Tree(), sorted);
    EXPECT_TRUE(f.Skips.empty()) << f.Skips.front().Name;
}

TEST(Extract, Utf8NamesOutsideWindows1252AreNotCreated) {
    // Japanese, Chinese, Greek, an emoji and a broken sequence would all be created as "?" names, the
    // Japanese and Chinese ones as the same "??.txt"; the German one converts exactly.
    const std::vector<std::string> names = {"\xE6\x97\xA5\xE6\x9C\xAC.txt",
                                            "\xE4\xB8\xAD\xE5\x9B\xBD.txt",
                                            "\xCE\x95\xCE\xBB/a.txt",
                                            "\xF0\x9F\x98\x80.txt",
                                            "bad\xC3.txt",
                                            "gr\xC3\xBC\xC3\x9F.txt"};
    std::vector<TTestMember> members;
    for (size_t i = 0; i < names.size(); ++i) {
        members.push_back(File(names[i], "member " + std::to_string(i)));
        // Without this flag the bytes would be taken as names in a single-byte code page, and
        // there would be nothing that fails to convert.
        members.back().Flag = 0x0800;
    }
    TZipFixture f(members);
    f.Zip.SetRecreateDirs(true);
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 1);
    EXPECT_EQ(f.Tree(), (std::vector<std::string>{"gr\xC3\xBC\xC3\x9F.txt"}));
    ASSERT_EQ(f.Skips.size(), 5u);
    for (const TSkip& skip : f.Skips)
        EXPECT_EQ(skip.Reason, srCreateError) << skip.Name;
    EXPECT_EQ(f.Skips[0].Name, "??.txt") << "reported and listed in the \"?\" form";
    // Two entries of the list now have the same text, so only the index tells them apart.
    EXPECT_EQ(f.Zip.GetFilename(1), "??.txt");
}

TEST(Extract, FailedMembersLeaveNoFileAndKeepTheOldOne) {
    TTestMember badCrc = File("bad.txt", Noise(100000, 1));
    // The header claims a checksum that the data does not have. The next two members have correct
    // data but a declared size that is too small, 5 for 10 bytes and 40000 for 50000.
    badCrc.Crc = 0x12345678;
    TTestMember tooLong = File("long.txt", "0123456789", 0);
    tooLong.UncompressedSize = 5;
    TTestMember tooLongDeflated = File("long2.txt", Noise(50000, 2));
    tooLongDeflated.UncompressedSize = 40000;
    TZipFixture f({badCrc, tooLong, tooLongDeflated, File("good.txt", "good")});
    fs::create_directories(f.Dest);
    WriteFile(f.Out("bad.txt"), "previous");
    f.Zip.SetOverwriteMode(Always);
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 1);
    // All three failures arrive through the same event, in archive order, and none of them stops
    // the run before good.txt.
    EXPECT_EQ(f.BadCrc, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ReadFile(f.Out("bad.txt")), "previous") << "replaced only after a good CRC";
    EXPECT_EQ(f.Tree(), (std::vector<std::string>{"bad.txt", "good.txt"})) << "nothing left beside";
}

namespace {

// Drops the second half of the data before the directory and moves the directory offset along.
std::string WithMemberDataCut(const std::string& Archive) {
    const size_t central = Archive.find("PK\x01\x02");
    std::string cut = Archive.substr(0, central / 2) + Archive.substr(central);
    const uint32_t offset = static_cast<uint32_t>(central / 2);
    for (int i = 0; i < 4; ++i)
        cut[cut.size() - 6 + i] = char((offset >> (8 * i)) & 0xFF);
    return cut;
}

} // namespace

TEST(Extract, TruncatedData) {
    // A stored member cut short raises; a deflated one fails its check and the run goes on.
    TZipFixture deflated(TRawArchive{WithMemberDataCut(BuildZip({File("d.bin", Noise(200000, 3))}))});
    deflated.Zip.SetDoAll(true);
    EXPECT_EQ(deflated.Zip.UnZip(), 0);
    EXPECT_EQ(deflated.BadCrc.size(), 1u);

    TZipFixture stored(TRawArchive{WithMemberDataCut(BuildZip({File("s.bin", Noise(100000, 4), 0)}))});
    stored.Zip.SetDoAll(true);
    try {
        stored.Zip.UnZip();
        FAIL();
    } catch (const EFatalUnzipError& e) {
        EXPECT_EQ(e.Message, "Premature end of file reached");
    }
    // The exception must not leave a partly written file behind.
    EXPECT_EQ(stored.Tree(), std::vector<std::string>{});
}

TEST(Extract, CancelStopsAtTheNextPieceOfInput) {
    const std::string big = Noise(1 << 20, 5);
    // The same cancelling handler runs in both rounds; only DoProcessMessages decides whether the
    // run reacts to it.
    for (bool processMessages : {true, false}) {
        TZipFixture f({File("big.bin", big), File("after.txt", "x")});
        f.Zip.SetDoAll(true);
        f.Zip.SetDoProcessMessages(processMessages);
        f.Zip.OnFilePercentDone = [&](TObject*, int) {
            f.Zip.CancelTheOperation();
        };
        int completed = -1;
        f.Zip.OnUnZipComplete = [&](TObject*, int Count) {
            completed = Count;
        };
        if (processMessages) {
            try {
                f.Zip.UnZip();
                FAIL();
            } catch (const EUserCanceled& e) {
                EXPECT_EQ(e.Message, "User Aborted Operation");
            }
            // The variable starts at -1, so 0 shows that the completion event was sent even though
            // UnZip raised.
            EXPECT_EQ(completed, 0);
            EXPECT_EQ(f.Tree(), std::vector<std::string>{}) << "no partial file";
        } else {
            EXPECT_EQ(f.Zip.UnZip(), 2) << "the cancel flag is not looked at";
        }
    }
}

TEST(Extract, CancelInTheStartEventWritesNoFileOfThatMember) {
    // An empty member reads nothing, so only the check after the start event can stop it.
    for (const char* Name : {"empty.txt", "full.txt"}) {
        SCOPED_TRACE(Name);
        TZipFixture f({File("empty.txt", "", 0), File("full.txt", Noise(5000, 9))});
        fs::create_directories(f.Dest);
        // The file already there has the name of the member being cancelled, so touching it too
        // early would show in its content.
        WriteFile(f.Out(Name), "kept");
        f.Zip.OnStartUnZip = [&](TObject*, int Index, AnsiString&, bool&) {
            if (f.Zip.GetFilename(Index) == Name)
                f.Zip.CancelTheOperation();
        };
        f.Zip.SetDoAll(true);
        EXPECT_THROW(f.Zip.UnZip(), EUserCanceled);
        EXPECT_EQ(ReadFile(f.Out(Name)), "kept");
        // When full.txt is cancelled, empty.txt has been written before it, so there are two
        // files; when empty.txt is cancelled there is only the old one.
        EXPECT_EQ(f.Tree().size(), 1u + (std::string(Name) == "full.txt"));
    }
}

TEST(Extract, ProgressReportsEveryPieceAndEndsAt100) {
    TZipFixture f({File("a.bin", Noise(100000, 6)), File("empty", "", 0)});
    std::vector<int> file, total;
    f.Zip.OnFilePercentDone = [&](TObject*, int P) {
        file.push_back(P);
    };
    f.Zip.OnTotalPercentDone = [&](TObject*, int P) {
        total.push_back(P);
    };
    int numFiles = 0;
    double totalBytes = 0;
    f.Zip.OnStartUnZipInfo = [&](TObject*, int N, double T, bool&) {
        numFiles = N;
        totalBytes = T;
    };
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 2);
    EXPECT_EQ(numFiles, 2);
    // The total is the uncompressed size of the chosen members, and the empty one adds nothing.
    EXPECT_EQ(totalBytes, 100000);
    // 32768 of 100000 is 32.8 percent and rounds to 33, then 65.5 rounds to 66 and 98.3 to 98; the
    // last 1696 bytes give 100.
    EXPECT_EQ(file, (std::vector<int>{33, 66, 98, 100}))
        << "after 32768 bytes each, nothing for an empty member";
    EXPECT_EQ(total.back(), 100);
}

TEST(Extract, StartHandlerMaySkipOrRename) {
    TZipFixture f({File("a.txt", "a"), File("b.txt", "b")});
    f.Zip.OnStartUnZip = [&](TObject*, int Index, AnsiString& FName, bool& Skip) {
        // A skip set here takes the member out of the count. For the other one the handler changes
        // the full output path, not just the file name.
        if (Index == 0)
            Skip = true;
        else
            FName = f.Out("renamed.txt");
    };
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 1);
    EXPECT_EQ(f.Tree(), (std::vector<std::string>{"renamed.txt"}));
}

TEST(Extract, LegacyMethods) {
    const std::string data = Noise(60000, 7);
    std::vector<TTestMember> members;
    // The plain data stays in the member for its size and checksum, while Packed holds the bytes
    // that the decoder has to turn back into it.
    auto add = [&](const char* name, uint16_t method, const std::string& packed, uint16_t flag = 0) {
        TTestMember m = File(name, data, method);
        m.Packed = packed;
        m.Flag = flag;
        members.push_back(m);
    };
    add("shrunk", 1, Shrink(data, {30000}));
    // The four reduce factors have the method numbers 2 to 5, so the method is the factor plus
    // one.
    for (int factor = 1; factor <= 4; ++factor)
        add(("reduced" + std::to_string(factor)).c_str(), static_cast<uint16_t>(1 + factor),
            Reduce(data, factor));
    // Flag bit 2 goes with the larger window and bit 4 with the separate literal tree. The decoder
    // learns both from the flag, so it has to agree with the arguments of Implode: 6 for both, 0
    // for neither.
    add("imploded", 6, Implode(data, true, true), 6);
    add("imploded-small", 6, Implode(data, false, false), 0);
    TTestMember unknown = File("tokenized", "", 7);
    unknown.Packed = "";
    unknown.Crc = 0x11111111;
    members.push_back(unknown);
    TZipFixture f(members);
    f.Zip.SetDoAll(true);
    kvtest::MessageBoxRecorder boxes;
    // Eight members go in; seven have a decoder, and the unknown one does not stop the run.
    EXPECT_EQ(f.Zip.UnZip(), 7);
    ASSERT_EQ(boxes.Boxes.size(), 1u) << "the member without a decoder is named in a box";
    EXPECT_EQ(boxes.Boxes[0].Text, "Unknown Compression Method");
    EXPECT_EQ(boxes.Boxes[0].Caption, "Zip Error");
    EXPECT_EQ(boxes.Boxes[0].Flags, MB_OK);
    for (const TTestMember& m : members) {
        if (m.Method != 7) {
            EXPECT_EQ(ReadFile(f.Out(m.Name)), data) << m.Name;
        }
    }
    EXPECT_EQ(f.Zip.LastMessage(), "Unknown Compression Method");
    EXPECT_FALSE(fs::exists(f.Out("tokenized")));
    EXPECT_FALSE(f.Zip.CheckArchive());
    EXPECT_EQ(boxes.Boxes.size(), 1u) << "a test run shows no box";
}

TEST(Extract, ABlockADecoderCannotAllocateFailsItsMemberAsInflatesTablesDoAndTheRunGoesOn) {
    // Allocation 0 of every decoder is its output window; the tables follow in the order they are built.
    struct TCase {
        const char* Name;
        uint16_t Method;
        int FailingAllocation;
    };
    // The same number can mean another table. With three trees, allocation 1 of implode is the
    // literal tree; with two there is no such tree and the length tree comes first.
    const TCase cases[] = {
        {"deflate: window", 8, 0},
        {"deflate: code length table", 8, 1},
        {"deflate: literal table", 8, 2},
        {"shrink: window", 1, 0},
        {"shrink: code table", 1, 1},
        {"reduce 1: window", 2, 0},
        {"reduce 4: window", 5, 0},
        {"implode, three trees: literal tree", 6, 1},
        {"implode, two trees: length tree", 6, 1},
        {"implode: window", 6, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool literalTree = std::string(c.Name).find("three") != std::string::npos;
        auto member = [&](const char* Name, const std::string& Data) {
            TTestMember m = File(Name, Data, c.Method);
            if (c.Method == 1)
                m.Packed = Shrink(Data);
            else if (c.Method == 6)
                m.Packed = Implode(Data, true, literalTree);
            else if (c.Method != 8)
                m.Packed = Reduce(Data, c.Method - 1);
            m.Flag = c.Method == 6 ? static_cast<uint16_t>(literalTree ? 6 : 2) : 0;
            return m;
        };
        // The second member uses the same decoder: it needs every block the first one could not have.
        TZipFixture f({member("first", Noise(20000, 3)), member("second", Noise(30000, 4))});
        f.Zip.SetDoAll(true);
        kvtest::MessageBoxRecorder boxes;
        // The failure is set up just before the run and hits one allocation only, because the
        // second member must succeed with the same decoder. Setting -1 afterwards keeps it from
        // reaching a later test if it was never used.
        FailDecoderAllocation(c.FailingAllocation);
        const int extracted = f.Zip.UnZip();
        FailDecoderAllocation(-1);
        EXPECT_EQ(extracted, 1);
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        // The text speaks of inflate whichever decoder ran out of memory, so callers cannot tell
        // the method from it.
        EXPECT_EQ(boxes.Boxes[0].Text, "*** inflate out of memory ***");
        EXPECT_EQ(boxes.Boxes[0].Caption, "Error");
        EXPECT_EQ(boxes.Boxes[0].Flags, MB_OK);
        EXPECT_EQ(f.Zip.LastMessage(), "*** inflate out of memory ***");
        EXPECT_FALSE(fs::exists(f.Out("first")));
        EXPECT_EQ(ReadFile(f.Out("second")), Noise(30000, 4));
    }
}

TEST(Extract, ToStreamAndToBuffer) {
    TZipFixture f({File("a.txt", "alpha"), File("dir/b.txt", Noise(70000, 8))});
    f.Zip.ReadZip();
    TMemoryStream stream;
    EXPECT_EQ(f.Zip.UnZipToStream(&stream, "*a.txt"), 1);
    EXPECT_TRUE(fs::is_directory(f.Dest)) << "the destination is made whatever the output";
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), "alpha");
    // A missing stream and a blank pattern both give 0 without an exception.
    EXPECT_EQ(f.Zip.UnZipToStream(nullptr, "*"), 0);
    EXPECT_EQ(f.Zip.UnZipToStream(&stream, "  "), 0);
    // The stream's position counts: past it the member would exceed its size.
    EXPECT_EQ(f.Zip.UnZipToStreamByIndex(&stream, 0), 0);

    uint8_t* block = nullptr;
    // A null pointer asks the reader to allocate the block. It then belongs to the caller, who
    // releases it with std::free.
    EXPECT_EQ(f.Zip.UnZipToBufferByIndex(block, 1), 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 70000), Noise(70000, 8));
    std::free(block);

    // A pointer that is not null is used as it is, so the caller must provide room for the whole
    // member. The five bytes get no terminating zero, hence the explicit length in the comparison.
    char own[5];
    uint8_t* mine = reinterpret_cast<uint8_t*>(own);
    EXPECT_EQ(f.Zip.UnZipToBuffer(mine, "a.txt"), 1);
    EXPECT_EQ(std::string(own, 5), "alpha");
    EXPECT_THROW(f.Zip.UnZipToBufferByIndex(mine, 9), EListError);
}

TEST(Extract, BufferOfALyingHeaderIsNotAllocatedAtItsClaimedSize) {
    TTestMember liar = File("liar", "short", 0);
    // The header claims almost 2 GiB for five stored bytes. The call has to fail before a block of
    // that size is handed out, so the pointer stays null.
    liar.UncompressedSize = 0x7FFFFFF0;
    TZipFixture f({liar});
    f.Zip.ReadZip();
    uint8_t* block = nullptr;
    EXPECT_EQ(f.Zip.UnZipToBufferByIndex(block, 0), 0);
    EXPECT_EQ(block, nullptr);
}

TEST(Extract, IntegrityChecks) {
    TTestMember bad = File("bad", "data");
    bad.Crc = 1;
    TZipFixture good({File("a", "a"), File("d/", "")});
    // A folder entry has no data to test and does not spoil the result. No ReadZip is needed
    // beforehand.
    EXPECT_TRUE(good.Zip.CheckArchive());
    TZipFixture f({File("a", "a"), bad});
    f.Zip.ReadZip();
    EXPECT_FALSE(f.Zip.CheckArchive());
    // One bad member makes the whole check false, and the result of each member can still be asked
    // for by its index.
    EXPECT_TRUE(f.Zip.GetFileIsOK(0));
    EXPECT_FALSE(f.Zip.GetFileIsOK(1));
    EXPECT_EQ(f.Tree(), std::vector<std::string>{}) << "a test run writes nothing";
}

TEST(Extract, Passwords) {
    // Descriptor members are checked against the time, so a time is set explicitly; the high byte
    // of 0x7123 is 0x71.
    auto secret = [](const std::string& Name, const std::string& Password, bool Descriptor = false) {
        TTestMember m = File(Name, Noise(5000, 9), 8);
        m.Encrypted = true;
        m.Password = Password;
        m.Descriptor = Descriptor;
        m.DosDateTime = 0x5A8C7123;
        return m;
    };
    {
        // A wrong password and no handler: reported once, no file.
        TZipFixture f({secret("a", "right")});
        f.Zip.Password = "wrong";
        f.Zip.SetDoAll(true);
        EXPECT_EQ(f.Zip.UnZip(), 0);
        ASSERT_EQ(f.Skips.size(), 1u);
        EXPECT_EQ(f.Skips[0].Reason, srBadPassword);
        EXPECT_EQ(f.Skips[0].Name, "a");
        EXPECT_EQ(f.Tree(), std::vector<std::string>{});
    }
    {
        // The handler's password is kept for the following members; the empty password works;
        // a plain member ignores the password; a descriptor member checks against the time.
        TZipFixture f(
            {secret("a", "right"), secret("b", "right", true), File("plain", "p"), secret("e", "")});
        int asked = 0;
        // The first call comes for "a" and answers "right", which then also opens "b". The plain
        // member asks nothing, and "e" fails with "right", so the second call answers with the
        // empty password.
        f.Zip.OnBadPassword = [&](TObject*, int, AnsiString& NewPassword) {
            ++asked;
            NewPassword = NewPassword.empty() ? "" : "right";
            if (asked == 2)
                NewPassword = "";
        };
        f.Zip.Password = "wrong";
        f.Zip.SetDoAll(true);
        EXPECT_EQ(f.Zip.UnZip(), 4);
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(ReadFile(f.Out("b")), Noise(5000, 9));
        EXPECT_EQ(ReadFile(f.Out("e")), Noise(5000, 9));
    }
    {
        // A wrong password that the check byte lets through, as one in 256 do: a member with content
        // decrypts to noise and fails its check, so no file is written and the run goes on; an empty member
        // has nothing to check and comes out empty.
        TTestMember stored = secret("s", "right");
        stored.Method = 0;
        TTestMember empty = secret("e", "right");
        empty.Data = "";
        for (const TTestMember& m : {secret("d", "right"), stored, empty}) {
            SCOPED_TRACE(m.Name);
            TZipFixture f({m, File("after", "a")});
            f.Zip.ReadZip();
            DecryptHeaderType header;
            f.Zip.GetDecryptHeaderPtr(0, &header);
            AnsiString passing;
            // A password passes when its check byte equals the top byte of the checksum. With one
            // chance in 256 per attempt, 5000 attempts practically always find one. The header is
            // reused for each attempt, so testing a password must not change it.
            for (int n = 0; passing.empty() && n < 5000; ++n)
                if (f.Zip.DecryptHeaderByteByPtr("wrong" + std::to_string(n), &header) ==
                    f.Zip.GetCrc(0) >> 24)
                    passing = "wrong" + std::to_string(n);
            ASSERT_FALSE(passing.empty());
            f.Zip.Password = passing;
            f.Zip.SetDoAll(true);
            const bool hasContent = !m.Data.empty();
            // The following member is extracted in every case, so the count is 1 when the noise is
            // rejected and 2 when the empty member comes out as well.
            EXPECT_EQ(f.Zip.UnZip(), hasContent ? 1 : 2);
            const std::vector<std::string> written =
                hasContent ? std::vector<std::string>{"after"} : std::vector<std::string>{"after", "e"};
            EXPECT_EQ(f.Tree(), written);
            ASSERT_EQ(f.Skips.size(), hasContent ? 1u : 0u);
            if (hasContent) {
                // The failed check is blamed on the password, not on the archive.
                EXPECT_EQ(f.Skips[0].Reason, srBadPassword);
            }
        }
    }
    {
        TTestMember stored = secret("s", "pw");
        // An encrypted stored member takes 12 bytes more in the archive than its content, 5012 for
        // 5000, because of the encryption header. Those bytes must not end up in the file.
        stored.Method = 0;
        TZipFixture f({stored});
        f.Zip.Password = "pw";
        f.Zip.SetDoAll(true);
        EXPECT_EQ(f.Zip.UnZip(), 1);
        EXPECT_EQ(ReadFile(f.Out("s")), Noise(5000, 9));
    }
}

TEST(Extract, ChunkedMemoryOutput) {
    const std::string data = Noise(2500, 10);
    TZipFixture f({File("a", data, 0), File("b", data, 0)});
    f.Zip.ReadZip();
    // The buffer passed in must hold at least this many bytes, as the chunk of 1000 below does.
    f.Zip.BufferLength = 1000;
    std::string collected;
    std::vector<std::pair<int, bool>> calls;
    // The handler must use up the bytes before it returns, since the same buffer is filled again.
    // Quit arrives as true with the last piece: 2500 bytes come as 1000, 1000 and 500.
    f.Zip.OnGetNextBuffer = [&](TObject*, uint8_t*& Buffer, const AnsiString&, int AmountUsed, int,
                                bool& Quit) {
        collected.append(reinterpret_cast<char*>(Buffer), static_cast<size_t>(AmountUsed));
        calls.emplace_back(AmountUsed, Quit);
    };
    std::vector<uint8_t> chunk(1000);
    uint8_t* buffer = chunk.data();
    EXPECT_EQ(f.Zip.UnZipToBufferByIndex(buffer, 0), 1);
    EXPECT_EQ(collected, data);
    EXPECT_EQ(calls, (std::vector<std::pair<int, bool>>{{1000, false}, {1000, false}, {500, true}}));

    // Setting Quit while more data is to come cancels the run, and the caller gets an exception
    // instead of a count.
    f.Zip.OnGetNextBuffer = [](TObject*, uint8_t*&, const AnsiString&, int, int, bool& Quit) {
        Quit = true;
    };
    try {
        f.Zip.UnZipToBufferByIndex(buffer, 1);
        FAIL();
    } catch (const EUserCanceled& e) {
        EXPECT_EQ(e.Message, "User canceled Buffered Memory UnZip");
    }
}

TEST(Extract, EncryptionHeaderCanBeTestedWithoutExtracting) {
    TTestMember secret = File("s", "secret data");
    secret.Encrypted = true;
    secret.Password = "pw";
    TZipFixture f({secret, File("plain", "p")});
    f.Zip.ReadZip();
    DecryptHeaderType header;
    f.Zip.GetDecryptHeaderPtr(0, &header);
    // For a member without a descriptor the check byte is the top byte of its checksum, so a
    // password can be tried without decoding any data.
    EXPECT_EQ(f.Zip.DecryptHeaderByteByPtr("pw", &header), f.Zip.GetCrc(0) >> 24);
    // The same header read from a stream; one that ends early gives no check byte.
    for (int64_t length : {12, 11}) {
        TMemoryStream stream;
        stream.WriteBuffer(header, length);
        stream.Seek(0, TSeekOrigin::soBeginning);
        const std::optional<uint8_t> check = f.Zip.DecryptTheHeader("pw", stream);
        EXPECT_EQ(check, length == 12 ? std::optional<uint8_t>(f.Zip.GetCrc(0) >> 24) : std::nullopt)
            << length;
        EXPECT_EQ(stream.Position(), length);
    }
    f.Zip.GetDecryptHeaderPtr(1, &header);
    // A member that is not encrypted gives a header of zeros, not leftovers of the one read before
    // into the same variable.
    EXPECT_EQ(std::vector<uint8_t>(header, header + 12), std::vector<uint8_t>(12, 0));
}

TEST(Extract, Listing) {
    TTestMember m = File("Dir/Name.TXT", std::string(1000, 'x'));
    m.Comment = "c";
    TZipFixture f({m});
    f.Zip.ReadZip();
    TStringList list;
    f.Zip.FillList(list);
    ASSERT_EQ(list.Count(), 1);
    char expected[128];
    // The size and the ratio are taken from the reader, because the length of the deflated data
    // depends on the compressor. Names and folders appear in lower case although they are stored
    // in mixed case.
    std::snprintf(expected, sizeof expected, "name.txt@\t04/12/25\t12:00pm\t    1000\t%8d\t%3d%%\tdef\tdir\\",
                  f.Zip.GetCompressedSize(0), CRate(1000, f.Zip.GetCompressedSize(0)));
    EXPECT_EQ(list.Strings(0), expected);
}

TEST(Extract, LyingSizesAndOffsetsEndInASkippedMemberOrAnError) {
    struct TCase {
        const char* Name;
        TTestMember Member;
        bool Raises;
    };
    // An empty optional keeps the true value, so each case falsifies one size only.
    auto lying = [](uint16_t Method, std::optional<uint32_t> Packed, std::optional<uint32_t> Plain) {
        TTestMember m = File("m", Noise(40000, 11), Method);
        m.CompressedSize = Packed;
        m.UncompressedSize = Plain;
        return m;
    };
    // Deflated data marks its own end, so a wrong size shows up as a failed member. Stored data
    // has nothing but the size to go by; reading on to the end of the file raises.
    TCase cases[] = {
        {"deflated, compressed size past the end", lying(8, 0xFFFFFFF0u, std::nullopt), false},
        {"deflated, compressed size short", lying(8, 100u, std::nullopt), false},
        {"deflated, no uncompressed size", lying(8, std::nullopt, 0u), false},
        {"deflated, negative uncompressed size", lying(8, std::nullopt, 0xFFFFFFFFu), false},
        {"stored, compressed size past the end", lying(0, 0xFFFFFFF0u, std::nullopt), true},
    };
    for (TCase& c : cases) {
        TZipFixture f({c.Member, File("after", "still extracted")});
        f.Zip.SetDoAll(true);
        if (c.Raises) {
            EXPECT_THROW(f.Zip.UnZip(), EFatalUnzipError) << c.Name;
        } else {
            EXPECT_EQ(f.Zip.UnZip(), 1) << c.Name;
            EXPECT_EQ(f.Tree(), std::vector<std::string>{"after"}) << c.Name;
        }
    }
    // A directory entry that points past the end of the archive.
    std::string data = BuildZip({File("a", "a"), File("b", "b")});
    const size_t second = data.find("PK\x01\x02", data.find("PK\x01\x02") + 4);
    // Offset 42 again holds the position of the local header, here set to 0x7FFFFFF0, low byte
    // first. The entry still counts as a member, and it fails alone while "a" is extracted.
    data.replace(second + 42, 4, "\xF0\xFF\xFF\x7F", 4);
    TZipFixture f(TRawArchive{data});
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 1);
    EXPECT_EQ(f.BadCrc.size(), 1u);
}
