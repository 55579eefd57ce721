// The reader's settings, member information, selection, comments and listing.
#include "ziparchive/UnZip.h"

#include "ziparchive/ExtractedFile.h"
#include "ziparchive/MemberFolders.h"

#include "framework/CommonDialogs.h"
#include "rtl/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

// Each default listed here equals the value a new reader starts with in its field initializer, so
// a change to one needs the same change to the other.
KV_PUBLISHED(TUnZip) {
    KV_PROPERTY(ThisVersion).Default(TUnZip::kThisVersion);
    // The getter is called GetZipName, not ZipName, so this property is spelled out by hand.
    // Calling SetZipName on the object reaches an override in a derived class, because that setter
    // is virtual.
    P.Property(
        "ZipName", [](TUnZip& O) -> decltype(auto) { return O.GetZipName(); },
        [](TUnZip& O, const AnsiString& Value) { O.SetZipName(Value); });
    KV_PROPERTY(DestDir);
    KV_PROPERTY(RootDir);
    KV_PROPERTY(SortMode).Default(ByNone);
    KV_PROPERTY(RecreateDirs).Default(false);
    KV_PROPERTY(OverwriteMode).Default(Prompt);
    KV_PROPERTY(FilesList);
    KV_PROPERTY(DoAll).Default(false);
    KV_PROPERTY(IncompleteZipMode).Default(izAssumeMulti);
    KV_PROPERTY(KeepZipOpen).Default(false);
    KV_PROPERTY(DoProcessMessages).Default(true);
    KV_PROPERTY(RetainAttributes).Default(true);
    KV_PROPERTY(ReplaceReadOnly).Default(false);
    KV_PROPERTY(FlushFilesOnClose).Default(false);
    KV_PROPERTY(OEMConvert).Default(true);
    KV_EVENT(OnStartUnZipInfo);
    KV_EVENT(OnFilePercentDone);
    KV_EVENT(OnTotalPercentDone);
    KV_EVENT(OnStartUnZip);
    KV_EVENT(OnEndUnZip);
    KV_EVENT(OnPromptForOverwrite);
    KV_EVENT(OnSkippingFile);
    KV_EVENT(OnBadPassword);
    KV_EVENT(OnBadCRC);
    KV_EVENT(OnInCompleteZip);
    KV_EVENT(OnGetNextDisk);
    KV_EVENT(OnUnZipComplete);
    KV_EVENT(OnGetNextBuffer);
    KV_EVENT(OnDecrypt);
}

TUnZip::TUnZip(TComponent* AOwner) : TComponent(AOwner) {
    // A handler is present from the start because ReadPiece treats an empty OnGetNextDisk as
    // having no way to the next part. Setting another handler replaces this one.
    OnGetNextDisk = [this](TObject* Sender, int NextDisk, AnsiString& FName) {
        DefaultGetNextDisk(Sender, NextDisk, FName);
    };
}

void TUnZip::Loaded() {
    TComponent::Loaded();
    FWorkHeader.OEMConvert = FOEMConvert;
}

// Defined here, where TExtractedFile and TMemberFolders are complete types, as deleting them
// through the unique_ptr members requires.
TUnZip::~TUnZip() {
    FArchiveStreamMode = false;
    ClearZip();
}

void TUnZip::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TUnZip*>(Source);
    if (!other) {
        TComponent::Assign(Source);
        return;
    }
    if (other == this)
        return;
    const TUnZip& source = *other;
    SetZipName(source.FZipName);
    FDestDir = source.FDestDir;
    FRootDir = source.FRootDir;
    // Goes through Sort instead of copying the field, so that the sorted list is rebuilt over this
    // reader's own members.
    Sort(source.FSortMode);
    FRecreateDirs = source.FRecreateDirs;
    FOverwriteMode = source.FOverwriteMode;
    FFilesList.Assign(source.FFilesList);
    FDoAll = source.FDoAll;
    FIncompleteZipMode = source.FIncompleteZipMode;
    FKeepZipOpen = source.FKeepZipOpen;
    FDoProcessMessages = source.FDoProcessMessages;
    FRetainAttributes = source.FRetainAttributes;
    FReplaceReadOnly = source.FReplaceReadOnly;
    OnStartUnZipInfo = source.OnStartUnZipInfo;
    OnFilePercentDone = source.OnFilePercentDone;
    OnTotalPercentDone = source.OnTotalPercentDone;
    OnStartUnZip = source.OnStartUnZip;
    OnEndUnZip = source.OnEndUnZip;
    OnPromptForOverwrite = source.OnPromptForOverwrite;
    OnSkippingFile = source.OnSkippingFile;
    OnBadPassword = source.OnBadPassword;
    OnBadCRC = source.OnBadCRC;
    OnInCompleteZip = source.OnInCompleteZip;
    OnGetNextDisk = source.OnGetNextDisk;
    OnUnZipComplete = source.OnUnZipComplete;
    OnGetNextBuffer = source.OnGetNextBuffer;
}

