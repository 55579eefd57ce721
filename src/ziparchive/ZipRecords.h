// The archive's three record layouts, one member's header (TZipHeaderInfo) and the end record (TEndCentral).
#pragma once

#include "framework/Persistent.h"
#include "rtl/Object.h"
#include "rtl/Stream.h"
#include "ziparchive/Zplib.h"

#include <cstdint>
#include <functional>
#include <optional>

extern uint32_t CENTSIG, LOCSIG, ENDSIG;
extern uint8_t LOC4, LOC3, LOC2, LOC1, END4;
// Sets the three signatures; a zero stands for the default.
void setZipSignatures(uint32_t Central, uint32_t Local, uint32_t End);

constexpr int kLocalHeaderSize = 30;
constexpr int kCentralHeaderSize = 46;
constexpr int kEndCentralSize = 22;

enum : uint16_t {
    kFlagEncrypted = 0x0001,
    kFlagDescriptor = 0x0008,
    kFlagUtf8 = 0x0800,
};

// The fixed parts of the three records as they lie in the archive; FromBytes and ToBytes convert the
// little-endian bytes.
struct local_file_header {
    uint32_t signature;
    uint16_t version_needed_to_extract, general_purpose_bit_flag, compression_method;
    uint32_t last_mod_file_date_time, crc32, compressed_size, uncompressed_size;
    uint16_t filename_length, extra_field_length;

    static local_file_header FromBytes(const uint8_t (&Raw)[kLocalHeaderSize]);
    void ToBytes(uint8_t (&Raw)[kLocalHeaderSize]) const;
};

struct central_file_header {
    uint32_t signature;
    uint16_t version_made_by, version_needed_to_extract, general_purpose_bit_flag, compression_method;
    uint32_t last_mod_file_date_time, crc32, compressed_size, uncompressed_size;
    uint16_t filename_length, extra_field_length, file_comment_length, disk_number_start,
        internal_file_attributes;
    uint32_t external_file_attributes, relative_offset_local_header;

    static central_file_header FromBytes(const uint8_t (&Raw)[kCentralHeaderSize]);
    void ToBytes(uint8_t (&Raw)[kCentralHeaderSize]) const;
};

struct end_of_central {
    uint32_t signature;
    uint16_t number_this_disk, number_disk_with_start_central, total_entries_central_on_disk,
        total_entries_central;
    uint32_t size_central, offset_central;
    uint16_t zipfile_comment_length;

    static end_of_central FromBytes(const uint8_t* Raw);
    void ToBytes(uint8_t (&Raw)[kEndCentralSize]) const;
};

// The short names of methods 0 to 8.
extern const char* const comp_method[9];

// Switches the stream to the next part of a multi-part archive.
using TNewDiskEvent = std::function<void(TObject* Sender, TStream*& Stream)>;

class TZipHeaderInfo : public TPersistent {
    KV_CLASS(TZipHeaderInfo, TPersistent)
public:
    TZipHeaderInfo() { Clear(); }
    // A header from a record and the member's full name, as SetFromCentral and SetFromLocal make it.
    TZipHeaderInfo(const central_file_header& Record, const AnsiString& FullName);
    TZipHeaderInfo(const local_file_header& Record, const AnsiString& FullName);

    uint16_t version_made_by, version_needed, flag, compression_method;
    uint32_t last_mod_file_date_time, crc32;
    int32_t compressed_size, uncompressed_size;
    uint16_t filename_length, extra_field_length, local_extra_field_length, file_comment_length;
    uint16_t disk_number_start, internal_file_attributes;
    uint32_t external_file_attributes;
    int32_t relative_offset, central_offset;
    uint8_t ProcessFlag, FileIsOK, Selected;
    // Copied from the reader when the header is made: names of MS-DOS origin are in the OEM code page.
    bool OEMConvert = true;

    const AnsiString& filename() const { return FFilename; }
    const AnsiString& directory() const { return FDirectory; }
    void Setfilename(const AnsiString& Value);
    // Appends "\" to a non-empty value that lacks it.
    void Setdirectory(const AnsiString& Value);

    void Clear();
    // Fill every field the record holds from it, the date repaired; the full name is split at its last "\" or
    // ":" into directory and file name; the loaded comment, the process flag and the mark are cleared. A
    // header from a record alone knows no stream position: central_offset is 0, and so is relative_offset
    // for a local record.
    void SetFromCentral(const central_file_header& Record, const AnsiString& FullName);
    void SetFromLocal(const local_file_header& Record, const AnsiString& FullName);

    // Stores a calendar value as the MS-DOS date and time (2-second steps, years 1980 to 2099).
    void SetDateTime(TDateTime Value);
    // Convert a name in place between the ANSI and the OEM code page while OEMConvert is set; false when a
    // character has no counterpart and became "?".
    bool ToOEM(AnsiString& Name) const;
    bool FromOEM(AnsiString& Name) const;

