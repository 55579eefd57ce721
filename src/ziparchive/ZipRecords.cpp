/*
 * Converts the archive's directory records between stored bytes, plain structures and the objects
 * TZipHeaderInfo and TEndCentral. Reading goes from stream to byte array to record to object, and
 * saving runs the same way back, with one layout function per record serving both directions.
 * Names are kept in memory as Windows-1252 with backslashes and converted to their stored form
 * when saved. The signatures are global variables that the reading and writing code shares.
 */
#include "ziparchive/ZipRecords.h"

#include "ziparchive/Zplib.h"

#include "platform/OemCodePage.h"
#include "rtl/BytePointers.h"
#include "rtl/Cp1252.h"

#include <algorithm>
#include <vector>

// Stored low byte first: 0x04034b50 appears in a file as "P", "K", 3, 4.
uint32_t CENTSIG = 0x02014b50, LOCSIG = 0x04034b50, ENDSIG = 0x06054b50;
// LOC4 is the first byte in the file and LOC1 the last. They mirror LOCSIG, and END4 mirrors the
// first byte of ENDSIG, so they must change together.
uint8_t LOC4 = 'P', LOC3 = 'K', LOC2 = 3, LOC1 = 4, END4 = 'P';

// Indexed by the compression method, 0 to 8; a caller has to check for higher numbers first.
const char* const comp_method[9] = {"STOR", "SHR", "RED1", "RED2", "RED3", "RED4", "IMP", "TOK", "DEF"};

// Zero selects the standard value for that signature. The change holds for the whole program:
// archives with other signatures are no longer recognized until it is undone, and the single bytes
// are derived anew to stay in step.
void setZipSignatures(uint32_t Central, uint32_t Local, uint32_t End) {
    CENTSIG = Central ? Central : 0x02014b50;
    LOCSIG = Local ? Local : 0x04034b50;
    ENDSIG = End ? End : 0x06054b50;
    LOC4 = static_cast<uint8_t>(LOCSIG);
    LOC3 = static_cast<uint8_t>(LOCSIG >> 8);
    LOC2 = static_cast<uint8_t>(LOCSIG >> 16);
    LOC1 = static_cast<uint8_t>(LOCSIG >> 24);
    END4 = static_cast<uint8_t>(ENDSIG);
}

KV_PUBLISHED(TZipHeaderInfo) {}
KV_PUBLISHED(TEndCentral) {}

namespace {

// Each record's layout, given once for reading and writing: Field(offset, member) for every field.
// The run both headers share goes from "version needed" to the extra field length (26 bytes).
template <class Record, class Visit>
void SharedLayout(Record& R, size_t At, Visit&& Field) {
    // At is 4 in the local header and 6 in the central one, which has an extra two-byte field in
    // front. The name length therefore lies at 4 + 22 = 26 or at 6 + 22 = 28.
    Field(At, R.version_needed_to_extract);
    Field(At + 2, R.general_purpose_bit_flag);
    Field(At + 4, R.compression_method);
    // Time and date are handled as one 32-bit value, with the time in the low half.
    Field(At + 6, R.last_mod_file_date_time);
    Field(At + 10, R.crc32);
    Field(At + 14, R.compressed_size);
    Field(At + 18, R.uncompressed_size);
    Field(At + 22, R.filename_length);
    Field(At + 24, R.extra_field_length);
}

template <class Record, class Visit>
void LocalLayout(Record& R, Visit&& Field) {
    Field(0, R.signature);
    SharedLayout(R, 4, Field);
}

template <class Record, class Visit>
void CentralLayout(Record& R, Visit&& Field) {
    Field(0, R.signature);
    Field(4, R.version_made_by);
    SharedLayout(R, 6, Field);
    // The shared run starts at 6 and is 26 bytes long, so the central header's own fields resume
    // at 32 and end at 46.
    Field(32, R.file_comment_length);
    Field(34, R.disk_number_start);
    Field(36, R.internal_file_attributes);
    Field(38, R.external_file_attributes);
    Field(42, R.relative_offset_local_header);
}

template <class Record, class Visit>
void EndLayout(Record& R, Visit&& Field) {
    Field(0, R.signature);
    Field(4, R.number_this_disk);
    Field(6, R.number_disk_with_start_central);
    Field(8, R.total_entries_central_on_disk);
    Field(10, R.total_entries_central);
    Field(12, R.size_central);
    Field(16, R.offset_central);
    Field(20, R.zipfile_comment_length);
}

// Fill the fields from the bytes, and the other way round.
auto ReadFrom(const uint8_t* Raw) {
    // The width comes from the member's type: two bytes, or else four. Changing a member's type in
    // a record therefore changes how many bytes are read and written for it.
    return [Raw](size_t At, auto& Value) {
        if constexpr (sizeof(Value) == 2)
            Value = GetLE16(Raw + At);
        else
            Value = GetLE32(Raw + At);
    };
}

auto WriteTo(uint8_t* Raw) {
    return [Raw](size_t At, const auto& Value) {
        if constexpr (sizeof(Value) == 2)
            PutLE16(Raw + At, Value);
        else
            PutLE32(Raw + At, Value);
    };
}

} // namespace