// The value "?" asks the user for a folder, starting at the present one if it exists and otherwise
// at the current directory. Cancelling raises before FDestDir is touched, so the old folder stays.
// Trailing separators of both kinds are cut: "C:\Out\/" is kept as "C:\Out".
void TUnZip::SetDestDir(const AnsiString& Value) {
    AnsiString folder = Value;
    if (Value == "?") {
        folder = DirectoryExists(FDestDir) ? FDestDir : ExpandFileName(".");
        if (!SelectDirectory("", "", folder))
            throw EUserCanceled(ZipMsg::kCanceledDestDir);
    }
    FDestDir = folder;
    while (!FDestDir.empty() && (FDestDir.back() == '\\' || FDestDir.back() == '/'))
        FDestDir.pop_back();
}

// Unlike DestDir, this path is kept with a closing backslash: "docs" becomes "docs\". An empty
// value stays empty, so no root is not turned into "\".
void TUnZip::SetRootDir(const AnsiString& Value) {
    FRootDir = Value;
    if (!FRootDir.empty() && FRootDir.back() != '\\')
        FRootDir += '\\';
}

// Builds a second list of pointers to the members that FFiles owns, so dropping or rebuilding it
// frees no member. The mode is remembered even when no archive is loaded. An index taken before a
// call may name another member afterwards.
void TUnZip::Sort(TZipSortMode SortMode) {
    FSortMode = SortMode;
    FSortList.reset();
    if (SortMode == ByNone || !FFiles)
        return;
    // Duplicates are accepted so that members with equal keys, such as the same date, all stay in
    // the list. The last argument keeps the list from owning them.
    FSortList = std::make_unique<TSortedZip>(SortMode, TDuplicates::dupAccept, false);
    for (int i = 0; i < FFiles->Count(); ++i)
        FSortList->AddObject(FFiles->Item(i));
}

// The caller owns the returned header until it hands it on to an owning list.
TZipHeaderInfo* TUnZip::CreateNewZipHeader() const {
    auto* header = new TZipHeaderInfo();
    header->OEMConvert = FOEMConvert;
    return header;
}

// Every access by index comes through here, so an index counts in the sorted list when there is
// one and in physical order otherwise. With three members, 0 to 2 are accepted, while -1 and 3
// raise EListError, as does any index when no list is loaded.
TZipHeaderInfo& TUnZip::Member(int Index) const {
    const TSortedZip* list = FSortList ? FSortList.get() : FFiles.get();
    if (!list || Index < 0 || Index >= list->Count()) {
        char text[64];
        std::snprintf(text, sizeof text, ZipMsg::kIndexOutOfRange, Index);
        throw EListError(text);
    }
    return *list->Item(Index);
}

AnsiString TUnZip::GetCompressMethodStr(int Index) const {
    const int method = Member(Index).compression_method;
    // A method outside the table gives empty text instead of an error, so FillList can still list
    // such a member.
    return method >= 0 && method <= 8 ? comp_method[method] : AnsiString();
}

TDateTime TUnZip::GetDateTime(int Index) const {
    TDateTime value;
    // A stamp that cannot be converted gives the current time, so repeated calls may then differ.
    return DosDateTimeToDateTime(Member(Index).last_mod_file_date_time, value) ? value : NowAsDateTime();
}

void TUnZip::SetSelected(int Index, bool Value) {
    TZipHeaderInfo& member = Member(Index);
    // Leaving early when nothing changes keeps FNumSelected right: selecting a member twice counts
    // it once.
    if ((member.Selected != 0) == Value)
        return;
    member.Selected = Value;
    FNumSelected += Value ? 1 : -1;
}

void TUnZip::ClearSelected() {
    for (int i = 0; i < GetCount(); ++i)
        Member(i).Selected = 0;
    FNumSelected = 0;
}

// The comment is read from the archive on first use and then kept in the end record, so later
// calls need no open file.
AnsiString TUnZip::GetZipComment() {
    if (!FEndCentral.GetZipHasComment())
        return {};
    if (FEndCentral.LoadedComment())
        return *FEndCentral.LoadedComment();
    OpenZip();
    const int64_t position = FZipStream->Position();
    const AnsiString comment = FEndCentral.GetZipComment(*FZipStream);
    FEndCentral.SetLoadedComment(comment);
    // Reading the comment moves the stream, which may stay open after this call, so its position
    // is put back.
    FZipStream->Seek(position, TSeekOrigin::soBeginning);
    // Only the stream of a single-part archive is closed here; with several parts the open one is
    // left as it is.
    if (FMultiMode == mmNone)
        CloseZip();
    return comment;
}

