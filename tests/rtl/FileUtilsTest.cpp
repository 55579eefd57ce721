/*
 * Checks the file helpers: splitting and joining paths as text, creating, renaming and deleting on
 * disk, and searching folders with Windows wildcards and attributes. The path tests touch no
 * files, while the disk tests each work in a temporary folder of their own, filled through Touch
 * and listed through Find. Names are Windows-1252 texts in the program and UTF-8 on disk, and
 * several tests pin down Windows behaviour that the POSIX calls do not give by themselves.
 */
#include "rtl/FileUtils.h"
#include "rtl/Stream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The stream is a temporary that is destroyed at the end of the statement, so the file is closed
// and complete before the caller's next line.
void Touch(const std::string& path, const std::string& content = "x") {
    TFileStream(path, fmCreate).WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
}

// FindFirst and FindNext return 0 as long as there is an entry. The names go into a set because a
// folder's order is not fixed, and the sorted result can be compared directly. FindClose is called
// even when nothing was found.
std::set<std::string> Find(const std::string& pattern, int attr) {
    std::set<std::string> names;
    TSearchRec rec;
    for (int result = FindFirst(pattern, attr, rec); result == 0; result = FindNext(rec))
        names.insert(rec.Name);
    FindClose(rec);
    return names;
}

using Names = std::set<std::string>;

} // namespace

TEST(Paths, ExtractParts) {
    struct Case {
        const char* Path;
        const char* FilePath;
        const char* FileDir;
        const char* FileName;
        const char* FileExt;
    };
    // Slash and backslash both separate, and the last of either kind decides: "a/b\c.tar.gz"
    // splits after the backslash. FilePath keeps the separator and FileDir drops it, except for
    // the root. The extension starts at the last dot of the name, so a dot in a folder does not
    // count, and ".hidden" is all extension.
    const Case cases[] = {
        {"/opt/kv/full.per", "/opt/kv/", "/opt/kv", "full.per", ".per"},
        {"full.per", "", "", "full.per", ".per"},
        {"/opt/kv/", "/opt/kv/", "/opt/kv", "", ""},
        {"/file", "/", "/", "file", ""},
        {"dir.d/name", "dir.d/", "dir.d", "name", ""},
        {"Lingue\\IT\\Setup.exe", "Lingue\\IT\\", "Lingue\\IT", "Setup.exe", ".exe"},
        {"a/b\\c.tar.gz", "a/b\\", "a/b", "c.tar.gz", ".gz"},
        {".hidden", "", "", ".hidden", ".hidden"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.Path), c.FilePath) << c.Path;
        EXPECT_EQ(ExtractFileDir(c.Path), c.FileDir) << c.Path;
        EXPECT_EQ(ExtractFileName(c.Path), c.FileName) << c.Path;
        EXPECT_EQ(ExtractFileExt(c.Path), c.FileExt) << c.Path;
    }
}

TEST(Paths, ChangeExtensionAndDelimiters) {
    EXPECT_EQ(ChangeFileExt("/a/b.pro", ".bak"), "/a/b.bak");
    // The dot belongs to the folder, so the extension is added to the name instead of replacing
    // everything after "/a".
    EXPECT_EQ(ChangeFileExt("/a.d/b", ".txt"), "/a.d/b.txt");
    EXPECT_EQ(ChangeFileExt("part.zip", ".002"), "part.002");
    EXPECT_EQ(ChangeFileExt("name.ext", ""), "name");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\dir\\"), "C:\\dir\\");
    // An empty path gains a delimiter and so becomes the root; callers with a possibly empty
    // folder must reckon with that.
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
    // The root keeps its delimiter, since without it the path would be empty.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
}

// Resolves "." and ".." in the text, keeps a trailing slash and does not climb above the root. The
// paths used here need not exist.
TEST(Paths, ExpandFileNameResolvesAgainstTheCurrentFolder) {
    EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
    EXPECT_EQ(ExpandFileName("/a/b/"), "/a/b/");
    EXPECT_EQ(ExpandFileName("/.."), "/");
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(ExpandFileName("x/y"), std::string(cwd) + "/x/y");
}