local_file_header local_file_header::FromBytes(const uint8_t (&Raw)[kLocalHeaderSize]) {
    local_file_header r{};
    LocalLayout(r, ReadFrom(Raw));
    return r;
}

void local_file_header::ToBytes(uint8_t (&Raw)[kLocalHeaderSize]) const {
    // In this const method the record type is deduced as const, so the same layout function serves
    // for writing.
    LocalLayout(*this, WriteTo(Raw));
}

central_file_header central_file_header::FromBytes(const uint8_t (&Raw)[kCentralHeaderSize]) {
    central_file_header r{};
    CentralLayout(r, ReadFrom(Raw));
    return r;
}

void central_file_header::ToBytes(uint8_t (&Raw)[kCentralHeaderSize]) const {
    CentralLayout(*this, WriteTo(Raw));
}

// Takes a bare pointer, because the record is found in the middle of a larger buffer. At least 22
// bytes must be readable there; the signature is for the caller to check.
end_of_central end_of_central::FromBytes(const uint8_t* Raw) {
    end_of_central r{};
    EndLayout(r, ReadFrom(Raw));
    return r;
}

void end_of_central::ToBytes(uint8_t (&Raw)[kEndCentralSize]) const {
    EndLayout(*this, WriteTo(Raw));
}

// The default constructor runs first because SetFromCentral leaves some fields alone, FileIsOK and
// OEMConvert among them.
TZipHeaderInfo::TZipHeaderInfo(const central_file_header& Record, const AnsiString& FullName)
    : TZipHeaderInfo() {
    SetFromCentral(Record, FullName);
}

TZipHeaderInfo::TZipHeaderInfo(const local_file_header& Record, const AnsiString& FullName)
    : TZipHeaderInfo() {
    SetFromLocal(Record, FullName);
}

// Describes a new, empty member with method 8 ("DEF" in comp_method). The high byte of
// version_made_by is 0, so its name counts as an OEM name when saved. OEMConvert keeps its value.
void TZipHeaderInfo::Clear() {
    version_made_by = 20;
    version_needed = 20;
    flag = 0;
    compression_method = 8;
    last_mod_file_date_time = 0;
    crc32 = 0xFFFFFFFF;
    compressed_size = uncompressed_size = 0;
    filename_length = extra_field_length = local_extra_field_length = file_comment_length = 0;
    disk_number_start = 0;
    internal_file_attributes = 1;
    external_file_attributes = 32;
    relative_offset = central_offset = 0;
    ProcessFlag = FileIsOK = Selected = 0;
    FFilename.clear();
    FDirectory.clear();
    FFileComment.reset();
    FNameIsExact = true;
}

void TZipHeaderInfo::AssignTo(TPersistent* Dest) {
    // A destination of another class is left to the base class.
    auto* target = dynamic_cast<TZipHeaderInfo*>(Dest);
    if (!target) {
        TPersistent::AssignTo(Dest);
        return;
    }
    if (target == this)
        return;
    // The fields are copied directly rather than through the setters, which would recompute the
    // name length. A new field has to be added here too, or copies will lack it.
    target->version_made_by = version_made_by;
    target->version_needed = version_needed;
    target->flag = flag;
    target->compression_method = compression_method;
    target->last_mod_file_date_time = last_mod_file_date_time;
    target->crc32 = crc32;
    target->compressed_size = compressed_size;
    target->uncompressed_size = uncompressed_size;
    target->filename_length = filename_length;
    target->extra_field_length = extra_field_length;
    target->local_extra_field_length = local_extra_field_length;
    target->file_comment_length = file_comment_length;
    target->disk_number_start = disk_number_start;
    target->internal_file_attributes = internal_file_attributes;
    target->external_file_attributes = external_file_attributes;
    target->relative_offset = relative_offset;
    target->central_offset = central_offset;
    target->ProcessFlag = ProcessFlag;
    target->FileIsOK = FileIsOK;
    target->Selected = Selected;
    target->OEMConvert = OEMConvert;
    target->FFilename = FFilename;
    target->FDirectory = FDirectory;
    target->FFileComment = FFileComment;
    target->FNameIsExact = FNameIsExact;
}

