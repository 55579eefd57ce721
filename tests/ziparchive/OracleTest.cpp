// Archives made by independent tools, read back through the kv-unzip driver.
#include "ziparchive/support/Oracle.h"
#include "ziparchive/support/LegacyEncoders.h"
#include "ziparchive/support/TestZip.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

using namespace ziptest;
namespace fs = std::filesystem;

namespace {

// Compares the kv-unzip driver with independent archivers: archives come from zip, 7zz, Python,
// the tests' own encoders or committed fixtures, and the driver lists and extracts them as a child
// process. Results are judged by its output, its exit status and the files it leaves. Listings are
// held against Python's zipfile or stored listings, extracted trees against a source tree built
// afresh for each fixture test. Skipped members do not make the driver fail, so tests that expect
// skips look at the printed counts and reasons.
const std::string kDriver = std::string(KV_BINARY_DIR) + "/bin/kv-unzip";

// Prints name, size and eight-digit CRC per member, separated by tabs, which is the form the
// driver's -l output has to match byte for byte. The archive is passed as an argument, so its path
// does not become part of the script.
std::string PythonListing(const std::string& Archive) {
    return RunCommand("/usr/bin/python3 -c \"import zipfile,sys\n"
                      "for i in zipfile.ZipFile(sys.argv[1]).infolist(): "
                      "print(f'{i.filename}\\t{i.file_size}\\t{i.CRC:08x}')\" " +
                      Quote(Archive))
        .Output;
}

// Every file under Source has its twin under Copy.
void ExpectSameFiles(const std::string& Source, const std::string& Copy, const std::string& Label) {
    // Goes one way only: extra files in the copy go unnoticed, and so does a missing empty folder,
    // as only regular files are compared. A failed ASSERT leaves this helper but not the test that
    // called it.
    for (const auto& entry : fs::recursive_directory_iterator(Source)) {
        if (!entry.is_regular_file())
            continue;
        const std::string relative = fs::relative(entry.path(), Source).string();
        ASSERT_TRUE(fs::exists(Copy + "/" + relative)) << Label << ": " << relative;
        EXPECT_TRUE(ReadFile(entry.path().string()) == ReadFile(Copy + "/" + relative))
            << Label << ": " << relative;
    }
}

class OracleArchives : public ::testing::Test {
protected:
    void SetUp() override { MakeSourceTree(Src); }
    kvtest::TempDir Dir;
    // Has to stay below Dir, since members are initialised in order of declaration and this one
    // asks Dir for its path.
    std::string Src = Dir.Path("src");
};

} // namespace

TEST_F(OracleArchives, ArchivesOfZip7zipAndPythonListAndExtract) {
    struct TCase {
        const char* Name;
        std::string Make; // run inside the source folder; $A is the archive
        std::string Password;
    } cases[] = {
        {"zip stored", "zip -q -r -0 $A .", ""},
        {"zip level 1", "zip -q -r -1 $A .", ""},
        {"zip level 6", "zip -q -r -6 $A .", ""},
        {"zip level 9", "zip -q -r -9 $A .", ""},
        {"zip encrypted", "zip -q -r -P s3cret $A .", "s3cret"},
        {"7zip deflate", "7zz a -bd -bso0 -tzip -mm=Deflate -mx=7 $A .", ""},
        {"7zip ZipCrypto", "7zz a -bd -bso0 -tzip -mem=ZipCrypto -pK3y $A .", "K3y"},
        {"python deflated",
         "/usr/bin/python3 -c \"import zipfile,os\nwith "
         "zipfile.ZipFile($A,'w',zipfile.ZIP_DEFLATED,compresslevel=9) as z:\n"
         " [z.write(os.path.join(d,f), os.path.relpath(os.path.join(d,f))) for d,_,fs in os.walk('.') for f "
         "in fs]\"",
         ""},
    };
    int n = 0;
    for (const TCase& c : cases) {
        // Each case gets its own archive and output folder, so no file left by an earlier case can
        // make a later one pass.
        const std::string Number = std::to_string(n++);
        const std::string archive = Dir.Path("a" + Number + ".zip");
        const std::string dest = Dir.Path("out" + Number);
        std::string make = c.Make;
        // Fills in the first $A and no other; a command without one would make replace throw. In
        // the Python case the quoted path lands inside the script, so it has to read as a Python
        // string too.
        make.replace(make.find("$A"), 2, Quote(archive));
        ASSERT_EQ(RunCommand("cd " + Quote(Src) + " && " + make).Status, 0) << c.Name;
        const std::string pw = c.Password.empty() ? "" : " -p " + Quote(c.Password);
        const TRunResult list = RunCommand(kDriver + pw + " -l " + Quote(archive));
        EXPECT_EQ(list.Status, 0) << c.Name;
        // Python names folders with a trailing "/" as the reader does; order is the archive's.
        EXPECT_EQ(list.Output, PythonListing(archive)) << c.Name;
        const TRunResult extract = RunCommand(kDriver + pw + " " + Quote(archive) + " " + Quote(dest));
        EXPECT_EQ(extract.Status, 0) << c.Name << "\n" << extract.Output;
        ExpectSameFiles(Src, dest, c.Name);
    }
}