TEST(Files, ExistenceCreationAndRemoval) {
    kvtest::TempDir dir;
    const std::string file = dir.Path("f.txt");
    Touch(file);
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir.Root())) << "a folder is no file";
    EXPECT_TRUE(DirectoryExists(dir.Root()));
    EXPECT_FALSE(DirectoryExists(file));

    const std::string deep = dir.Path("a/b/c");
    EXPECT_FALSE(CreateDir(deep)) << "CreateDir makes one level only";
    EXPECT_TRUE(ForceDirectories(deep + "/"));
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_TRUE(ForceDirectories(deep)) << "an existing folder is success";
    EXPECT_FALSE(ForceDirectories(file + "/sub")) << "a file stands in the way";
    EXPECT_FALSE(ForceDirectories(""));

    EXPECT_FALSE(RemoveDir(dir.Path("a"))) << "not empty";
    // Removes only the innermost folder c. That leaves a/b as an empty folder, which the next line
    // offers to DeleteFile.
    EXPECT_TRUE(RemoveDir(deep));
    EXPECT_FALSE(DeleteFile(dir.Path("a/b"))) << "DeleteFile removes no folder";
    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(DeleteFile(file));
}

// POSIX asks for write permission on the folder, not on the file, to remove a file. The refusal
// therefore has to come from DeleteFile looking at the file's own mode, as Windows does with its
// read-only attribute.
TEST(Files, ReadOnlyFilesCannotBeDeleted) {
    kvtest::TempDir dir;
    const std::string file = dir.Path("ro.txt");
    Touch(file);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(DeleteFile(file));
    EXPECT_TRUE(FileExists(file));
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    EXPECT_TRUE(DeleteFile(file));
}

// The POSIX rename call silently replaces an existing target, so RenameFile must refuse by itself.
// The refused call has to leave both files as they were: "a" can still be renamed afterwards, and
// "b" still holds its own content.
TEST(Files, RenameNeverReplacesAnExistingFile) {
    kvtest::TempDir dir;
    Touch(dir.Path("a"), "A");
    Touch(dir.Path("b"), "B");
    EXPECT_FALSE(RenameFile(dir.Path("a"), dir.Path("b")));
    EXPECT_TRUE(RenameFile(dir.Path("a"), dir.Path("c")));
    EXPECT_FALSE(FileExists(dir.Path("a")));
    TStringStream content;
    content.LoadFromFile(dir.Path("b"));
    EXPECT_EQ(content.DataString(), "B");
}

TEST(Files, NamesAreWindows1252TextsOnDisk) {
    kvtest::TempDir dir;
    const std::string ansi = dir.Path("caf\xE9.txt");
    Touch(ansi);
    EXPECT_TRUE(FileExists(ansi));
    EXPECT_TRUE(::access(dir.Path("caf\xC3\xA9.txt").c_str(), F_OK) == 0) << "stored as UTF-8";
    // The search turns the name back into Windows-1252, so a found name can be passed on to the
    // other helpers as it is.
    EXPECT_EQ(Find(dir.Path("*.txt"), faAnyFile), Names{"caf\xE9.txt"});
}

TEST(Files, FileAgeIsAPackedDosTime) {
    kvtest::TempDir dir;
    const std::string file = dir.Path("t");
    Touch(file);
    struct tm local {};
    const time_t stamp = 1700000000; // 2023-11-14
    ::localtime_r(&stamp, &local);
    // Sets the access and the modification time alike, so the expected age does not depend on when
    // the test runs.
    const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const int age = FileAge(file);
    // The year sits from bit 25 up, counted from 1980, so 2023 is stored as 43. Below it come 4
    // bits of month, 5 of day and 5 of hour, in local time; tm_mon starts at 0, hence the 1 added
    // to it.
    EXPECT_EQ((age >> 25) + 1980, local.tm_year + 1900);
    EXPECT_EQ((age >> 21) & 0xF, local.tm_mon + 1);
    EXPECT_EQ((age >> 16) & 0x1F, local.tm_mday);
    EXPECT_EQ((age >> 11) & 0x1F, local.tm_hour);
    EXPECT_EQ(FileAge(dir.Path("missing")), -1);
}