void TZipHeaderInfo::Setfilename(const AnsiString& Value) {
    if (Value == FFilename)
        return;
    FFilename = Value;
    // Counts the name as held in memory. The stored form can be longer, as UTF-8 needs several
    // bytes for an accented letter, so saving measures the converted name instead.
    filename_length = static_cast<uint16_t>(FDirectory.size() + FFilename.size());
}

void TZipHeaderInfo::Setdirectory(const AnsiString& Value) {
    AnsiString value = Value;
    // "docs" becomes "docs\" so that directory and file name can simply be joined; an empty
    // directory stays empty.
    if (!value.empty() && value.back() != '\\')
        value += '\\';
    if (value == FDirectory)
        return;
    FDirectory = value;
    filename_length = static_cast<uint16_t>(FDirectory.size() + FFilename.size());
}

// Splits at the last backslash or colon: "a/b/c.txt" gives the directory "a\b\" and the name
// "c.txt". The comment, ProcessFlag and Selected belong to the former member and are reset, so
// they have to be set after this call.
void TZipHeaderInfo::SetFullName(AnsiString Name) {
    std::replace(Name.begin(), Name.end(), '/', '\\');
    const size_t split = Name.find_last_of("\\:");
    FDirectory.clear();
    FFilename.clear();
    Setdirectory(split == AnsiString::npos ? AnsiString() : Name.substr(0, split + 1));
    Setfilename(split == AnsiString::npos ? Name : Name.substr(split + 1));
    // Set here as well because the setters return early on an unchanged value; for an empty name
    // neither would replace the old length.
    filename_length = static_cast<uint16_t>(Name.size());
    FFileComment.reset();
    ProcessFlag = 0;
    Selected = 0;
}

// True when no conversion is wanted or when the platform call reports success; the name is changed
// in place.
bool TZipHeaderInfo::ToOEM(AnsiString& Name) const {
    return !OEMConvert || platform::AnsiToOem(Name);
}

bool TZipHeaderInfo::FromOEM(AnsiString& Name) const {
    return !OEMConvert || platform::OemToAnsi(Name);
}

// Turns stored bytes into the in-memory Windows-1252 form. The UTF-8 flag takes precedence over
// OemName, and without either the bytes are taken as they are. Exact is set on every path.
AnsiString TZipHeaderInfo::DecodeName(const AnsiString& Stored, uint16_t Flag, bool OemName,
                                      bool& Exact) const {
    if (!(Flag & kFlagUtf8)) {
        AnsiString name = Stored;
        // A character the OEM page has and Windows-1252 lacks reads "?", like an unconvertible UTF-8 one.
        Exact = !OemName || FromOEM(name);
        return name;
    }
    const AnsiString name = Utf8ToCp1252(Stored);
    // Characters outside Windows-1252 (and broken sequences) come back as "?": the name no longer converts
    // back to what was stored.
    Exact = Cp1252ToUtf8(name) == Stored;
    return name;
}

// Works for both headers because their common members have the same names. The name and extra
// field lengths are left to the callers, which treat them differently.
template <class Record>
void TZipHeaderInfo::SetSharedFields(const Record& R) {
    version_needed = R.version_needed_to_extract;
    flag = R.general_purpose_bit_flag;
    compression_method = R.compression_method;
    last_mod_file_date_time = GoodTimeStamp(R.last_mod_file_date_time);
    crc32 = R.crc32;
    // Sizes of 2 GiB and more turn negative here; the cast back in PutSharedFields restores the
    // same 32 bits.
    compressed_size = static_cast<int32_t>(R.compressed_size);
    uncompressed_size = static_cast<int32_t>(R.uncompressed_size);
}

// NameLength is the length of the converted name about to be written, which can differ from
// filename_length.
template <class Record>
void TZipHeaderInfo::PutSharedFields(Record& R, size_t NameLength) const {
    R.version_needed_to_extract = version_needed;
    R.general_purpose_bit_flag = flag;
    R.compression_method = compression_method;
    R.last_mod_file_date_time = last_mod_file_date_time;
    R.crc32 = crc32;
    R.compressed_size = static_cast<uint32_t>(compressed_size);
    R.uncompressed_size = static_cast<uint32_t>(uncompressed_size);
    R.filename_length = static_cast<uint16_t>(NameLength);
    R.extra_field_length = 0; // no extra field is kept
}

