#include "ziparchive/ZipRecords.h"

#include "ziparchive/Zplib.h"

#include "platform/OemCodePage.h"
#include "rtl/Cp1252.h"

#include <algorithm>
#include <vector>

uint32_t CENTSIG = 0x02014b50, LOCSIG = 0x04034b50, ENDSIG = 0x06054b50;
uint8_t LOC4 = 'P', LOC3 = 'K', LOC2 = 3, LOC1 = 4, END4 = 'P';

const char* const comp_method[9] = {"STOR", "SHR", "RED1", "RED2", "RED3", "RED4", "IMP", "TOK", "DEF"};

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

void TZipHeaderInfo::Assign(const TZipHeaderInfo& Source) {
    if (&Source == this)
        return;
    version_made_by = Source.version_made_by;
    version_needed = Source.version_needed;
    flag = Source.flag;
    compression_method = Source.compression_method;
    last_mod_file_date_time = Source.last_mod_file_date_time;
    crc32 = Source.crc32;
    compressed_size = Source.compressed_size;
    uncompressed_size = Source.uncompressed_size;
    filename_length = Source.filename_length;
    extra_field_length = Source.extra_field_length;
    local_extra_field_length = Source.local_extra_field_length;
    file_comment_length = Source.file_comment_length;
    disk_number_start = Source.disk_number_start;
    internal_file_attributes = Source.internal_file_attributes;
    external_file_attributes = Source.external_file_attributes;
    relative_offset = Source.relative_offset;
    central_offset = Source.central_offset;
    ProcessFlag = Source.ProcessFlag;
    FileIsOK = Source.FileIsOK;
    Selected = Source.Selected;
    OEMConvert = Source.OEMConvert;
    FFilename = Source.FFilename;
    FDirectory = Source.FDirectory;
    FFileComment = Source.FFileComment;
    FNameIsExact = Source.FNameIsExact;
}

void TZipHeaderInfo::Setfilename(const AnsiString& Value) {
    if (Value == FFilename)
        return;
    FFilename = Value;
    filename_length = static_cast<uint16_t>(FDirectory.size() + FFilename.size());
}

void TZipHeaderInfo::Setdirectory(const AnsiString& Value) {
    AnsiString value = Value;
    if (!value.empty() && value.back() != '\\')
        value += '\\';
    if (value == FDirectory)
        return;
    FDirectory = value;
    filename_length = static_cast<uint16_t>(FDirectory.size() + FFilename.size());
}

void TZipHeaderInfo::SetFullName(AnsiString Name) {
    std::replace(Name.begin(), Name.end(), '/', '\\');
    const size_t split = Name.find_last_of("\\:");
    FDirectory.clear();
    FFilename.clear();
    Setdirectory(split == AnsiString::npos ? AnsiString() : Name.substr(0, split + 1));
    Setfilename(split == AnsiString::npos ? Name : Name.substr(split + 1));
    filename_length = static_cast<uint16_t>(Name.size());
    FFileComment.reset();
    ProcessFlag = 0;
    Selected = 0;
}

bool TZipHeaderInfo::ToOEM(AnsiString& Name) const {
    return !OEMConvert || platform::AnsiToOem(Name);
}

bool TZipHeaderInfo::FromOEM(AnsiString& Name) const {
    return !OEMConvert || platform::OemToAnsi(Name);
}

void TZipHeaderInfo::SetStoredName(const AnsiString& Stored, bool OemName) {
    if (!(flag & kFlagUtf8)) {
        AnsiString name = Stored;
        // A character the OEM page has and Windows-1252 lacks reads "?", like an unconvertible UTF-8 one.
        FNameIsExact = !OemName || FromOEM(name);
        SetFullName(name);
        return;
    }
    const AnsiString name = Utf8ToCp1252(Stored);
    // Characters outside Windows-1252 (and broken sequences) come back as "?": the name no longer converts
    // back to what was stored.
    FNameIsExact = Cp1252ToUtf8(name) == Stored;
    SetFullName(name);
}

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

void TZipHeaderInfo::SetFileComment(const std::optional<AnsiString>& Comment) {
    FFileComment = Comment;
    file_comment_length = static_cast<uint16_t>(Comment ? Comment->size() : 0);
}

