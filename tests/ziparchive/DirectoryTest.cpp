/*
 * Reads archives built in memory and checks the member list that TUnZip makes of them: names,
 * fields, order, and what happens when the directory is damaged, missing or misleading. Most tests
 * build bytes with BuildZip, sometimes patch them at fixed offsets of the zip records, store them
 * through a fixture or a temporary folder, and then call ReadZip. The list is compared through
 * Names, in the reader's current order. Where the end record is unusable, the result depends on
 * the incomplete-archive mode or on the handler's answer, which must be set before ReadZip. The
 * last test covers the component's published properties and Assign instead.
 */
#include "ziparchive/support/ZipFixture.h"

#include <gtest/gtest.h>

using namespace ziptest;

namespace {

// The physical order is deliberately not alphabetical, so a sort by name is visible. The sizes are
// 13, 3000 and 3 bytes, and one member lies outside any folder.
std::vector<TTestMember> ThreeMembers() {
    TTestMember a{.Name = "b/Second.txt", .Data = "second member"};
    TTestMember b{.Name = "A.txt", .Data = std::string(3000, 'a'), .Method = 8};
    TTestMember c{.Name = "c/third.bin", .Data = "333"};
    return {a, b, c};
}

std::vector<std::string> Names(TUnZip& Zip) {
    std::vector<std::string> names;
    for (int i = 0; i < Zip.GetCount(); ++i)
        names.push_back(Zip.GetFullname(i));
    return names;
}

// Writes the low byte first, as zip records store numbers: 1000 (0x03E8) becomes E8 03. Two
// existing bytes are overwritten and the string does not grow, so At + 1 must lie inside it.
void Put16(std::string& S, size_t At, uint16_t V) {
    S[At] = char(V & 0xFF);
    S[At + 1] = char(V >> 8);
}

} // namespace

TEST(Directory, ReadsMembersAndTheirFields) {
    TZipFixture f(ThreeMembers());
    f.Zip.ReadZip();
    ASSERT_EQ(f.Zip.GetCount(), 3);
    EXPECT_EQ(Names(f.Zip), (std::vector<std::string>{"b\\Second.txt", "A.txt", "c\\third.bin"}));
    EXPECT_EQ(f.Zip.GetFilename(0), "Second.txt");
    EXPECT_EQ(f.Zip.GetPathname(0), "b\\");
    EXPECT_EQ(f.Zip.GetCompressMethodStr(1), "DEF");
    EXPECT_EQ(f.Zip.GetUnCompressedSize(1), 3000);
    EXPECT_EQ(f.Zip.GetCrc(2), Crc32("333"));
    EXPECT_EQ(f.Zip.GetDiskNo(2), 1);
    // Valid indexes run from 0 to 2 here; 3 equals the count and is the first one that must raise.
    try {
        f.Zip.GetFilename(3);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "Index 3 is out of range");
    }
    f.Zip.SetZipName("");
    EXPECT_EQ(f.Zip.GetCount(), 0);
}

// A stream handed in stays the archive while the name is set to what it is; another name ends it.
TEST(Directory, AStreamHandedInStaysTheArchiveUnderItsOwnName) {
    // The stream is declared before the reader, so it is destroyed after it. Writing leaves its
    // position at the end, and ReadZip still has to find the directory.
    TMemoryStream stream;
    const std::string bytes = BuildZip(ThreeMembers());
    stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    TUnZip zip;
    zip.SetArchiveStream(&stream);
    zip.ReadZip();
    ASSERT_EQ(zip.GetCount(), 3);
    zip.SetZipName(zip.GetZipName());
    EXPECT_EQ(zip.GetCount(), 3) << "the directory stays";
    zip.ReadZip();
    EXPECT_EQ(Names(zip), (std::vector<std::string>{"b\\Second.txt", "A.txt", "c\\third.bin"}));
    zip.SetZipName("other.zip");
    EXPECT_EQ(zip.GetCount(), 0);
    EXPECT_EQ(zip.GetZipName(), "other.zip");
}

