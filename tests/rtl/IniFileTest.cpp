/*
 * Exercises TIniFile on real files in a temporary folder. The tests put raw text on the disk, work
 * through TIniFile, then compare what it returns or the exact bytes it left. Reads put up with
 * spaces, quotes, repeated names and a missing file, and give the caller's default where nothing
 * is found. Writes keep unrelated lines, end lines with CRLF, and put a new file in place by a
 * rename, keeping mode and links. A write that cannot be done raises EIniFileException and leaves
 * the file as it was.
 */
#include "rtl/IniFile.h"
#include "rtl/FileUtils.h"
#include "rtl/Stream.h"
#include "rtl/Strings.h"
#include "support/OrdinaryUser.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // The stream is a temporary that ends with the statement, so it is gone before a TIniFile or
    // Read opens the path.
    void Write(const std::string& text) {
        TFileStream(Path, fmCreate).WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    }
    // Gives the raw text, not parsed by TIniFile, so line ends and blank lines count in
    // comparisons.
    std::string Read() {
        TStringStream data;
        data.LoadFromFile(Path);
        return data.DataString();
    }
    static std::vector<std::string> Lines(const TStrings& list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list.Count(); ++i)
            lines.push_back(list.Get(i));
        return lines;
    }

    // Must be declared before Path, whose initializer calls it.
    kvtest::TempDir Dir;
    std::string Path = Dir.Path("test.ini");
};

using V = std::vector<std::string>;

// The odd lines are deliberate: padded names, matching and mismatched quotes, a key and a section
// repeated in other case, and a line without an equals sign. Several tests share the text, so a
// change here shifts their expected lists too.
const char* Sample = "; brand settings\r\n"
                     "[Sets]\r\n"
                     "Standard=\r\n"
                     "\r\n"
                     "[Paesi]\r\n"
                     "  IT  =  it, en  \r\n"
                     "GB=\"  en  \"\r\n"
                     ";FR=fr\r\n"
                     "FR='fr'\r\n"
                     "DE=\"de'\r\n"
                     "it=second\r\n"
                     "[ paesi ]\r\n"
                     "ES=es\r\n"
                     "[COLORS]\r\n"
                     "BKGND=16777215\r\n"
                     "TEXT=0x1F\r\n"
                     "BAD=12a\r\n"
                     "FLAG=2\r\n"
                     "NOEQUALS\r\n";

} // namespace

TEST_F(IniFileTest, ReadsWithWindowsRules) {
    Write(Sample);
    TIniFile ini(Path);
    struct Case {
        const char* Section;
        const char* Key;
        const char* Expected;
    };
    const Case cases[] = {
        {"Paesi", "IT", "it, en"},    // names and values trimmed
        {"PAESI", "it", "it, en"},    // case-insensitive, the first of repeated keys wins
        {"Paesi", "GB", "  en  "},    // matching quotes removed, the text inside kept
        {"Paesi", "FR", "fr"},        // a comment line is no key
        {"Paesi", "DE", "\"de'"},     // quotes that do not match stay
        {"Paesi", "ES", "<default>"}, // the first of repeated sections wins
        {"Sets", "Standard", ""},     // an empty value is a value
        {"Sets", "Missing", "<default>"},
        {"Nowhere", "IT", "<default>"},
        {"COLORS", "NOEQUALS", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, "<default>"), c.Expected) << c.Section << "/" << c.Key;
}

TEST_F(IniFileTest, ReadsNumbersAndBooleans) {
    Write(Sample);
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadInteger("COLORS", "BKGND", -1), 16777215);
    // The 0x prefix is read as hex: 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("COLORS", "TEXT", -1), 31);
    EXPECT_EQ(ini.ReadInteger("COLORS", "BAD", -1), -1);
    EXPECT_EQ(ini.ReadInteger("COLORS", "MISSING", 7), 7);
    EXPECT_TRUE(ini.ReadBool("COLORS", "FLAG", false)) << "any non-zero integer is true";
    EXPECT_FALSE(ini.ReadBool("Sets", "Standard", false)) << "no integer gives the default";
    EXPECT_TRUE(ini.ReadBool("Sets", "Standard", true));
    // Read back with the opposite default, so false can only come from the stored value.
    ini.WriteBool("COLORS", "FLAG", false);
    EXPECT_FALSE(ini.ReadBool("COLORS", "FLAG", true));
}