TEST_F(OracleArchives, PermissionsThatZipRecordedOnThisSystemComeBack) {
    // A program keeps its execute bit, a read-only file stays read-only; the owner may always read. The
    // user's mask applies as to any new file: a file shared for writing is not installed so.
    const struct {
        const char* Name;
        fs::perms Mode;
    } Files[] = {{"program", fs::perms(0755)},
                 {"text", fs::perms(0640)},
                 {"frozen", fs::perms(0444)},
                 {"secret", fs::perms(0200)},
                 {"shared", fs::perms(0666)}};
    const std::string Folder = Dir.Path("modes");
    fs::create_directories(Folder);
    for (const auto& F : Files) {
        // Written before the mode is set, as an ordinary user could no longer open a file of mode
        // 0444 for writing.
        WriteFile(Folder + "/" + F.Name, F.Name);
        fs::permissions(Folder + "/" + F.Name, F.Mode);
    }
    const std::string Archive = Dir.Path("modes.zip");
    ASSERT_EQ(RunCommand("cd " + Quote(Folder) + " && zip -q " + Quote(Archive) + " *").Status, 0);
    const std::string Dest = Dir.Path("modes-out");
    // The driver inherits the mask from this process. It is put back before the status is checked,
    // because a failing ASSERT returns at once and would leave it set for later tests.
    const mode_t SavedMask = ::umask(022);
    const int Status = RunCommand(kDriver + " " + Quote(Archive) + " " + Quote(Dest)).Status;
    ::umask(SavedMask);
    ASSERT_EQ(Status, 0);
    // Same order as Files. Each is the recorded mode plus owner read, less the mask 022: 0200
    // becomes 0600, 0666 becomes 0644, and the other three stay.
    const fs::perms Expected[] = {fs::perms(0755), fs::perms(0640), fs::perms(0444), fs::perms(0600),
                                  fs::perms(0644)};
    for (size_t i = 0; i < std::size(Files); ++i)
        EXPECT_EQ(fs::status(Dest + "/" + Files[i].Name).permissions(), Expected[i]) << Files[i].Name;
}

TEST_F(OracleArchives, StreamedInputWithDataDescriptors) {
    // Streamed members carry their sizes and CRC after the data; encrypted, their check byte is the time's.
    const std::string data = ReadFile(Src + "/readme.txt");
    // The password becomes part of the paths too, so the two rounds do not share an archive or a
    // folder.
    for (const std::string pw : {"", "streamPW"}) {
        const std::string archive = Dir.Path("stream" + pw + ".zip");
        const std::string option = pw.empty() ? "" : " -P " + pw;
        // zip reads the data from standard input and names the member "-", which is the file
        // looked for after extraction.
        ASSERT_EQ(RunCommand("cat " + Quote(Src + "/readme.txt") + " | zip -q" + option + " " +
                             Quote(archive) + " -")
                      .Status,
                  0);
        const std::string dest = Dir.Path("stream-out" + pw);
        const TRunResult r =
            RunCommand(kDriver + (pw.empty() ? "" : " -p " + pw) + " " + Quote(archive) + " " + Quote(dest));
        EXPECT_EQ(r.Status, 0) << pw;
        EXPECT_TRUE(ReadFile(dest + "/-") == data) << pw;
    }
}