void TUnZip::SetZipComment(const AnsiString& Comment) {
    // Only a comment already loaded can be compared. One not yet read is replaced and marked as
    // modified even when the text is the same.
    if (FEndCentral.LoadedComment() && *FEndCentral.LoadedComment() == Comment)
        return;
    FEndCentral.SetNewZipComment(Comment);
    FEndCentral.modified = true;
}

AnsiString TUnZip::GetFileComment(int Index) {
    TZipHeaderInfo& member = Member(Index);
    if (!member.GetHasComment())
        return {};
    // Read once and cached in the member; a later call neither opens nor moves the archive.
    if (!member.LoadedComment()) {
        OpenZip();
        member.SetFileComment(member.Getfilecomment(*FZipStream));
        if (FMultiMode == mmNone)
            CloseZip();
    }
    return member.LoadedComment().value_or(AnsiString());
}

void TUnZip::SetFileComment(int Index, const AnsiString& Comment) {
    TZipHeaderInfo& member = Member(Index);
    if (member.LoadedComment() && *member.LoadedComment() == Comment)
        return;
    member.SetNewFileComment(Comment);
}

int64_t TUnZip::GetZipSize() {
    // Without a name or a caller's stream there is nothing to open, so the size is 0 and not an
    // error.
    if (FZipName.empty() && !FArchiveStreamMode)
        return 0;
    OpenZip();
    const int64_t size = FZipStream->Size();
    if (FMultiMode == mmNone)
        CloseZip();
    return size;
}

void TUnZip::GetDecryptHeaderPtr(int Index, DecryptHeaderPtr Buffer) {
    const TZipHeaderInfo& member = Member(Index);
    // Zeroed before any return, so a member without encryption or a local header cut short leaves
    // zeros and not the caller's old bytes.
    std::fill(std::begin(*Buffer), std::end(*Buffer), 0);
    if (!member.GetIsEncrypted())
        return;
    OpenZip();
    FZipStream->Seek(member.relative_offset, TSeekOrigin::soBeginning);
    uint8_t raw[kLocalHeaderSize] = {};
    if (FZipStream->Read(raw, kLocalHeaderSize) == kLocalHeaderSize) {
        const local_file_header local = local_file_header::FromBytes(raw);
        // The lengths come from the local header because its extra field can differ from the one
        // in the central directory. With an 8-byte name and a 4-byte extra field, the encryption
        // header starts 12 bytes after the fixed part.
        FZipStream->Seek(local.filename_length + local.extra_field_length, TSeekOrigin::soCurrent);
        FZipStream->Read(*Buffer, kDecryptHeaderSize);
    }
    if (FMultiMode == mmNone)
        CloseZip();
}

uint8_t TUnZip::DecryptHeaderByteByPtr(const AnsiString& Password, const DecryptHeaderType* Header) {
    return FKeys.DecryptHeaderByte(Password, *Header);
}

// Writes one tab-separated line per member in the current order. A line longer than the buffer is
// cut by snprintf, not overrun.
void TUnZip::FillList(TStringList& List) const {
    List.Clear();
    for (int i = 0; i < GetCount(); ++i) {
        const TZipHeaderInfo& m = Member(i);
        // The packed DOS stamp has the date in the high 16 bits and the time in the low 16.
        // 0x2EEF70A0 gives year 1980 + 23, month 7, day 15, hour 14 and minute 5, listed as
        // 07/15/03 and 02:05pm. Hour 0 is shown as 12am and hour 12 as 12pm.
        const uint32_t dt = m.last_mod_file_date_time;
        const int hour = static_cast<int>((dt >> 11) & 0x1F);
        char line[512];
        std::snprintf(line, sizeof line, "%s%s%s\t%02u/%02u/%02u\t%02d:%02u%s\t%8d\t%8d\t%3d%s\t%s\t%s",
                      m.filename().c_str(), m.GetIsEncrypted() ? "#" : "", m.GetHasComment() ? "@" : "",
                      (dt >> 21) & 0x0F, (dt >> 16) & 0x1F, (1980 + ((dt >> 25) & 0x7F)) % 100,
                      hour % 12 == 0 ? 12 : hour % 12, (dt >> 5) & 0x3F, hour < 12 ? "am" : "pm",
                      m.uncompressed_size, m.compressed_size, CRate(m.uncompressed_size, m.compressed_size),
                      "%", GetCompressMethodStr(i).c_str(), m.directory().c_str());
        AnsiString text = line;
        // Lowers only the ASCII letters; accented characters keep their bytes whatever the code
        // page.
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        List.Add(text);
    }
}