TEST_F(IniFileTest, ListsSectionsKeysAndValues) {
    Write(Sample);
    TIniFile ini(Path);
    TStringList list;
    // Left in the list to show that ReadSections clears it before filling.
    list.Add("stale");
    ini.ReadSections(list);
    // "[ paesi ]" is the same name as Paesi once trimmed and compared without case, so it is not
    // listed again.
    EXPECT_EQ(Lines(list), (V{"Sets", "Paesi", "COLORS"}));
    ini.ReadSection("paesi", list);
    // "it=second" repeats IT and is dropped; ES stands under the repeated section and does not
    // appear either.
    EXPECT_EQ(Lines(list), (V{"IT", "GB", "FR", "DE"}));
    ini.ReadSectionValues("Paesi", list);
    EXPECT_EQ(Lines(list), (V{"IT=it, en", "GB=  en  ", "FR=fr", "DE=\"de'"}));
    ini.ReadSection("Nowhere", list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(IniFileTest, MissingFileReadsAsEmptyAndWritingCreatesIt) {
    TIniFile ini(Path);
    EXPECT_EQ(ini.ReadString("S", "K", "dflt"), "dflt");
    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list.Count(), 0);
    // Removing from a file that does not exist must neither raise nor create an empty file.
    ini.EraseSection("S");
    ini.DeleteKey("S", "K");
    EXPECT_FALSE(std::ifstream(Path).good()) << "nothing changed, nothing written";
    ini.WriteString("Port", "Name", "COM1");
    ini.WriteInteger("Port", "Baud", 9600);
    ini.WriteString("Other", "K", "v");
    // The blank line before [Other] is added by the write that creates the section; the first
    // section gets none.
    EXPECT_EQ(Read(), "[Port]\r\nName=COM1\r\nBaud=9600\r\n\r\n[Other]\r\nK=v\r\n");
}

TEST_F(IniFileTest, WritesKeepEveryOtherLine) {
    Write("; keep me\n[A]\nx=1\n; inside\ny=2\n\n[B]\nz=3\n");
    TIniFile ini(Path);
    ini.WriteString("a", "X", "10");
    // A new key goes after the section's last key, ahead of the blank line that parts it from [B],
    // and not at the end of the file.
    ini.WriteString("A", "new", "n");
    ini.WriteInteger("B", "z", -4);
    EXPECT_EQ(Read(), "; keep me\r\n[A]\r\nx=10\r\n; inside\r\ny=2\r\nnew=n\r\n\r\n[B]\r\nz=-4\r\n");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey) {
    Write("[A]\nk=1\nK=2\nm=3\n[B]\nk=4\n[a]\nk=5\n");
    TIniFile ini(Path);
    // Takes out both k=1 and K=2; were only the first removed, the next read would find 2.
    ini.DeleteKey("A", "k");
    EXPECT_EQ(ini.ReadString("A", "k", "gone"), "gone") << "a repeated key does not surface";
    EXPECT_EQ(ini.ReadString("A", "m", ""), "3");
    ini.EraseSection("a");
    EXPECT_EQ(Read(), "[B]\r\nk=4\r\n") << "every section of that name goes";
}

TEST_F(IniFileTest, LineBreaksInWrittenTextsCannotForgeLines) {
    TIniFile ini(Path);
    ini.WriteString("S", "K", "a\r\n[Evil]\r\nx=1");
    // Each CR and each LF becomes one space, hence two spaces for every CRLF in the text.
    EXPECT_EQ(ini.ReadString("S", "K", ""), "a  [Evil]  x=1");
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(Lines(sections), V{"S"});
}

TEST_F(IniFileTest, WritesReplaceTheFileAtomicallyAndKeepItsMode) {
    Write("[S]\nK=old\n");
    ASSERT_EQ(::chmod(Path.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(Path.c_str(), &before), 0);
    TIniFile ini(Path);
    ini.WriteString("S", "K", "new");
    struct stat after {};
    ASSERT_EQ(::stat(Path.c_str(), &after), 0);
    // The old file still exists while the new one is made, so the two cannot share an inode
    // number; equal numbers would mean the file was written in place.
    EXPECT_NE(before.st_ino, after.st_ino) << "a new file was renamed over the old one";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(Read(), "[S]\r\nK=new\r\n");
    TSearchRec rec;
    ASSERT_EQ(FindFirst(Dir.Path("*.*"), faAnyFile, rec), 0);
    EXPECT_EQ(rec.Name, "test.ini");
    EXPECT_NE(FindNext(rec), 0) << "no temporary file is left beside it";
    FindClose(rec);

    // Constructing on a path whose folder is absent does not raise; the failure comes with the
    // first write.
    TIniFile unwritable(Dir.Path("no/such/folder/x.ini"));
    try {
        unwritable.WriteString("S", "K", "v");
        FAIL() << "no exception";
    } catch (const EIniFileException& e) {
        EXPECT_EQ(e.Message,
                  "Unable to write to " + Dir.Path("no/such/folder/x.ini") + ": No such file or directory");
    }
}

TEST_F(IniFileTest, AFileKeptBehindALinkIsWrittenWhereItLiesWithItsMode) {
    const std::string Kept = Dir.Path("kept/test.ini");
    std::filesystem::create_directories(Dir.Path("kept"));
    const std::string Old = "[S]\r\nK=old\r\n";
    TFileStream(Kept, fmCreate).WriteBuffer(Old.data(), int64_t(Old.size()));
    ASSERT_EQ(::chmod(Kept.c_str(), 0600), 0);
    std::filesystem::create_symlink(Kept, Path);
    TIniFile ini(Path);
    ini.WriteString("S", "K", "new");
    // A rename over the link itself would turn it into a plain file and leave the kept one with
    // the old text.
    EXPECT_TRUE(std::filesystem::is_symlink(Path));
    EXPECT_EQ(Read(), "[S]\r\nK=new\r\n");
    struct stat after {};
    ASSERT_EQ(::stat(Kept.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path("kept")), {}), 1)
        << "nothing left beside it";
}

TEST_F(IniFileTest, AFileThatCannotBeReadOrWrittenIsNeverWritten) {
    const std::string Kept = "[Port]\r\nName=COM1\r\nBaud=9600\r\n";
    const struct {
        const char* Name;
        std::function<void(TIniFile&)> Change;
    } Changes[] = {
        {"WriteString",
         [](TIniFile& Ini) {
             Ini.WriteString("Port", "Name", "COM2");
         }},
        {"EraseSection",
         [](TIniFile& Ini) {
             Ini.EraseSection("Port");
         }},
        {"DeleteKey",
         [](TIniFile& Ini) {
             Ini.DeleteKey("Port", "Baud");
         }},
    };
    // The cases are neither readable nor writable, writable only, and readable only. Where the old
    // content cannot be read, writing would lose the other lines, so even mode 0200 must be
    // refused.
    const struct {
        mode_t Mode;
        const char* Read; // what a read of Name gives
        const char* Reason;
    } Modes[] = {
        {0000, "unread", ": the file cannot be read (Permission denied)"},
        {0200, "unread", ": the file cannot be read (Permission denied)"},
        {0444, "COM1", ": Permission denied"},
    };
    for (const auto& [Mode, ReadName, Reason] : Modes) {
        for (const auto& Change : Changes) {
            SCOPED_TRACE(std::string(Change.Name) + " on mode " + std::to_string(Mode));
            // The last round left a file with a restricted mode; removing it lets Write start from
            // a fresh one.
            std::filesystem::remove(Path);
            Write(Kept);
            ASSERT_EQ(::chmod(Path.c_str(), Mode), 0);
            // The superuser passes the mode checks on reading, so the work is done without those
            // rights. The message comes back as the result and is compared outside.
            const std::string Failure = kvtest::AsOrdinaryUser([&] {
                TIniFile Ini(Path);
                EXPECT_EQ(Ini.ReadString("Port", "Name", "unread"), ReadName)
                    << "an unreadable file reads empty";
                try {
                    Change.Change(Ini);
                } catch (const EIniFileException& E) {
                    return E.Message;
                }
                // Reached only if the change went through; this text then fails the comparison
                // below.
                return std::string("no exception");
            });
            EXPECT_EQ(Failure, "Unable to write to " + Path + Reason);
            struct stat After {};
            ASSERT_EQ(::stat(Path.c_str(), &After), 0);
            EXPECT_EQ(After.st_mode & 07777, Mode);
            // Runs outside AsOrdinaryUser, since modes 0000 and 0200 would refuse this read to an
            // ordinary user.
            EXPECT_EQ(Read(), Kept);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Root()), {}), 1)
                << "nothing left beside it";
        }
    }
}