TEST(Directory, SortsByTheChosenOrder) {
    std::vector<TTestMember> members = ThreeMembers();
    // Members 0 and 1 share 12 April 2025, 12:00, while member 2 has the same day in 2017. ByDate
    // therefore has one tie to settle and one clear difference, and it lists the newest first.
    members[0].DosDateTime = 0x5A8C6000;
    members[1].DosDateTime = 0x5A8C6000;
    members[2].DosDateTime = 0x4A8C6000;
    TZipFixture f(members);
    f.Zip.ReadZip();
    struct TCase {
        TZipSortMode Mode;
        std::vector<std::string> Order;
    } cases[] = {
        {ByName, {"A.txt", "b\\Second.txt", "c\\third.bin"}},
        {ByFileName, {"A.txt", "b\\Second.txt", "c\\third.bin"}},
        {ByUnCompressedSize, {"A.txt", "b\\Second.txt", "c\\third.bin"}},
        {ByDirectoryName, {"A.txt", "b\\Second.txt", "c\\third.bin"}},
        {ByDate, {"b\\Second.txt", "A.txt", "c\\third.bin"}}, // equal dates keep their physical order
        {ByNone, {"b\\Second.txt", "A.txt", "c\\third.bin"}},
    };
    // The sorts run one after another on the same list. ByDate starts from the order A, b, c, so
    // getting b before A shows that ties go by physical position and not by the order the list
    // had. Size sorts the largest first: 3000, 13, 3.
    for (const TCase& c : cases) {
        f.Zip.Sort(c.Mode);
        EXPECT_EQ(Names(f.Zip), c.Order) << c.Mode;
    }
}

TEST(Directory, EmptyAndTinyFilesAndMissingEndRecords) {
    kvtest::TempDir dir;
    // An end record takes at least 22 bytes, so 0 and 21 bytes cannot hold one, and both read as
    // an archive without members. With 100 bytes the mode decides; izAssumeBad finds no local
    // header either and ends in the same message.
    struct TCase {
        const char* Name;
        std::string Data;
        TIncompleteZipMode Mode;
        const char* Error; // empty: no exception
    } cases[] = {
        {"empty file", "", izAssumeMulti, ""},
        {"21 bytes", std::string(21, 'x'), izAssumeMulti, ""},
        {"no end record, not a zip", std::string(100, 'x'), izAssumeNotAZip, "Not a valid zip file!"},
        {"no end record, bad", std::string(100, 'x'), izAssumeBad, "Not a valid zip file!"},
    };
    for (const TCase& c : cases) {
        const std::string path = dir.Path("a.zip");
        WriteFile(path, c.Data);
        TUnZip zip;
        zip.SetZipName(path);
        zip.SetIncompleteZipMode(c.Mode);
        try {
            zip.ReadZip();
            EXPECT_STREQ(c.Error, "") << c.Name;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.Error) << c.Name;
            EXPECT_EQ(zip.GetZipName(), "") << "a failed read leaves the reader cleared";
        }
        // This holds for both outcomes, the quiet one and the exception.
        EXPECT_EQ(zip.GetCount(), 0) << c.Name;
    }
    // UnZip does not shield the incomplete archive.
    TUnZip zip;
    zip.SetZipName(dir.Path("a.zip"));
    WriteFile(dir.Path("a.zip"), std::string(100, 'x'));
    zip.SetDestDir(dir.Path("out"));
    // Neither a mode nor a handler is set on this reader, and the exception reaches the caller of
    // UnZip directly, without a ReadZip before it.
    EXPECT_THROW(zip.UnZip(), EIncompleteZip);
}

TEST(Directory, FindsTheEndRecordBehindLongAndTrickyComments) {
    // 65535 is the largest length the 16-bit comment field can hold. The end record then starts
    // 65557 bytes before the end of the file, the farthest back a search has to go.
    TTestZipOptions longComment{.Comment = std::string(65535, 'c')};
    TZipFixture a(ThreeMembers(), longComment);
    a.Zip.ReadZip();
    EXPECT_EQ(a.Zip.GetCount(), 3);
    EXPECT_EQ(a.Zip.GetZipComment().size(), 65535u);

    // A comment that carries an end record of its own: the later one, inside the comment, wins.
    std::string fake(22, '\0');
    fake.replace(0, 4, "PK\x05\x06", 4);
    // Offset 8 of an end record holds the number of entries. Taking the fake record therefore
    // gives 0 members, while the real one would give 3.
    Put16(fake, 8, 0);
    TTestZipOptions tricky{.Comment = "note " + fake};
    TZipFixture b(ThreeMembers(), tricky);
    b.Zip.ReadZip();
    EXPECT_EQ(b.Zip.GetCount(), 0);
}