std::optional<AnsiString> TZipHeaderInfo::Getfilecomment(TStream& Stream) const {
    if (file_comment_length == 0)
        return std::nullopt;
    uint8_t header[kCentralHeaderSize];
    Stream.Seek(central_offset, TSeekOrigin::soBeginning);
    if (Stream.Read(header, kCentralHeaderSize) != kCentralHeaderSize)
        return std::nullopt;
    Stream.Seek(GetLE16(header + 28) + extra_field_length, TSeekOrigin::soCurrent);
    AnsiString comment(file_comment_length, '\0');
    comment.resize(
        static_cast<size_t>(std::max<int64_t>(0, Stream.Read(comment.data(), file_comment_length))));
    return comment;
}

bool TZipHeaderInfo::ReadCentralFromStream(TStream*& Stream, const TNewDiskEvent& NewDisk, TObject* Sender) {
    const int64_t start = Stream->Position();
    uint8_t h[kCentralHeaderSize];
    int64_t got = Stream->Read(h, kCentralHeaderSize);
    if ((got == 0 || (got < kCentralHeaderSize && got >= 4 && GetLE32(h) == CENTSIG)) && NewDisk) {
        NewDisk(Sender, Stream);
        got += Stream->Read(h + got, kCentralHeaderSize - got);
    }
    if (got != kCentralHeaderSize || GetLE32(h) != CENTSIG) {
        Stream->Seek(start, TSeekOrigin::soBeginning);
        return false;
    }
    const uint16_t nameLength = GetLE16(h + 28);
    AnsiString name(nameLength, '\0');
    if (Stream->Read(name.data(), nameLength) != nameLength) {
        Stream->Seek(start, TSeekOrigin::soBeginning);
        return false;
    }
    version_made_by = GetLE16(h + 4);
    version_needed = GetLE16(h + 6);
    flag = GetLE16(h + 8);
    compression_method = GetLE16(h + 10);
    last_mod_file_date_time = GoodTimeStamp(GetLE32(h + 12));
    crc32 = GetLE32(h + 16);
    compressed_size = static_cast<int32_t>(GetLE32(h + 20));
    uncompressed_size = static_cast<int32_t>(GetLE32(h + 24));
    extra_field_length = GetLE16(h + 30);
    local_extra_field_length = 0;
    file_comment_length = GetLE16(h + 32);
    disk_number_start = GetLE16(h + 34);
    internal_file_attributes = GetLE16(h + 36);
    external_file_attributes = GetLE32(h + 38);
    relative_offset = static_cast<int32_t>(GetLE32(h + 42));
    SetStoredName(name, (version_made_by >> 8) == 0);
    central_offset = static_cast<int32_t>(start);
    return true;
}

bool TZipHeaderInfo::ReadLocalFromStream(TStream& Stream) {
    const int64_t start = Stream.Position();
    uint8_t h[kLocalHeaderSize];
    if (Stream.Read(h, kLocalHeaderSize) != kLocalHeaderSize || GetLE32(h) != LOCSIG) {
        Stream.Seek(start, TSeekOrigin::soBeginning);
        return false;
    }
    const uint16_t nameLength = GetLE16(h + 26);
    AnsiString name(nameLength, '\0');
    if (Stream.Read(name.data(), nameLength) != nameLength) {
        Stream.Seek(start, TSeekOrigin::soBeginning);
        return false;
    }
    version_made_by = 0;
    version_needed = GetLE16(h + 4);
    flag = GetLE16(h + 6);
    compression_method = GetLE16(h + 8);
    last_mod_file_date_time = GoodTimeStamp(GetLE32(h + 10));
    crc32 = GetLE32(h + 14);
    compressed_size = static_cast<int32_t>(GetLE32(h + 18));
    uncompressed_size = static_cast<int32_t>(GetLE32(h + 22));
    extra_field_length = 0;
    local_extra_field_length = GetLE16(h + 28);
    file_comment_length = 0;
    disk_number_start = 0;
    SetStoredName(name, true);
    relative_offset = static_cast<int32_t>(start);
    central_offset = 0;
    return true;
}

void TZipHeaderInfo::PutSharedFields(uint8_t* P, size_t NameLength) const {
    PutLE16(P, version_needed);
    PutLE16(P + 2, flag);
    PutLE16(P + 4, compression_method);
    PutLE32(P + 6, last_mod_file_date_time);
    PutLE32(P + 10, crc32);
    PutLE32(P + 14, static_cast<uint32_t>(compressed_size));
    PutLE32(P + 18, static_cast<uint32_t>(uncompressed_size));
    PutLE16(P + 22, static_cast<uint16_t>(NameLength));
    PutLE16(P + 24, 0); // no extra field is kept
}