void TZipHeaderInfo::SetFromCentral(const central_file_header& Record, const AnsiString& FullName) {
    version_made_by = Record.version_made_by;
    SetSharedFields(Record);
    extra_field_length = Record.extra_field_length;
    // The local header has an extra field of its own, whose length the central record does not
    // tell.
    local_extra_field_length = 0;
    file_comment_length = Record.file_comment_length;
    disk_number_start = Record.disk_number_start;
    internal_file_attributes = Record.internal_file_attributes;
    external_file_attributes = Record.external_file_attributes;
    relative_offset = static_cast<int32_t>(Record.relative_offset_local_header);
    // The record does not know its own position; ReadCentralFromStream fills it in afterwards.
    central_offset = 0;
    // Clears the comment text but not file_comment_length, which Getfilecomment needs to fetch the
    // text later.
    SetFullName(FullName);
    FNameIsExact = true;
}

// A local header has no attributes, so those fields keep what they held. With version_made_by at 0
// the host byte is 0 too, and a later save treats the name as an OEM name.
void TZipHeaderInfo::SetFromLocal(const local_file_header& Record, const AnsiString& FullName) {
    version_made_by = 0;
    SetSharedFields(Record);
    extra_field_length = 0;
    local_extra_field_length = Record.extra_field_length;
    file_comment_length = 0;
    disk_number_start = 0;
    relative_offset = central_offset = 0;
    SetFullName(FullName);
    FNameIsExact = true;
}

// The reverse of DecodeName: slashes come back first, then the flag chooses UTF-8, and otherwise
// OemName decides on the OEM conversion.
AnsiString TZipHeaderInfo::StoredName(bool OemName) const {
    AnsiString name = FDirectory + FFilename;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (flag & kFlagUtf8)
        return Cp1252ToUtf8(name);
    if (OemName)
        ToOEM(name);
    return name;
}

void TZipHeaderInfo::SetDateTime(TDateTime Value) {
    last_mod_file_date_time = GoodTimeStamp(DateTimeToDosDateTime(Value));
}

// No comment and an empty one both give length 0, though FFileComment still tells them apart.
void TZipHeaderInfo::SetFileComment(const std::optional<AnsiString>& Comment) {
    FFileComment = Comment;
    file_comment_length = static_cast<uint16_t>(Comment ? Comment->size() : 0);
}

// Reads the comment from the archive, not from FFileComment, and needs the central_offset set by
// ReadCentralFromStream. The stream is left at the end of what was read.
std::optional<AnsiString> TZipHeaderInfo::Getfilecomment(TStream& Stream) const {
    if (file_comment_length == 0)
        return std::nullopt;
    uint8_t header[kCentralHeaderSize];
    Stream.Seek(central_offset, TSeekOrigin::soBeginning);
    if (Stream.Read(header, kCentralHeaderSize) != kCentralHeaderSize)
        return std::nullopt;
    // The name length is taken from the stored header, since filename_length follows later
    // renaming. For a record at 1000 with a 9-byte name and 4 extra bytes the comment starts at
    // 1000 + 46 + 13 = 1059.
    Stream.Seek(GetLE16(header + 28) + extra_field_length, TSeekOrigin::soCurrent);
    AnsiString comment(file_comment_length, '\0');
    // A short read yields a shorter comment, and a negative result an empty one.
    comment.resize(
        static_cast<size_t>(std::max<int64_t>(0, Stream.Read(comment.data(), file_comment_length))));
    return comment;
}