TEST_F(OracleArchives, SplitArchiveOfZipExtractsAcrossParts) {
    const std::string archive = Dir.Path("split.zip");
    ASSERT_EQ(RunCommand("cd " + Quote(Src) + " && zip -q -r -s 64k " + Quote(archive) + " .").Status, 0);
    // The last part is split.zip itself, so a z02 means at least three parts.
    ASSERT_TRUE(fs::exists(Dir.Path("split.z02"))) << "several parts";
    const std::string whole = Dir.Path("whole.zip");
    // Python's zipfile does not read split archives, so zip joins the parts into one file and the
    // expected listing comes from that.
    ASSERT_EQ(RunCommand("zip -q -s 0 " + Quote(archive) + " --out " + Quote(whole)).Status, 0);
    const TRunResult list = RunCommand(kDriver + " -l " + Quote(archive));
    EXPECT_EQ(list.Status, 0);
    EXPECT_EQ(list.Output, PythonListing(whole));
    const TRunResult extract = RunCommand(kDriver + " " + Quote(archive) + " " + Quote(Dir.Path("out")));
    EXPECT_EQ(extract.Status, 0) << extract.Output;
    ExpectSameFiles(Src, Dir.Path("out"), "split");
}

TEST_F(OracleArchives, WrongPasswordAndMasksThroughTheDriver) {
    // The wrong password on an archive with fixed encryption headers, where it fails every check byte.
    const std::string fixed = Dir.Path("fixed.zip");
    WriteEncryptedTree(Src, "right", fixed);
    const TRunResult wrong =
        RunCommand(kDriver + " -p wrong " + Quote(fixed) + " " + Quote(Dir.Path("w")) + " 2>/dev/null");
    // A wrong password skips members but does not fail the run; a missing archive, tried at the
    // end, gives status 1.
    EXPECT_EQ(wrong.Status, 0);
    EXPECT_NE(wrong.Output.find("extracted 2\n"), std::string::npos)
        << "only the two folder entries: " << wrong.Output;
    const TRunResult right =
        RunCommand(kDriver + " -p right " + Quote(fixed) + " " + Quote(Dir.Path("r")) + " 2>/dev/null");
    // The two folders plus the six files that the wrong password kept back.
    EXPECT_NE(right.Output.find("extracted 8\n"), std::string::npos) << right.Output;
    ExpectSameFiles(Src, Dir.Path("r"), "fixed headers");
    const std::string archive = Dir.Path("p.zip");
    ASSERT_EQ(RunCommand("cd " + Quote(Src) + " && zip -q -r -P right " + Quote(archive) + " .").Status, 0);
    // The masks are quoted so that the shell does not expand them. "*.exe" has to find
    // docs/deep/setup.exe, so a mask without a folder reaches into subfolders.
    const TRunResult masked = RunCommand(kDriver + " -p right " + Quote(archive) + " " +
                                         Quote(Dir.Path("m")) + " '*.exe' 'docs/with*'");
    EXPECT_NE(masked.Output.find("extracted 2\n"), std::string::npos) << masked.Output;
    EXPECT_TRUE(fs::exists(Dir.Path("m/docs/deep/setup.exe")));
    EXPECT_EQ(
        RunCommand(kDriver + " " + Quote(Dir.Path("missing.zip")) + " " + Quote(Dir.Path("x")) + " 2>&1")
            .Status,
        1);
}