void TZipHeaderInfo::SaveCentralToStream(TStream& Stream) const {
    const AnsiString name = StoredName((version_made_by >> 8) == 0);
    const AnsiString comment = FFileComment.value_or(AnsiString());
    uint8_t h[kCentralHeaderSize];
    PutLE32(h, CENTSIG);
    PutLE16(h + 4, version_made_by);
    PutSharedFields(h + 6, name.size());
    PutLE16(h + 32, static_cast<uint16_t>(comment.size()));
    PutLE16(h + 34, disk_number_start);
    PutLE16(h + 36, internal_file_attributes);
    PutLE32(h + 38, external_file_attributes);
    PutLE32(h + 42, static_cast<uint32_t>(relative_offset));
    Stream.WriteBuffer(h, kCentralHeaderSize);
    Stream.WriteBuffer(name.data(), static_cast<int64_t>(name.size()));
    Stream.WriteBuffer(comment.data(), static_cast<int64_t>(comment.size()));
}

void TZipHeaderInfo::SaveLocalToStream(TStream& Stream) {
    relative_offset = static_cast<int32_t>(Stream.Position());
    // The same bytes as the central header: the host decides, which the local header does not record.
    const AnsiString name = StoredName((version_made_by >> 8) == 0);
    uint8_t h[kLocalHeaderSize];
    PutLE32(h, LOCSIG);
    PutSharedFields(h + 4, name.size());
    Stream.WriteBuffer(h, kLocalHeaderSize);
    Stream.WriteBuffer(name.data(), static_cast<int64_t>(name.size()));
}

void TEndCentral::Clear() {
    signature = ENDSIG;
    number_this_disk = number_disk_with_start_central = 0;
    total_entries_central_on_disk = total_entries_central = 0;
    size_central = offset_central = 0;
    zipfile_comment_length = 0;
    comment_position = 0;
    modified = false;
    FComment.reset();
}

void TEndCentral::Assign(const TEndCentral& Source) {
    if (&Source == this)
        return;
    signature = Source.signature;
    number_this_disk = Source.number_this_disk;
    number_disk_with_start_central = Source.number_disk_with_start_central;
    total_entries_central_on_disk = Source.total_entries_central_on_disk;
    total_entries_central = Source.total_entries_central;
    size_central = Source.size_central;
    offset_central = Source.offset_central;
    zipfile_comment_length = Source.zipfile_comment_length;
    comment_position = Source.comment_position;
    modified = Source.modified;
    FComment = Source.FComment;
}

bool TEndCentral::ReadFromStream(TStream& Stream) {
    const int64_t size = Stream.Size();
    if (size < kEndCentralSize)
        return size == 0;
    const int64_t n = std::min<int64_t>(size, kEndCentralSize + 65535);
    std::vector<uint8_t> buffer(static_cast<size_t>(n));
    Stream.Seek(size - n, TSeekOrigin::soBeginning);
    if (Stream.Read(buffer.data(), n) != n)
        return false;
    for (int64_t i = n - kEndCentralSize; i >= 0; --i) {
        const uint8_t* p = buffer.data() + i;
        if (*p != END4 || GetLE32(p) != ENDSIG)
            continue;
        signature = ENDSIG;
        number_this_disk = GetLE16(p + 4);
        number_disk_with_start_central = GetLE16(p + 6);
        total_entries_central_on_disk = GetLE16(p + 8);
        total_entries_central = GetLE16(p + 10);
        size_central = GetLE32(p + 12);
        offset_central = GetLE32(p + 16);
        zipfile_comment_length = GetLE16(p + 20);
        comment_position = static_cast<uint32_t>(size - n + i + kEndCentralSize);
        FComment.reset();
        return true;
    }
    return false;
}

void TEndCentral::SaveToStream(TStream& Stream) const {
    const AnsiString comment = FComment.value_or(AnsiString());
    uint8_t h[kEndCentralSize];
    PutLE32(h, signature);
    PutLE16(h + 4, number_this_disk);
    PutLE16(h + 6, number_disk_with_start_central);
    PutLE16(h + 8, total_entries_central_on_disk);
    PutLE16(h + 10, total_entries_central);
    PutLE32(h + 12, size_central);
    PutLE32(h + 16, offset_central);
    PutLE16(h + 20, static_cast<uint16_t>(comment.size()));
    Stream.WriteBuffer(h, kEndCentralSize);
    Stream.WriteBuffer(comment.data(), static_cast<int64_t>(comment.size()));
}

void TEndCentral::SetNewZipComment(const AnsiString& Comment) {
    FComment = Comment;
    zipfile_comment_length = static_cast<uint16_t>(Comment.size());
}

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
