// The firmware file fixtures of tests/fixtures/programming (make_pro.py writes them).
#include "programming/ProFileSections.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace {

// KV_SOURCE_DIR has to expand to a string literal for the two parts to join, and the closing slash
// matters because file names are appended directly.
const std::string Fixtures = KV_SOURCE_DIR "/tests/fixtures/programming/";

struct SectionExpect {
    const char* Name;
    char Type;
    std::int32_t Length;
    std::int32_t Offset;
    // Offset plus the header length, which the cases show as 27 bytes for type B and 32 for type
    // A: a B section at 44 has its data at 71, an A section at 93 has it at 125.
    std::int64_t DataOffset;
    // False does not make the file invalid: length-past-end.pro is accepted although 27 + 4096
    // lies beyond its end, so a reader of the data has to ask this first.
    bool DataInFile;
};

struct ProCase {
    const char* File;
    bool Valid;
    std::vector<SectionExpect> Sections;
};

void PrintTo(const ProCase& c, std::ostream* os) {
    *os << c.File;
}

// A missing fixture throws instead of returning false; otherwise the cases that expect an invalid
// file would pass without one. The unique_ptr closes the file on both ways out.
bool Read(const std::string& name, TProSections& out) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen((Fixtures + name).c_str(), "rb"),
                                                         std::fclose);
    if (!file)
        throw std::runtime_error("missing fixture " + name);
    return ReadProSections(file.get(), out);
}

class ProFileSections : public testing::TestWithParam<ProCase> {};

TEST_P(ProFileSections, ReadsTheHeadersTheFileHolds) {
    const ProCase& c = GetParam();
    TProSections read;
    ASSERT_EQ(Read(c.File, read), c.Valid);
    if (!c.Valid)
        return;
    // Checked with ASSERT because the loop indexes both lists by the expected count.
    ASSERT_EQ(read.Sections.size(), c.Sections.size());
    for (std::size_t i = 0; i < c.Sections.size(); ++i) {
        const TProSection& got = read.Sections[i];
        const SectionExpect& want = c.Sections[i];
        SCOPED_TRACE("section " + std::to_string(i));
        EXPECT_EQ(got.Name, want.Name);
        EXPECT_EQ(got.Type, want.Type);
        EXPECT_EQ(got.Length, want.Length);
        EXPECT_EQ(got.Offset, want.Offset);
        EXPECT_EQ(got.DataOffset(), want.DataOffset);
        EXPECT_EQ(got.DataInFile(read.FileSize), want.DataInFile);
    }
}

// In these files a section starts two bytes after the data of the one before: S0 has 3 bytes at
// 27, ending at 30, and S1 starts at 32. For the largest length, 27 + 0x7FFFFFFF is 2147483674,
// more than 32 signed bits hold; a wrapped sum would be negative and seem to lie inside the file.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ProFileSections,
    testing::Values(ProCase{"empty.pro", false, {}}, ProCase{"wrong-marker.pro", false, {}},
                    ProCase{"wrong-type.pro", false, {}},
                    ProCase{"one-section.pro", true, {{"9400      ", 'B', 16, 0, 27, true}}},
                    ProCase{"mixed-types.pro",
                            true,
                            {{"ZAVNE", 'A', 10, 0, 32, true},
                             {"BOOT", 'B', 20, 44, 71, true},
                             {"TABLES", 'A', 5, 93, 125, true}}},
                    ProCase{"full-fields.pro", true, {{"ABCDEFGHIJKLMN", 'B', 4, 0, 27, true}}},
                    ProCase{"length-past-end.pro", true, {{"9400", 'B', 4096, 0, 27, false}}},
                    ProCase{"six-sections.pro",
                            true,
                            {{"S0", 'B', 3, 0, 27, true},
                             {"S1", 'B', 4, 32, 59, true},
                             {"S2", 'B', 5, 65, 92, true},
                             {"S3", 'B', 6, 99, 126, true},
                             {"S4", 'B', 7, 134, 161, true}}},
                    // After a complete section, bytes that start no section make the file invalid.
                    ProCase{"trailing-bytes.pro", false, {}},
                    // Headers cut short by the end of the file are not read past it.
                    ProCase{"cut-header.pro", false, {}}, ProCase{"cut-type-a.pro", false, {}},
                    // A length with the top bit set would point backwards into the file.
                    ProCase{"negative-length.pro", false, {}},
                    // The largest length does not wrap around into the file.
                    ProCase{"huge-length.pro", true, {{"9400", 'B', 0x7FFFFFFF, 0, 27, false}}}));

// The trimming belongs to DeviceCode alone: Name keeps its padding, as the case above expects for
// this same file, and Version keeps its spaces.
TEST(ProFileSections, DeviceCodeIsTheTrimmedFirstName) {
    TProSections read;
    ASSERT_TRUE(Read("one-section.pro", read));
    EXPECT_EQ(read.DeviceCode(), "9400");
    EXPECT_EQ(read.Sections[0].Version, " 2.10 ");
}

// Calls the reader directly, since the Read helper throws before it would pass on a null file.
TEST(ProFileSections, ANullFileIsNotAFirmwareFile) {
    TProSections read;
    EXPECT_FALSE(ReadProSections(nullptr, read));
    EXPECT_TRUE(read.Sections.empty());
}

} // namespace
