// Member headers and end records made from the archive's raw records, and copied between objects.
#include "ziparchive/ZipRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace {

// The stamp packs year, month, day, hour, minute and two-second units from the top bits down. Year
// 2105, hour 25, minute 61 and unit 31 (62 seconds) lie beyond what the repaired stamp keeps, yet
// 2105 - 1980 = 125 still fits the seven year bits.
constexpr uint32_t kOddStamp = (2105u - 1980) << 25 | 2u << 21 | 31u << 16 | 25u << 11 | 61u << 5 | 31u;
// The expected repair brings year, hour, minute and seconds down to 2099, 23, 59 and 58. Month 2
// and day 31 stay as they were, so the fields are limited one by one, with no check of the day
// against the month.
constexpr uint32_t kRepairedStamp = (2099u - 1980) << 25 | 2u << 21 | 31u << 16 | 23u << 11 | 59u << 5 | 29u;

// Flag 0x0009 sets bit 0 (encrypted) and bit 3 (data descriptor), which the checks read back
// through GetIsEncrypted and GetHasDescriptor. No name passed along with this record is 99
// characters long, so the expected directory and filename follow from FullName and not from
// filename_length.
central_file_header Central() {
    return {.signature = CENTSIG,
            .version_made_by = 0x0314,
            .version_needed_to_extract = 20,
            .general_purpose_bit_flag = 0x0009,
            .compression_method = 6,
            .last_mod_file_date_time = kOddStamp,
            .crc32 = 0xCAFEBABE,
            .compressed_size = 1000,
            .uncompressed_size = 3000,
            .filename_length = 99,
            .extra_field_length = 12,
            .file_comment_length = 7,
            .disk_number_start = 2,
            .internal_file_attributes = 0,
            .external_file_attributes = 0x81A40020,
            .relative_offset_local_header = 0x123456};
}

// Apart from the stamp and the name length, the values differ from those in Central(), so a field
// taken from the wrong kind of record shows up in the checks.
local_file_header Local() {
    return {.signature = LOCSIG,
            .version_needed_to_extract = 10,
            .general_purpose_bit_flag = 0x0002,
            .compression_method = 1,
            .last_mod_file_date_time = kOddStamp,
            .crc32 = 0x01020304,
            .compressed_size = 70,
            .uncompressed_size = 80,
            .filename_length = 99,
            .extra_field_length = 9};
}

// A header that carries traces of an earlier member and of an extraction run.
void Soil(TZipHeaderInfo& Header) {
    // The values set here differ from what the checks expect afterwards, so one that survives
    // SetFromCentral or SetFromLocal is noticed. For example, relative_offset 1234 has to become
    // 0x123456 from the central record and 0 from the local one.
    Header.Setdirectory("old");
    Header.Setfilename("old.txt");
    Header.SetNewFileComment("old comment");
    Header.ProcessFlag = 1;
    Header.Selected = 1;
    Header.central_offset = 4321;
    Header.relative_offset = 1234;
}

// Makes a header from the record both ways (the constructor, and SetFrom... on a used header) and checks
// what every record gives, then what is particular to this one.
template <class Record>
void CheckHeadersFrom(const Record& R, const char* FullName, const char* Directory, const char* Filename,
                      const std::function<void(const TZipHeaderInfo&)>& Particular) {
    TZipHeaderInfo made(R, FullName);
    TZipHeaderInfo reused;
    Soil(reused);
    // The branch must be chosen at compile time: each call is written for one record type, and the
    // discarded one is not instantiated for the other.
    if constexpr (std::is_same_v<Record, central_file_header>)
        reused.SetFromCentral(R, FullName);
    else
        reused.SetFromLocal(R, FullName);
    for (const TZipHeaderInfo* h : {&made, &reused}) {
        EXPECT_EQ(h->directory(), Directory);
        EXPECT_EQ(h->filename(), Filename);
        EXPECT_EQ(h->last_mod_file_date_time, kRepairedStamp);
        // Neither raw record carries this offset, so the new header must start at 0 and the reused
        // one must lose its 4321.
        EXPECT_EQ(h->central_offset, 0);
        EXPECT_EQ(h->ProcessFlag, 0);
        EXPECT_EQ(h->Selected, 0);
        // This holds for the central record too, although its file_comment_length is 7: the length
        // is known before the text is loaded.
        EXPECT_FALSE(h->LoadedComment()) << "a comment is read from the archive when asked for";
        Particular(*h);
    }
}

} // namespace

