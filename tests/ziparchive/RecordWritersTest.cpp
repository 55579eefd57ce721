// Member headers and the end record written back, read by this reader and by the oracle tools.
#include "rtl/Cp1252.h"
#include "ziparchive/support/Oracle.h"
#include "ziparchive/support/ScopedLang.h"
#include "ziparchive/support/ZipFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ziptest;

namespace {

// Packs a date and time into 32 bits, with years since 1980 on top and two-second units in the
// lowest five bits. S / 2 drops an odd second, so 14 and 15 both store 7. Y must be at least 1980,
// or the unsigned subtraction wraps.
uint32_t Dos(uint32_t Y, uint32_t Mo, uint32_t D, uint32_t H, uint32_t Mi, uint32_t S) {
    return (Y - 1980) << 25 | Mo << 21 | D << 16 | H << 11 | Mi << 5 | S / 2;
}

// A stamp that names no real date fails the running test without stopping it.
TDateTime Calendar(uint32_t DosDateTime) {
    TDateTime value = 0;
    EXPECT_TRUE(DosDateTimeToDateTime(DosDateTime, value));
    return value;
}

} // namespace

TEST(RecordWriters, SetDateTimeStoresTheMsDosFormRepaired) {
    // TDateTime counts days, so 1.0 / 86400 is one second: 13:14:14 becomes 13:14:15 and is stored
    // as 14 again. Values outside 1980 to 2099 must land on the nearest end of that range.
    struct TCase {
        TDateTime Value;
        uint32_t Expected;
    } cases[] = {
        {Calendar(Dos(2024, 2, 29, 13, 14, 14)) + 1.0 / 86400, Dos(2024, 2, 29, 13, 14, 14)},   // odd second
        {Calendar(Dos(1980, 1, 1, 0, 0, 0)) - 1, Dos(1980, 1, 1, 0, 0, 0)},                     // 1979
        {Calendar(Dos(2099, 12, 31, 23, 59, 58)) + 2.0 / 86400, Dos(2099, 12, 31, 23, 59, 58)}, // 2100
        {Calendar(Dos(2099, 12, 31, 23, 59, 58)) + 400, Dos(2099, 12, 31, 23, 59, 58)},
    };
    for (const TCase& c : cases) {
        TZipHeaderInfo header;
        header.SetDateTime(c.Value);
        EXPECT_EQ(header.last_mod_file_date_time, c.Expected) << c.Value;
    }
}

TEST(RecordWriters, WrittenRecordsReadBackHereAndInTheOracleTools) {
    // Stays in force to the end of the test, so names are written and read back under the same
    // code page.
    TScopedLang lang("it_IT.UTF-8"); // OEM code page 850
    struct TMember {
        const char* Directory;
        const char* Name;
        // Goes into the high byte of version_made_by. With 0 the name is written in the OEM code
        // page, with 3 its bytes stay as given.
        uint8_t Host;
        const char* Comment;
        std::string Data;
    } members[] = {{"Sm\xF8rrebr\xF8"
                    "d\\",
                    "men\xF9.txt", 0, "", "stored on MS-DOS\n"},
                   {"notes\\", "caf\xE9.txt", 3, "a member comment", "from a Unix host\n"},
                   {"", "plain.txt", 0, "", ""}};
    kvtest::TempDir dir;
    const std::string archive = dir.Path("written.zip");
    // The seconds are even, so the two-second resolution loses nothing and exact comparison works.
    const uint32_t stamp = Dos(2024, 12, 12, 12, 0, 10);
    {
        // The enclosing block closes the stream before other programs open the archive.
        TFileStream stream(archive, fmCreate);
        std::vector<std::unique_ptr<TZipHeaderInfo>> headers;
        for (const TMember& m : members) {
            auto header = std::make_unique<TZipHeaderInfo>();
            header->version_made_by = static_cast<uint16_t>(m.Host << 8 | 20);
            header->compression_method = 0;
            // Checksum and sizes must be set before SaveLocalToStream, since the local header
            // precedes the data. Method 0 stores the bytes unchanged, which makes both sizes
            // equal.
            header->crc32 = Crc32(m.Data);
            header->compressed_size = header->uncompressed_size = static_cast<int32_t>(m.Data.size());
            header->SetDateTime(Calendar(stamp));
            header->Setdirectory(m.Directory);
            header->Setfilename(m.Name);
            if (*m.Comment)
                header->SetFileComment(AnsiString(m.Comment));
            header->SaveLocalToStream(stream);
            stream.WriteBuffer(m.Data.data(), static_cast<int64_t>(m.Data.size()));
            headers.push_back(std::move(header));
        }
        TEndCentral end;
        // The central directory starts right after the last member's data. Its size is taken
        // below, before the end record moves the position further.
        end.offset_central = static_cast<uint32_t>(stream.Position());
        for (const auto& header : headers)
            header->SaveCentralToStream(stream);
        end.size_central = static_cast<uint32_t>(stream.Position()) - end.offset_central;
        end.total_entries_central = end.total_entries_central_on_disk = static_cast<uint16_t>(headers.size());
        end.SetNewZipComment("written back");
        end.SaveToStream(stream);
    }

    const TRunResult test = RunCommand("unzip -t " + Quote(archive));
    EXPECT_EQ(test.Status, 0) << test.Output;
    // Python reads names without the UTF-8 flag in the code page it is told.
    const TRunResult python =
        RunCommand("/usr/bin/python3 -c \"import zipfile,sys\n"
                   "z = zipfile.ZipFile(sys.argv[1], metadata_encoding='cp850')\n"
                   "print(z.comment.decode())\n"
                   "for i in z.infolist(): print(i.filename, i.date_time, i.comment)\" " +
                   Quote(archive));
    // The output is brought from UTF-8 to single bytes to match the literals.
    EXPECT_EQ(Utf8ToCp1252(python.Output),
              "written back\n"
              "Sm\xF8rrebr\xF8"
              "d/men\xF9.txt (2024, 12, 12, 12, 0, 10) b''\n"
              // a Unix host's bytes stay Windows-1252; code page 850 reads 0xE9 as U-acute
              "notes/caf\xDA.txt (2024, 12, 12, 12, 0, 10) b'a member comment'\n"
              "plain.txt (2024, 12, 12, 12, 0, 10) b''\n");

    TUnZip zip;
    zip.SetZipName(archive);
    zip.ReadZip();
    ASSERT_EQ(zip.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(zip.GetFullname(i), AnsiString(members[i].Directory) + members[i].Name);
        EXPECT_EQ(zip.GetFileComment(i), members[i].Comment);
        EXPECT_DOUBLE_EQ(zip.GetDateTime(i), Calendar(stamp));
        // Starts null; the call supplies the memory, and the caller releases it with free.
        uint8_t* buffer = nullptr;
        EXPECT_EQ(zip.UnZipToBufferByIndex(buffer, i), 1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), members[i].Data.size()), members[i].Data);
        std::free(buffer);
    }
    EXPECT_EQ(zip.GetZipComment(), "written back");
}