// Reads one central record and answers false, with the object unchanged, if there is none. On
// success the stream stands right behind the name; the extra field and the comment are still ahead
// and must be skipped to reach the next record.
bool TZipHeaderInfo::ReadCentralFromStream(TStream*& Stream, const TNewDiskEvent& NewDisk, TObject* Sender) {
    const int64_t start = Stream->Position();
    uint8_t h[kCentralHeaderSize] = {};
    int64_t got = Stream->Read(h, kCentralHeaderSize);
    // The next disk is asked for when nothing is left here, or when the header was cut after a
    // recognizable signature. Other short reads just mean that no record is there.
    if ((got == 0 || (got < kCentralHeaderSize && got >= 4 && GetLE32(h) == CENTSIG)) && NewDisk) {
        NewDisk(Sender, Stream);
        // The handler may put another stream into Stream. If 10 bytes came from the old one, the
        // remaining 36 are appended behind them.
        got += Stream->Read(HugeOffset(h, got), kCentralHeaderSize - got);
    }
    const central_file_header record = central_file_header::FromBytes(h);
    if (got != kCentralHeaderSize || record.signature != CENTSIG) {
        Stream->Seek(start, TSeekOrigin::soBeginning);
        return false;
    }
    AnsiString name(record.filename_length, '\0');
    if (Stream->Read(name.data(), record.filename_length) != record.filename_length) {
        Stream->Seek(start, TSeekOrigin::soBeginning);
        return false;
    }
    bool exact;
    // A high byte of 0 in version_made_by marks a host whose names are in the OEM page.
    name = DecodeName(name, record.general_purpose_bit_flag, (record.version_made_by >> 8) == 0, exact);
    SetFromCentral(record, name);
    // Must follow SetFromCentral, which sets the flag to true.
    FNameIsExact = exact;
    central_offset = static_cast<int32_t>(start);
    return true;
}

// The counterpart for local headers, without a disk change. On failure the stream returns to where
// it was and the object is unchanged; on success it stands behind the name, before the extra
// field.
bool TZipHeaderInfo::ReadLocalFromStream(TStream& Stream) {
    const int64_t start = Stream.Position();
    uint8_t h[kLocalHeaderSize] = {};
    const bool complete = Stream.Read(h, kLocalHeaderSize) == kLocalHeaderSize;
    const local_file_header record = local_file_header::FromBytes(h);
    if (!complete || record.signature != LOCSIG) {
        Stream.Seek(start, TSeekOrigin::soBeginning);
        return false;
    }
    AnsiString name(record.filename_length, '\0');
    if (Stream.Read(name.data(), record.filename_length) != record.filename_length) {
        Stream.Seek(start, TSeekOrigin::soBeginning);
        return false;
    }
    bool exact;
    // A local header does not name its host, so the OEM page is assumed unless the UTF-8 flag is
    // set.
    name = DecodeName(name, record.general_purpose_bit_flag, true, exact);
    SetFromLocal(record, name);
    FNameIsExact = exact;
    relative_offset = static_cast<int32_t>(start);
    return true;
}

void TZipHeaderInfo::SaveCentralToStream(TStream& Stream) const {
    // Converted before the header is built, because the header has to state the length of the
    // converted name.
    const AnsiString name = StoredName((version_made_by >> 8) == 0);
    // Only a comment held in memory is written; one that still lies in the source archive has to
    // be fetched and set beforehand.
    const AnsiString comment = FFileComment.value_or(AnsiString());
    central_file_header record{};
    record.signature = CENTSIG;
    record.version_made_by = version_made_by;
    PutSharedFields(record, name.size());
    record.file_comment_length = static_cast<uint16_t>(comment.size());
    record.disk_number_start = disk_number_start;
    record.internal_file_attributes = internal_file_attributes;
    record.external_file_attributes = external_file_attributes;
    record.relative_offset_local_header = static_cast<uint32_t>(relative_offset);
    uint8_t h[kCentralHeaderSize];
    record.ToBytes(h);
    Stream.WriteBuffer(h, kCentralHeaderSize);
    Stream.WriteBuffer(name.data(), static_cast<int64_t>(name.size()));
    Stream.WriteBuffer(comment.data(), static_cast<int64_t>(comment.size()));
}

void TZipHeaderInfo::SaveLocalToStream(TStream& Stream) {
    // The later central record refers to this position, so the local header must be saved before
    // SaveCentralToStream is called.
    relative_offset = static_cast<int32_t>(Stream.Position());
    // The same bytes as the central header: the host decides, which the local header does not record.
    const AnsiString name = StoredName((version_made_by >> 8) == 0);
    local_file_header record{};
    record.signature = LOCSIG;
    PutSharedFields(record, name.size());
    uint8_t h[kLocalHeaderSize];
    record.ToBytes(h);
    Stream.WriteBuffer(h, kLocalHeaderSize);
    Stream.WriteBuffer(name.data(), static_cast<int64_t>(name.size()));
}

void TEndCentral::Clear() {
    // Takes the signature in force now; a later setZipSignatures does not reach objects already
    // filled.
    signature = ENDSIG;
    number_this_disk = number_disk_with_start_central = 0;
    total_entries_central_on_disk = total_entries_central = 0;
    size_central = offset_central = 0;
    zipfile_comment_length = 0;
    comment_position = 0;
    modified = false;
    FComment.reset();
}