TEST(FindFirst, WindowsWildcards) {
    struct Case {
        const char* Name;
        const char* Mask;
        bool Matches;
    };
    const Case cases[] = {
        {"readme", "*.*", true},      {"a.b.c", "*.*", true},
        {"Setup.EXE", "*.exe", true}, {"setup.exe", "SETUP.*", true},
        {"setup", "setup.*", true},   {"setup.exe", "*.ex", false},
        {"IT", "??", true},           {"ITA", "??", false},
        {"K12.bin", "k?2.BIN", true}, {"x", "", false},
        {"\xE9t\xE9", "\xC9*", true}, {"abc", "a*c*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.Name, c.Mask), c.Matches) << c.Name << " ~ " << c.Mask;
}

// The attributes widen the search and do not narrow it: ordinary and read-only files come back
// even with 0, while hidden entries and folders must be asked for. A leading dot is what makes a
// file hidden here.
TEST(FindFirst, AttributeFiltersAndEntries) {
    kvtest::TempDir dir;
    Touch(dir.Path("plain.txt"), "12345");
    Touch(dir.Path(".hidden"));
    Touch(dir.Path("ro.txt"));
    ::chmod(dir.Path("ro.txt").c_str(), 0444);
    ASSERT_TRUE(CreateDir(dir.Path("sub")));
    const std::string all = dir.Path("*.*");

    EXPECT_EQ(Find(all, faAnyFile), (Names{".hidden", "plain.txt", "ro.txt", "sub"})) << "no . or ..";
    EXPECT_EQ(Find(all, 0), (Names{"plain.txt", "ro.txt"}));
    EXPECT_EQ(Find(all, faDirectory), (Names{"plain.txt", "ro.txt", "sub"}));
    EXPECT_EQ(Find(all, faReadOnly | faDirectory | faArchive), (Names{"plain.txt", "ro.txt", "sub"}));
    // Asking for hidden entries adds ".hidden" but still leaves out the folder.
    EXPECT_EQ(Find(all, faHidden), (Names{".hidden", "plain.txt", "ro.txt"}));
    EXPECT_EQ(Find(dir.Path("*.TXT"), faAnyFile), (Names{"plain.txt", "ro.txt"}));

    TSearchRec rec;
    ASSERT_EQ(FindFirst(dir.Path("plain.txt"), faAnyFile, rec), 0);
    EXPECT_EQ(rec.Name, "plain.txt");
    EXPECT_EQ(rec.Size, 5);
    // An ordinary file carries faArchive, a read-only one adds faReadOnly to it, and a folder has
    // faDirectory alone.
    EXPECT_EQ(rec.Attr, faArchive);
    EXPECT_EQ(rec.Time, FileAge(dir.Path("plain.txt")));
    EXPECT_NE(FindNext(rec), 0);
    FindClose(rec);
    ASSERT_EQ(FindFirst(dir.Path("sub"), faDirectory, rec), 0);
    EXPECT_EQ(rec.Attr, faDirectory);
    FindClose(rec);
    ASSERT_EQ(FindFirst(dir.Path("ro.txt"), faAnyFile, rec), 0);
    EXPECT_EQ(rec.Attr, faArchive | faReadOnly);
    FindClose(rec);
    ::chmod(dir.Path("ro.txt").c_str(), 0644);

    EXPECT_NE(FindFirst(dir.Path("*.none"), faAnyFile, rec), 0);
    // A missing folder is reported like a search without matches, by a result other than 0, and
    // FindClose may still follow.
    EXPECT_NE(FindFirst(dir.Path("missing/*.*"), faAnyFile, rec), 0);
    FindClose(rec);
}

TEST(FindFirst, LargeFileSizesAreNotTruncated) {
    kvtest::TempDir dir;
    {
        // The inner block closes the stream before the search reads the size.
        TFileStream big(dir.Path("big.img"), fmCreate);
        big.SetSize(INT64_C(5) << 30); // sparse: takes no room
    }
    TSearchRec rec;
    ASSERT_EQ(FindFirst(dir.Path("big.img"), faAnyFile, rec), 0);
    // 5 GiB is 5368709120 bytes, beyond 32 bits; a size cut to 32 bits would read 1073741824.
    EXPECT_EQ(rec.Size, INT64_C(5) << 30);
    FindClose(rec);
}