TEST(ZipRecords, HeadersFromRawRecordsTakeTheirFieldsSplitTheNameAndForgetTheRun) {
    // Directory keeps its closing backslash, and forward slashes are turned into backslashes. A
    // drive prefix such as "A:" gains a backslash and counts as the directory, and a name that
    // ends in a separator leaves an empty filename.
    struct TCase {
        const char* FullName;
        const char* Directory;
        const char* Filename;
    } names[] = {
        {"Data\\Sub\\x.txt", "Data\\Sub\\", "x.txt"},
        {"Data/Sub/x.txt", "Data\\Sub\\", "x.txt"},
        {"plain.txt", "", "plain.txt"},
        {"A:x", "A:\\", "x"},
        {"folder\\", "folder\\", ""},
    };
    for (const TCase& n : names) {
        SCOPED_TRACE(n.FullName);
        CheckHeadersFrom(Central(), n.FullName, n.Directory, n.Filename, [](const TZipHeaderInfo& h) {
            EXPECT_EQ(h.version_made_by, 0x0314);
            EXPECT_EQ(h.version_needed, 20);
            EXPECT_EQ(h.flag, 0x0009);
            EXPECT_EQ(h.compression_method, 6);
            EXPECT_EQ(h.crc32, 0xCAFEBABE);
            EXPECT_EQ(h.compressed_size, 1000);
            EXPECT_EQ(h.uncompressed_size, 3000);
            EXPECT_EQ(h.extra_field_length, 12);
            // The central record's extra length goes to extra_field_length, and the local one's to
            // local_extra_field_length. Each kind leaves the other's field at 0, so 12 and 9 never
            // land in the same place.
            EXPECT_EQ(h.local_extra_field_length, 0);
            EXPECT_EQ(h.file_comment_length, 7);
            EXPECT_EQ(h.disk_number_start, 2);
            EXPECT_EQ(h.internal_file_attributes, 0);
            EXPECT_EQ(h.external_file_attributes, 0x81A40020u);
            EXPECT_EQ(h.relative_offset, 0x123456);
            EXPECT_TRUE(h.GetIsEncrypted());
            EXPECT_TRUE(h.GetHasDescriptor());
        });
        CheckHeadersFrom(Local(), n.FullName, n.Directory, n.Filename, [](const TZipHeaderInfo& h) {
            EXPECT_EQ(h.version_made_by, 0);
            EXPECT_EQ(h.version_needed, 10);
            EXPECT_EQ(h.flag, 0x0002);
            EXPECT_EQ(h.compression_method, 1);
            EXPECT_EQ(h.crc32, 0x01020304u);
            EXPECT_EQ(h.compressed_size, 70);
            EXPECT_EQ(h.uncompressed_size, 80);
            EXPECT_EQ(h.extra_field_length, 0);
            EXPECT_EQ(h.local_extra_field_length, 9);
            // A local record has no comment length, disk number or header offset. For the reused
            // header this 0 also shows that the length of "old comment" was dropped.
            EXPECT_EQ(h.file_comment_length, 0);
            EXPECT_EQ(h.disk_number_start, 0);
            EXPECT_EQ(h.relative_offset, 0);
        });
    }
}