    bool GetIsEncrypted() const { return flag & kFlagEncrypted; }
    bool GetHasDescriptor() const { return flag & kFlagDescriptor; }
    bool GetHasComment() const { return file_comment_length != 0; }
    int GetLocalSize() const { return kLocalHeaderSize + filename_length + local_extra_field_length; }
    int GetCentralSize() const {
        return kCentralHeaderSize + filename_length + extra_field_length + file_comment_length;
    }

    void SetFileComment(const std::optional<AnsiString>& Comment);
    void SetNewFileComment(const AnsiString& Comment) { SetFileComment(Comment); }
    const std::optional<AnsiString>& LoadedComment() const { return FFileComment; }
    // The comment read from the member's central header; none when it has no comment.
    std::optional<AnsiString> Getfilecomment(TStream& Stream) const;

    // Read the record at the stream's position; false (position restored) when none is there. The
    // central reader completes a header cut by the end of a part through NewDisk when one is given.
    // Names flagged as UTF-8 are kept as Windows-1252 text like every other name; see NameIsExact.
    bool ReadCentralFromStream(TStream*& Stream, const TNewDiskEvent& NewDisk, TObject* Sender);
    bool ReadLocalFromStream(TStream& Stream);
    // Write the records back, with "/" between folders and the name in UTF-8 when flagged so, else in the
    // OEM code page for a member of an MS-DOS host (as the central reader converts it). No extra field is
    // kept: its lengths are written as 0; the comment goes out when it is loaded. The local writer records
    // where it wrote the header.
    void SaveCentralToStream(TStream& Stream) const;
    void SaveLocalToStream(TStream& Stream);
    // False when the stored UTF-8 name holds characters that Windows-1252 cannot represent: they read "?",
    // so the name cannot be created without colliding with others.
    bool NameIsExact() const { return FNameIsExact; }

protected:
    // Copies every field into another header, the comment as a copy of its own.
    void AssignTo(TPersistent* Dest) override;

private:
    // The stored name as Windows-1252 text: from UTF-8 when flagged so, else from the OEM code page when
    // OemName; Exact tells whether every character came through.
    AnsiString DecodeName(const AnsiString& Stored, uint16_t Flag, bool OemName, bool& Exact) const;
    AnsiString StoredName(bool OemName) const;
    // The fields both records hold under the same names, from "version needed" to the extra field length.
    template <class Record>
    void SetSharedFields(const Record& R);
    template <class Record>
    void PutSharedFields(Record& R, size_t NameLength) const;
    void SetFullName(AnsiString Name);

    AnsiString FFilename, FDirectory;
    std::optional<AnsiString> FFileComment;
    bool FNameIsExact = true;
};

class TEndCentral : public TPersistent {
    KV_CLASS(TEndCentral, TPersistent)
public:
    TEndCentral() { Clear(); }

    uint32_t signature;
    uint16_t number_this_disk, number_disk_with_start_central, total_entries_central_on_disk,
        total_entries_central;
    uint32_t size_central, offset_central;
    uint16_t zipfile_comment_length;
    uint32_t comment_position;
    bool modified;

    void Clear();
    // The record's fields; no comment loaded, its position 0.
    void SetFromEndCentral(const end_of_central& Record);
    // Finds the record by searching backwards from the end; an empty stream is an archive with no members.
    bool ReadFromStream(TStream& Stream);
    // The 22 bytes, then the comment when one is loaded.
    void SaveToStream(TStream& Stream) const;
    bool GetZipHasComment() const { return zipfile_comment_length != 0; }
    void SetNewZipComment(const AnsiString& Comment);
    const std::optional<AnsiString>& LoadedComment() const { return FComment; }
    void SetLoadedComment(const AnsiString& Comment) { FComment = Comment; }
    AnsiString GetZipComment(TStream& Stream);
    int GetEndCentralSize() const { return kEndCentralSize + zipfile_comment_length; }

protected:
    // Copies every field into another end record, the comment as a copy of its own.
    void AssignTo(TPersistent* Dest) override;

private:
    std::optional<AnsiString> FComment;
};

// Little-endian fields of a raw record.
inline uint16_t GetLE16(const uint8_t* P) {
    return static_cast<uint16_t>(P[0] | P[1] << 8);
}
inline uint32_t GetLE32(const uint8_t* P) {
    return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}
inline void PutLE16(uint8_t* P, uint16_t V) {
    P[0] = static_cast<uint8_t>(V);
    P[1] = static_cast<uint8_t>(V >> 8);
}
inline void PutLE32(uint8_t* P, uint32_t V) {
    PutLE16(P, static_cast<uint16_t>(V));
    PutLE16(P + 2, static_cast<uint16_t>(V >> 16));
}