TEST_F(OracleArchives, TheDriverNamesTheReasonOfEverySkip) {
    const std::string archive = Dir.Path("skips.zip");
    WriteEncryptedTree(Src, "right", archive);
    const struct {
        const char* Password;
        std::function<void(const std::string& Dest)> Prepare;
        const char* Expected;
    } Cases[] = {
        {"wrong", [](const std::string&) {}, "skipped (bad password): "},
        {"right", [](const std::string& Dest) { fs::create_directories(Dest + "/readme.txt"); },
         "skipped (cannot create): "},
        {"right",
         [this](const std::string& Dest) {
             fs::create_directories(Dest);
             fs::create_directories(Dir.Path("elsewhere"));
             // Following this link would put files in a folder outside the destination, so the
             // driver has to refuse docs.
             fs::create_symlink(Dir.Path("elsewhere"), Dest + "/docs");
         },
         "skipped (folder refused): "},
    };
    int n = 0;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        const std::string dest = Dir.Path("skip" + std::to_string(n++));
        Case.Prepare(dest);
        // Standard error is merged in, so a reason is found whichever stream it is printed to.
        const TRunResult run =
            RunCommand(kDriver + " -p " + Case.Password + " " + Quote(archive) + " " + Quote(dest) + " 2>&1");
        EXPECT_EQ(run.Status, 0) << run.Output;
        EXPECT_NE(run.Output.find(Case.Expected), std::string::npos) << run.Output;
    }
}

TEST_F(OracleArchives, LegacyMethodEncodersAreAcceptedByUnzip) {
    // The test-only encoders follow the published formats: the independent unzip accepts what they make.
    const std::string data =
        ReadFile(Src + "/readme.txt").substr(0, 90000) + ReadFile(Src + "/firmware.bin").substr(0, 30000);
    std::vector<TTestMember> members;
    auto add = [&](const char* name, uint16_t method, const std::string& packed, uint16_t flag) {
        TTestMember m{.Name = name, .Data = data, .Method = method, .Packed = packed, .Flag = flag};
        members.push_back(m);
    };
    // Partial clears come before the table fills up; clears in mid-table are left to the round trip tests.
    add("shrunk", 1, Shrink(data), 0);
    // Method 6 is implode. Its flag has to repeat how the data was packed: 2 for the 8k window and
    // 4 for the third tree, so 6 here, and 0 for 4k with two trees. A reader given the wrong flag
    // would decode the data wrongly.
    add("imploded-8k-3trees", 6, Implode(data, true, true), 6);
    add("imploded-4k-2trees", 6, Implode(data, false, false), 0);
    add("imploded-8k-2trees", 6, Implode(data, true, false), 2);
    const std::string archive = Dir.Path("legacy.zip");
    WriteFile(archive, BuildZip(members));
    // unzip -t unpacks each member and checks its CRC without writing files.
    const TRunResult test = RunCommand("unzip -t " + Quote(archive));
    EXPECT_EQ(test.Status, 0) << test.Output;
    const TRunResult extract = RunCommand(kDriver + " " + Quote(archive) + " " + Quote(Dir.Path("legacy")));
    EXPECT_NE(extract.Output.find("extracted 4\n"), std::string::npos) << extract.Output;
}

TEST(CommittedFixtures, ListAsTheirListingsAndExtract) {
    const std::string folder = std::string(KV_SOURCE_DIR) + "/tests/fixtures/ziparchive";
    kvtest::TempDir dir;
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // Names of MS-DOS origin read by the locale's OEM code page: OemNamesTest.
        if (entry.path().extension() != ".zip" || entry.path().stem() == "msdos-oem")
            continue;
        const std::string archive = entry.path().string();
        const std::string listing =
            ReadFile(entry.path().parent_path() / (entry.path().stem().string() + ".listing"));
        EXPECT_EQ(RunCommand(kDriver + " -p secret -l " + Quote(archive)).Output, listing) << archive;
        const TRunResult extract =
            RunCommand(kDriver + " -p secret " + Quote(archive) + " " + Quote(dir.Path(entry.path().stem())));
        // A listing has one line per member, folders included, and the driver counts folders as
        // extracted too, so the number of lines is the expected count.
        const size_t members = static_cast<size_t>(std::count(listing.begin(), listing.end(), '\n'));
        EXPECT_NE(extract.Output.find("extracted " + std::to_string(members) + "\n"), std::string::npos)
            << archive << "\n"
            << extract.Output;
        ++checked;
    }
    // Catches a fixture folder without archives, where the loop would pass without checking
    // anything. Adding a fixture means raising this number.
    EXPECT_EQ(checked, 5);
    EXPECT_EQ(ReadFile(dir.Path("python-utf8/gr\xC3\xBC\xC3\x9F"
                                "e/caf\xC3\xA9.txt")),
              "utf-8 names\n");
}