// Same pattern as in TZipHeaderInfo: other classes go to the base, self-assignment does nothing,
// and each new field needs a line here.
void TEndCentral::AssignTo(TPersistent* Dest) {
    auto* target = dynamic_cast<TEndCentral*>(Dest);
    if (!target) {
        TPersistent::AssignTo(Dest);
        return;
    }
    if (target == this)
        return;
    target->signature = signature;
    target->number_this_disk = number_this_disk;
    target->number_disk_with_start_central = number_disk_with_start_central;
    target->total_entries_central_on_disk = total_entries_central_on_disk;
    target->total_entries_central = total_entries_central;
    target->size_central = size_central;
    target->offset_central = offset_central;
    target->zipfile_comment_length = zipfile_comment_length;
    target->comment_position = comment_position;
    target->modified = modified;
    target->FComment = FComment;
}

void TEndCentral::SetFromEndCentral(const end_of_central& Record) {
    signature = Record.signature;
    number_this_disk = Record.number_this_disk;
    number_disk_with_start_central = Record.number_disk_with_start_central;
    total_entries_central_on_disk = Record.total_entries_central_on_disk;
    total_entries_central = Record.total_entries_central;
    size_central = Record.size_central;
    offset_central = Record.offset_central;
    zipfile_comment_length = Record.zipfile_comment_length;
    // The record holds no position; ReadFromStream sets it after this call. Dropping FComment
    // makes GetZipComment read from the stream again.
    comment_position = 0;
    FComment.reset();
}

// Looks for the end record by scanning backwards from the end of the stream, since a comment of
// unknown length may follow it.
bool TEndCentral::ReadFromStream(TStream& Stream) {
    const int64_t size = Stream.Size();
    if (size < kEndCentralSize)
        return size == 0;
    // The comment length is a 16-bit field, so the record starts within the last 22 + 65535 =
    // 65557 bytes.
    const int64_t n = std::min<int64_t>(size, kEndCentralSize + 65535);
    std::vector<uint8_t> buffer(static_cast<size_t>(n));
    Stream.Seek(size - n, TSeekOrigin::soBeginning);
    if (Stream.Read(buffer.data(), n) != n)
        return false;
    // The first start that leaves room for a whole record is tried first, so the match nearest the
    // end wins.
    for (int64_t i = n - kEndCentralSize; i >= 0; --i) {
        const uint8_t* p = HugeOffset(buffer.data(), i);
        // Comparing one byte first spares most positions the full comparison.
        if (*p != END4 || GetLE32(p) != ENDSIG)
            continue;
        SetFromEndCentral(end_of_central::FromBytes(p));
        // Turns the buffer index into a stream position behind the record. In a 1022-byte file
        // without a comment i is 1000, which gives 0 + 1000 + 22 = 1022, the end of the file.
        comment_position = static_cast<uint32_t>(size - n + i + kEndCentralSize);
        return true;
    }
    return false;
}

void TEndCentral::SaveToStream(TStream& Stream) const {
    const AnsiString comment = FComment.value_or(AnsiString());
    // The values are matched by position, so their order must follow the members of
    // end_of_central. The length comes from the comment actually written, not from
    // zipfile_comment_length.
    const end_of_central record{signature,
                                number_this_disk,
                                number_disk_with_start_central,
                                total_entries_central_on_disk,
                                total_entries_central,
                                size_central,
                                offset_central,
                                static_cast<uint16_t>(comment.size())};
    uint8_t h[kEndCentralSize];
    record.ToBytes(h);
    Stream.WriteBuffer(h, kEndCentralSize);
    Stream.WriteBuffer(comment.data(), static_cast<int64_t>(comment.size()));
}

void TEndCentral::SetNewZipComment(const AnsiString& Comment) {
    FComment = Comment;
    zipfile_comment_length = static_cast<uint16_t>(Comment.size());
}

// A comment set in memory wins over the stored one. Text read from the stream is not kept, so each
// such call moves the stream, and SaveToStream writes it only after SetNewZipComment.
AnsiString TEndCentral::GetZipComment(TStream& Stream) {
    if (FComment)
        return *FComment;
    if (zipfile_comment_length == 0)
        return {};
    AnsiString comment(zipfile_comment_length, '\0');
    Stream.Seek(comment_position, TSeekOrigin::soBeginning);
    comment.resize(
        static_cast<size_t>(std::max<int64_t>(0, Stream.Read(comment.data(), zipfile_comment_length))));
    return comment;
}
