// Names of members made on MS-DOS hosts, stored in the OEM code page of the locale.
#include "rtl/Cp1252.h"
#include "ziparchive/support/ScopedLang.h"
#include "ziparchive/support/ZipFixture.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ziptest;

namespace {

// Checks how member names stored in an MS-DOS code page reach the caller and the disk. One fixture
// archive is read under different locale settings, and its names are compared as Windows-1252
// text, as raw stored bytes and as UTF-8 names of extracted files. The locale has to be set before
// the archive is read, since it selects the code page.
const std::string kFixtures = std::string(KV_SOURCE_DIR) + "/tests/fixtures/ziparchive/";

// "name<TAB>size<TAB>crc" per member, names in Windows-1252 with "/" between folders.
std::string Listing(TUnZip& Zip) {
    std::ostringstream out;
    for (int i = 0; i < Zip.GetCount(); ++i) {
        AnsiString name = Zip.GetFullname(i);
        DOSToUnixFilename(name);
        char line[32];
        // The name goes to the stream separately, so the buffer holds only the numbers: at most 22
        // characters and the terminator.
        std::snprintf(line, sizeof line, "\t%d\t%08x\n", Zip.GetUnCompressedSize(i), Zip.GetCrc(i));
        out << name << line;
    }
    return out.str();
}

// Names as the reader gives them, backslashes between folders included.
std::vector<std::string> Names(TUnZip& Zip) {
    std::vector<std::string> names;
    for (int i = 0; i < Zip.GetCount(); ++i)
        names.push_back(Zip.GetFullname(i));
    return names;
}

} // namespace

TEST(OemNames, MsDosNamesReadThroughTheOemPageOfTheLocale) {
    // The two pages differ in some of the stored bytes: 0x9B is a cent sign in 437 but an o with
    // stroke in 850, so a wrong choice shows up in the listing.
    struct TCase {
        const char* Lang;
        const char* Listing; // written by Python from the same bytes
    } cases[] = {{"en_US.UTF-8", "cp437"}, {"C", "cp437"}, {"it_IT.UTF-8", "cp850"}, {"de_DE@euro", "cp850"}};
    for (const TCase& c : cases) {
        TScopedLang lang(c.Lang);
        TUnZip zip;
        zip.SetZipName(kFixtures + "msdos-oem.zip");
        zip.ReadZip();
        // Characters Windows-1252 lacks (a box-drawing line) read "?", as the listing's do once converted.
        EXPECT_EQ(Listing(zip), Utf8ToCp1252(ReadFile(kFixtures + "msdos-oem." + c.Listing + ".listing")))
            << c.Lang;
    }
}

TEST(OemNames, WithoutOemConvertTheStoredBytesStay) {
    TUnZip zip;
    zip.SetOEMConvert(false);
    zip.SetZipName(kFixtures + "msdos-oem.zip");
    zip.ReadZip();
    // Literals are split where the next letter is a hex digit, such as the "e" after 0xE1, which
    // would otherwise join the escape.
    EXPECT_EQ(Names(zip),
              (std::vector<std::string>{"gr\x81\xE1"
                                        "e.txt",
                                        "k\x9B"
                                        "benhavn.txt",
                                        "D\x99RFER\\\x84pfel.txt", "box\xC4.txt", "caf\xE9.txt"}));
}

TEST(OemNames, ExtractionWritesTheConvertedNamesAndRefusesInexactOnes) {
    TScopedLang lang("it_IT.UTF-8");
    TZipFixture f(TRawArchive{ReadFile(kFixtures + "msdos-oem.zip")});
    f.Zip.SetRecreateDirs(true);
    f.Zip.SetDoAll(true);
    // Four of the five members; the one with the box-drawing line is skipped.
    EXPECT_EQ(f.Zip.UnZip(), 4);
    EXPECT_EQ(f.Tree(),
              (std::vector<std::string>{"D\xC3\x96RFER/", "D\xC3\x96RFER/\xC3\xA4pfel.txt", "caf\xC3\xA9.txt",
                                        "gr\xC3\xBC\xC3\x9F"
                                        "e.txt",
                                        "k\xC3\xB8"
                                        "benhavn.txt"}));
    EXPECT_EQ(ReadFile(f.Out("k\xC3\xB8"
                             "benhavn.txt")),
              "k\x9B"
              "benhavn.txt\n");
    ASSERT_EQ(f.Skips.size(), 1u);
    EXPECT_EQ(f.Skips[0].Reason, srCreateError);
    EXPECT_EQ(f.Skips[0].Name, "box?.txt") << "it would be created on top of any other \"box?.txt\"";
}

TEST(OemNames, LocalHeadersFoundByTheRecoveryScanAreAlwaysConverted) {
    // Without its central directory only the local headers name the members, and they carry no host.
    TScopedLang lang("it_IT.UTF-8");
    const std::string whole = ReadFile(kFixtures + "msdos-oem.zip");
    // The end record closes with the directory's four-byte offset and a two-byte comment length,
    // hence the 6; this holds only while the archive has no comment.
    const uint32_t directory = GetLE32(reinterpret_cast<const uint8_t*>(whole.data()) + whole.size() - 6);
    TZipFixture f(TRawArchive{whole.substr(0, directory)});
    f.Zip.SetIncompleteZipMode(izAssumeBad);
    f.Zip.ReadZip();
    EXPECT_EQ(Names(f.Zip), (std::vector<std::string>{"gr\xFC\xDF"
                                                      "e.txt",
                                                      "k\xF8"
                                                      "benhavn.txt",
                                                      "D\xD6RFER\\\xE4pfel.txt", "box?.txt",
                                                      "caf\xDA.txt"})); // code page 850's 0xE9 is U-acute
}