TEST(Directory, ImplausibleEndRecordsCountAsMissing) {
    for (auto [thisDisk, dirDisk] : {std::pair<uint16_t, uint16_t>{1000, 0}, {0, 1}}) {
        kvtest::TempDir dir;
        std::string data = BuildZip(ThreeMembers());
        // The archive has no comment, so the end record is exactly the last 22 bytes. Its number
        // of this disk is at offset 4 and the disk where the directory starts is at offset 6; in
        // the second pair the directory would start on a disk after the last one.
        const size_t end = data.size() - 22;
        Put16(data, end + 4, thisDisk);
        Put16(data, end + 6, dirDisk);
        WriteFile(dir.Path("a.zip"), data);
        TUnZip zip;
        zip.SetZipName(dir.Path("a.zip"));
        bool asked = false;
        // The handler's answer sends the read into the scan for local headers. The flag shows that
        // the reader really asked and did not simply accept the patched record.
        zip.OnInCompleteZip = [&](TObject*, TIncompleteZipMode& Mode) {
            asked = true;
            Mode = izAssumeBad;
        };
        zip.ReadZip();
        EXPECT_TRUE(asked) << thisDisk << "/" << dirDisk;
        EXPECT_EQ(zip.GetCount(), 3) << "recovered from the local headers";
    }
}

TEST(Directory, RecoveryScanRebuildsTheList) {
    // The end record is cut off: the local headers are found again.
    std::string data = BuildZip(ThreeMembers());
    kvtest::TempDir dir;
    // The end record has 22 bytes, so 12 of them stay, signature included: a signature alone must
    // not be enough.
    WriteFile(dir.Path("cut.zip"), data.substr(0, data.size() - 10));
    TUnZip zip;
    zip.SetZipName(dir.Path("cut.zip"));
    zip.SetIncompleteZipMode(izAssumeBad);
    zip.ReadZip();
    EXPECT_EQ(Names(zip), (std::vector<std::string>{"b\\Second.txt", "A.txt", "c\\third.bin"}));
    EXPECT_EQ(zip.GetUnCompressedSize(1), 3000);

    // A self-extractor: the scan starts at byte 14,000, so a member before it is not seen.
    std::string stub(14000, '\0');
    const std::string early = BuildZip({{.Name = "early.txt", .Data = "x"}}, {.OmitEnd = true});
    // The replacement has the same length as what it covers, so the stub stays at 14,000 bytes and
    // the first real local header lies exactly where the scan starts. A scan from byte 0 would
    // find four members.
    stub.replace(100, early.size(), early);
    WriteFile(dir.Path("setup.EXE"), stub + data.substr(0, data.size() - 10));
    TUnZip sfx;
    sfx.SetZipName(dir.Path("setup.EXE"));
    sfx.SetIncompleteZipMode(izAssumeBad);
    sfx.ReadZip();
    EXPECT_EQ(sfx.GetCount(), 3);
}

TEST(Directory, TwoCentralHeadersForOneLocalHeaderTriggerRecovery) {
    std::string data = BuildZip(ThreeMembers());
    // Point the third central header at the first local header.
    const size_t central = data.find("PK\x01\x02");
    // Each search starts 4 bytes past the current signature so that it does not find the same one
    // again; two steps lead from the first central header to the third.
    size_t third = central;
    for (int i = 0; i < 2; ++i)
        third = data.find("PK\x01\x02", third + 4);
    // Offset 42 of a central header holds the position of its local header. Zero is the start of
    // the file, where the first member lies, so two entries now claim it.
    data.replace(third + 42, 4, std::string(4, '\0'));
    kvtest::TempDir dir;
    WriteFile(dir.Path("dup.zip"), data);
    TUnZip zip;
    zip.SetZipName(dir.Path("dup.zip"));
    // No incomplete-archive mode is set: the end record is intact and the clash alone starts the
    // scan.
    zip.ReadZip();
    // The scan finds all three local headers; the stray central header then describes the first one.
    EXPECT_EQ(Names(zip), (std::vector<std::string>{"c\\third.bin", "A.txt", "c\\third.bin"}));
}

TEST(Directory, ExtraLengthsThatOverstateTheDataAreRead) {
    std::vector<TTestMember> members = ThreeMembers();
    // In a central header the comment follows the extra field, so a reader that trusted a false
    // extra length would take the comment from the wrong place.
    members[1].Comment = "with comment";
    TZipFixture f(members, {.PhantomExtraLength = 7});
    f.Zip.ReadZip();
    EXPECT_EQ(Names(f.Zip), (std::vector<std::string>{"b\\Second.txt", "A.txt", "c\\third.bin"}));
    EXPECT_EQ(f.Zip.GetFileComment(1), "with comment");
    f.Zip.SetDoAll(true);
    EXPECT_EQ(f.Zip.UnZip(), 3);
}