TEST(ZipRecords, RawRecordsRoundTripThroughTheirBytes) {
    uint8_t central[kCentralHeaderSize];
    Central().ToBytes(central);
    const central_file_header c = central_file_header::FromBytes(central);
    // Reading the first four bytes as little-endian pins the byte order itself; a round trip alone
    // would also pass if ToBytes and FromBytes shared the same wrong order.
    EXPECT_EQ(GetLE32(central), 0x02014b50u);
    EXPECT_EQ(GetLE32(central + 42), 0x123456u) << "the local header offset closes the record";
    EXPECT_EQ(c.relative_offset_local_header, 0x123456u);
    EXPECT_EQ(c.external_file_attributes, 0x81A40020u);
    EXPECT_EQ(c.file_comment_length, 7);

    uint8_t local[kLocalHeaderSize];
    Local().ToBytes(local);
    EXPECT_EQ(GetLE16(local + 28), 9) << "the extra length closes the record";
    EXPECT_EQ(local_file_header::FromBytes(local).uncompressed_size, 80u);

    // The initialisers follow the record's field order. The two entry counts differ, 12 on this
    // disk and 13 in total, so swapping them would be caught.
    const end_of_central record{ENDSIG, 1, 1, 12, 13, 0x400, 0x1000, 5};
    uint8_t end[kEndCentralSize];
    record.ToBytes(end);
    EXPECT_EQ(GetLE16(end + 20), 5);
    TEndCentral fromRecord;
    // The object gets a comment and a position first, so that the checks below prove
    // SetFromEndCentral clears both.
    fromRecord.SetNewZipComment("loaded");
    fromRecord.comment_position = 77;
    fromRecord.SetFromEndCentral(end_of_central::FromBytes(end));
    EXPECT_EQ(fromRecord.number_this_disk, 1);
    EXPECT_EQ(fromRecord.number_disk_with_start_central, 1);
    EXPECT_EQ(fromRecord.total_entries_central_on_disk, 12);
    EXPECT_EQ(fromRecord.total_entries_central, 13);
    EXPECT_EQ(fromRecord.size_central, 0x400u);
    EXPECT_EQ(fromRecord.offset_central, 0x1000u);
    // The length is the record's 5, not the 6 characters of "loaded" that were set before.
    EXPECT_EQ(fromRecord.zipfile_comment_length, 5);
    EXPECT_EQ(fromRecord.comment_position, 0u);
    EXPECT_FALSE(fromRecord.LoadedComment()) << "the comment of the earlier record is released";
}

TEST(ZipRecords, RecordsCopyIntoTheirOwnKindOnlyAndTheCommentBecomesACopy) {
    TZipHeaderInfo header(Central(), "dir\\name.txt");
    header.SetNewFileComment("first");
    header.FileIsOK = 2;
    header.OEMConvert = false;
    // This offset and FileIsOK are not read from a record, so the copy can have 99 and 2 only if
    // Assign carries them over.
    header.central_offset = 99;
    TZipHeaderInfo copy;
    copy.Assign(&header);
    // Changing the source after Assign shows that the copy holds its own comment; a shared one
    // would now read "changed later".
    header.SetNewFileComment("changed later");
    EXPECT_EQ(copy.directory() + copy.filename(), "dir\\name.txt");
    EXPECT_EQ(copy.crc32, 0xCAFEBABE);
    EXPECT_EQ(copy.last_mod_file_date_time, kRepairedStamp);
    EXPECT_EQ(copy.relative_offset, 0x123456);
    EXPECT_EQ(copy.central_offset, 99);
    EXPECT_EQ(copy.FileIsOK, 2);
    EXPECT_FALSE(copy.OEMConvert);
    // SetNewFileComment replaced the record's length of 7 with the 5 characters of "first", and
    // the copy takes that newer length.
    EXPECT_EQ(copy.file_comment_length, 5);
    EXPECT_EQ(copy.LoadedComment(), AnsiString("first"));

    TEndCentral end;
    end.SetFromEndCentral({ENDSIG, 3, 2, 4, 9, 100, 200, 6});
    end.SetNewZipComment("zipped");
    end.modified = true;
    TEndCentral endCopy;
    endCopy.Assign(&end);
    end.SetNewZipComment("other");
    EXPECT_EQ(endCopy.number_this_disk, 3);
    EXPECT_EQ(endCopy.total_entries_central, 9);
    EXPECT_EQ(endCopy.offset_central, 200u);
    EXPECT_TRUE(endCopy.modified);
    EXPECT_EQ(endCopy.LoadedComment(), AnsiString("zipped"));

    // The message names the source type first and the target second, and a null source is reported
    // as nil instead of being dereferenced.
    struct TRefused {
        TPersistent* Target;
        TPersistent* Source;
        const char* Message;
    } refused[] = {
        {&copy, &end, "Cannot assign a TEndCentral to a TZipHeaderInfo"},
        {&endCopy, &header, "Cannot assign a TZipHeaderInfo to a TEndCentral"},
        {&copy, nullptr, "Cannot assign a nil to a TZipHeaderInfo"},
    };
    for (const TRefused& r : refused) {
        try {
            r.Target->Assign(r.Source);
            // Reached only when Assign returns normally, so a missing exception counts as a
            // failure too.
            ADD_FAILURE() << r.Message;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, r.Message);
        }
    }
    EXPECT_EQ(copy.crc32, 0xCAFEBABE) << "a refused copy changes nothing";
}