TEST(Directory, SideFileStandsInForAMissingDirectory) {
    kvtest::TempDir dir;
    const std::string data = BuildZip(ThreeMembers());
    const size_t central = data.find("PK\x01\x02");
    // What is left holds only local headers and data. The offsets in the moved directory still
    // count from the start of a.zip, so extraction takes its data from there.
    WriteFile(dir.Path("a.zip"), data.substr(0, central));
    // The side file: the central directory from offset 0 and an end record pointing there.
    std::string side = data.substr(central);
    // The directory offset sits at byte 16 of the 22-byte end record, which is 6 bytes before the
    // end. Zero makes it point at the first byte of the side file.
    side.replace(side.size() - 6, 4, std::string(4, '\0'));
    WriteFile(dir.Path("a.zfc"), side);
    TUnZip zip;
    zip.SetZipName(dir.Path("a.zip"));
    zip.SetDestDir(dir.Path("out"));
    zip.ReadZip();
    ASSERT_EQ(zip.GetCount(), 3);
    zip.SetDoAll(true);
    zip.SetRecreateDirs(true);
    EXPECT_EQ(zip.UnZip(), 3);
    EXPECT_EQ(ReadFile(dir.Path("out/A.txt")), std::string(3000, 'a'));
}

TEST(Directory, DosNamesAndDatesAreRepaired) {
    // The packed value says 31 February 2105, 25:61:62; the seconds are stored halved, so 31 means
    // 62.
    TTestMember odd{.Name = "dir/x.txt",
                    .Data = "x",
                    .DosDateTime = (2105u - 1980) << 25 | 2u << 21 | 31u << 16 | 25u << 11 | 61u << 5 | 31u};
    TZipFixture f({odd});
    f.Zip.ReadZip();
    EXPECT_EQ(f.Zip.GetPathname(0), "dir\\");
    TDateTime value = 0;
    EXPECT_FALSE(DosDateTimeToDateTime(GoodTimeStamp(odd.DosDateTime), value)) << "31 February stays";
    // Day 40000 of a TDateTime falls in July 2009, so a zero left over from the failed conversion
    // would not pass.
    EXPECT_GT(f.Zip.GetDateTime(0), 40000.0) << "a date that does not convert reads as now";
}

TEST(Component, PublishesItsPropertiesAndCopiesSettings) {
    TComponent owner(nullptr);
    // The owner deletes the component when it goes out of scope, so the test does not.
    auto* zip = new TUnZip(&owner);
    std::vector<std::string> names;
    for (const TPropInfo* p : TUnZip::StaticClassInfo().Properties())
        names.push_back(p->Name);
    const std::vector<std::string> expected = {"ThisVersion",
                                               "ZipName",
                                               "DestDir",
                                               "RootDir",
                                               "SortMode",
                                               "RecreateDirs",
                                               "OverwriteMode",
                                               "FilesList",
                                               "DoAll",
                                               "IncompleteZipMode",
                                               "KeepZipOpen",
                                               "DoProcessMessages",
                                               "RetainAttributes",
                                               "ReplaceReadOnly",
                                               "FlushFilesOnClose",
                                               "OEMConvert",
                                               "OnStartUnZipInfo",
                                               "OnFilePercentDone",
                                               "OnTotalPercentDone",
                                               "OnStartUnZip",
                                               "OnEndUnZip",
                                               "OnPromptForOverwrite",
                                               "OnSkippingFile",
                                               "OnBadPassword",
                                               "OnBadCRC",
                                               "OnInCompleteZip",
                                               "OnGetNextDisk",
                                               "OnUnZipComplete",
                                               "OnGetNextBuffer",
                                               "OnDecrypt"};
    // Only the tail of the list is compared, because the inherited properties come first. The
    // order counts as well as the names.
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<long>(expected.size()), names.end()),
              expected);
    // The setter accepts a value and ignores it.
    zip->SetThisVersion(1);
    EXPECT_EQ(zip->ThisVersion(), 223);

    zip->SetDestDir("/tmp/dest/");
    zip->SetRootDir("data");
    zip->SetOverwriteMode(Always);
    zip->FilesList()->Add("*.exe");
    int calls = 0;
    zip->OnEndUnZip = [&](TObject*, int, const AnsiString&) {
        ++calls;
    };
    zip->OnDecrypt = [](TObject*, uint8_t*, int, const AnsiString&) {
    };
    TUnZip copy(nullptr);
    copy.Assign(zip);
    // Assign passes on the values as the setters left them: DestDir without its trailing slash,
    // RootDir with a backslash added.
    EXPECT_EQ(copy.DestDir(), "/tmp/dest");
    EXPECT_EQ(copy.RootDir(), "data\\");
    EXPECT_EQ(copy.OverwriteMode(), Always);
    EXPECT_EQ(copy.FilesList()->Strings(0), "*.exe");
    ASSERT_TRUE(copy.OnEndUnZip);
    // Calling the copy's handler raises the counter captured for the source, which shows that the
    // handler itself was copied.
    copy.OnEndUnZip(&copy, 0, "");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(copy.OnDecrypt) << "the decryption handler stays the source's own";
}
