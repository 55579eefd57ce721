// Opening an archive and reading its directory, with the recovery scan over local headers.
#include "ziparchive/BufferStream.h"
#include "ziparchive/UnZip.h"

#include "framework/Application.h"
#include "framework/CommonDialogs.h"
#include "framework/Forms.h"

#include "rtl/FileUtils.h"

#include <sys/stat.h>

namespace {

// Finds an archive's directory and turns it into the member list in FFiles. ReadZip drives the
// work: OpenZip opens a stream when there is none and calls GetFileInfo when the list is missing
// or the file's date has changed. GetFileInfo reads the end record, from the archive or from a
// side file, and then walks the central headers. Where these cannot be used, RecoveryScan builds
// the list from the local headers and leaves the stream where the walk goes on. FZipStream is the
// stream in use, and FOwnedStream holds it when the class itself opened it.
constexpr int kArchiveBufferSize = 8192;
constexpr int64_t kSelfExtractorStart = 14000;
constexpr int kScanMessageInterval = 10240;

int64_t FileModificationTime(const AnsiString& FileName) {
    struct stat st {};
    return ::stat(SystemFileName(FileName).c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtime) : 0;
}

// Extension must be given in lower case, because only the characters of the name are lowered. The
// length test keeps the index below from wrapping for short names.
bool HasExtensionIgnoringCase(const AnsiString& FileName, const char* Extension) {
    const size_t n = std::char_traits<char>::length(Extension);
    if (FileName.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(FileName[FileName.size() - n + i])) != Extension[i])
            return false;
    return true;
}

// The hourglass over every window while the directory is read; the cursor before it comes back on every way
// out.
class THourGlass {
public:
    THourGlass() : FSaved(Screen ? Screen->Cursor() : crDefault) {
        if (Screen)
            Screen->SetCursor(crHourGlass);
    }
    ~THourGlass() {
        if (Screen)
            Screen->SetCursor(FSaved);
    }
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;

private:
    TCursor FSaved;
};

} // namespace

void TUnZip::SetZipName(const AnsiString& Value) {
    if (ComponentState().Contains(csDesigning)) {
        FZipName = Value;
        return;
    }
    // Names compare exactly: on this system two names that differ in case are two files. The current name
    // changes nothing, also while a stream handed in is the archive.
    if (Value == FZipName)
        return;
    // A name ending in "?" asks the user: "/data/?" opens the dialog in "/data/". A cancelled
    // dialog raises here, before any field has changed, so the current archive stays as it was.
    AnsiString name = Value;
    if (!Value.empty() && Value.back() == '?')
        name = ChooseArchive(ExtractFilePath(Value));
    FZipName = name;
    ReleaseLists();
    FArchiveDate = 0;
    FEndCentral.Clear();
    FOwnedStream.reset();
    FZipStream = nullptr;
    FRecovering = false;
    FArchiveStreamMode = false;
}

AnsiString TUnZip::ChooseArchive(const AnsiString& Folder) {
    TOpenDialog dialog(nullptr);
    dialog.SetTitle(ZipMsg::kOpenZipFile);
    dialog.SetFilter(ZipMsg::kZipFilter);
    dialog.SetInitialDir(!Folder.empty() && DirectoryExists(Folder) ? Folder : AnsiString("/"));
    if (!dialog.Execute())
        throw EUserCanceled(ZipMsg::kCanceledZipName);
    return dialog.FileName();
}

// The stream stays the caller's: it never goes into FOwnedStream, so nothing here frees it.
// ClearZip has to run before the mode changes, since it looks at the old mode to decide whether to
// drop the name. Passing null ends stream mode.
void TUnZip::SetArchiveStream(TStream* Stream) {
    ClearZip();
    FArchiveStreamMode = Stream != nullptr;
    FZipStream = Stream;
    if (Stream)
        FKeepZipOpen = true;
}

void TUnZip::ReleaseLists() {
    FSortList.reset();
    FFiles.reset();
}

// In stream mode the stream and the name survive, so the same archive can be read again; otherwise
// both are forgotten and a new name is needed.
void TUnZip::ClearZip() {
    FOwnedStream.reset();
    if (!FArchiveStreamMode) {
        FZipStream = nullptr;
        FZipName.clear();
    }
    ReleaseLists();
    FEndCentral.Clear();
    FRecovering = false;
    FArchiveDate = 0;
    FNumDisks = 1;
    FMultiMode = mmNone;
}

void TUnZip::OpenArchiveStream() {
    FOwnedStream = std::make_unique<TLongNameFileStream>(FZipName, fmOpenRead | fmShareDenyWrite, false,
                                                         kArchiveBufferSize);
    FZipStream = FOwnedStream.get();
}

void TUnZip::OpenZip() {
    if (!FZipStream)
        OpenArchiveStream();
    // A stream handed in has no file date to compare, so its list is read once and kept until
    // something releases it.
    if (!FFiles || (!FArchiveStreamMode && FileModificationTime(FZipName) != FArchiveDate))
        GetFileInfo(FZipStream);
}

// The member list outlives the closed file. The next OpenZip opens the file again and rereads the
// directory only if its date differs.
void TUnZip::CloseZip() {
    if (!FKeepZipOpen && !FArchiveStreamMode) {
        FOwnedStream.reset();
        FZipStream = nullptr;
    }
}

void TUnZip::ReadZip() {
    FCancel = false;
    for (;;) {
        try {
            const THourGlass Busy;
            OpenZip();
            break;
        } catch (const EIncompleteZip&) {
            // The file is closed so that the next pass opens it afresh and can see parts or bytes
            // that have arrived since. Without a handler nobody could change the outcome, so the
            // method returns with no list loaded.
            if (!FArchiveStreamMode) {
                FOwnedStream.reset();
                FZipStream = nullptr;
            }
            if (!OnInCompleteZip)
                return;
        } catch (...) {
            ClearZip();
            throw;
        }
    }
    CloseZip();
}

bool TUnZip::ValidEnd(const TEndCentral& End) const {
    return End.number_this_disk <= 999 && End.number_disk_with_start_central <= 999 &&
           End.number_this_disk >= End.number_disk_with_start_central &&
           static_cast<int32_t>(End.offset_central) >= 0;
}

// Only a name with a drive letter on a removable volume is a spanned set: "a:\set.zip" is looked
// up as "A:\". A name such as "/data/set.zip" means numbered parts.
TMultiMode TUnZip::DetectMultiMode() const {
    if (FZipName.size() < 2 || FZipName[1] != ':')
        return mmBlocks;
    AnsiString root = FZipName.substr(0, 3);
    for (char& c : root)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return FVolumes && FVolumes->IsRemovable(root) ? mmSpan : mmBlocks;
}

void TUnZip::GetFileInfo(TStream* Stream) {
    FArchiveDate = FArchiveStreamMode ? 0 : FileModificationTime(FZipName);
    ReleaseLists();

    TEndCentral end;
    bool valid = end.ReadFromStream(*Stream) && ValidEnd(end);
    std::unique_ptr<TLongNameFileStream> sideFile;
    if (!valid && !FArchiveStreamMode) {
        // The directory may stand in a file of its own next to the archive: for "set.zip" that is
        // "set.zfc". It then starts at offset 0 there, and the archive counts as standing at its
        // first part.
        const AnsiString sideName = ChangeFileExt(FZipName, ".zfc");
        if (FileExists(sideName)) {
            sideFile = std::make_unique<TLongNameFileStream>(sideName, fmOpenRead, false, kArchiveBufferSize);
            valid = end.ReadFromStream(*sideFile) && ValidEnd(end);
            if (!valid)
                sideFile.reset();
        }
    }
    TStream* dir = sideFile ? sideFile.get() : Stream;
    if (valid) {
        FEndCentral.Assign(&end);
        FCurrentDisk = sideFile ? 0 : end.number_this_disk;
        FMultiMode = end.number_this_disk != 0 ? DetectMultiMode() : mmNone;
        if (end.total_entries_central > 0) {
            // Disk numbers in the record start at 0 and SwapDisk counts from 1, so disk 0 is asked
            // for as 1. SwapDisk frees the stream opened before, which is why Stream is replaced
            // together with dir.
            if (FMultiMode != mmNone && !sideFile && end.number_disk_with_start_central != FCurrentDisk)
                dir = Stream = SwapDisk(end.number_disk_with_start_central + 1);
            dir->Seek(sideFile ? 0 : end.offset_central, TSeekOrigin::soBeginning);
        }
    } else {
        FEndCentral.Clear();
        // The handler runs before the mode is tested, so a mode it sets takes effect in this same
        // pass.
        if (OnInCompleteZip)
            OnInCompleteZip(this, FIncompleteZipMode);
        if (FIncompleteZipMode == izAssumeNotAZip)
            throw ENotAZipFile(ZipMsg::kNotValidZip);
        if (FIncompleteZipMode == izAssumeMulti)
            throw EIncompleteZip(ZipMsg::kIncompleteZip);
        if (!RecoveryScan(Stream)) {
            ClearZip();
            throw EBadZipFile(ZipMsg::kNotValidZip);
        }
    }
    if (!FFiles)
        FFiles = std::make_unique<TSortedZip>(ByNone, TDuplicates::dupError, true);

    const bool multi = FMultiMode != mmNone;
    auto failBadZip = [this] {
        ClearZip();
        throw EBadZipFile(ZipMsg::kNotValidZip);
    };
    // Recovery restarts the loop once; the scan itself refuses a second run.
    for (bool restart = true; restart;) {
        restart = false;
        // Starts at null in each pass, because RecoveryScan has released the members it could
        // point to.
        TZipHeaderInfo* previous = nullptr;
        for (int i = 0; i < FEndCentral.total_entries_central; ++i) {
            auto header = std::unique_ptr<TZipHeaderInfo>(CreateNewZipHeader());
            TNewDiskEvent newDisk;
            if (!FRecovering && multi)
                newDisk = [this](TObject* Sender, TStream*& S) {
                    NewDiskEvent(Sender, S);
                };
            bool ok = header->ReadCentralFromStream(dir, newDisk, this);
            if (!ok && previous && previous->extra_field_length > 0) {
                // The previous header announced extra bytes that are not there.
                dir->Seek(-static_cast<int64_t>(previous->extra_field_length), TSeekOrigin::soCurrent);
                previous->extra_field_length = 0;
                ok = header->ReadCentralFromStream(dir, newDisk, this);
            }
            if (!ok) {
                // After a scan the members are already in the list, so an unreadable central
                // header just ends the walk instead of failing the archive.
                if (FRecovering)
                    break;
                if (multi || !RecoveryScan(Stream))
                    failBadZip();
                dir = Stream;
                restart = true;
                break;
            }
            // Leads from the end of the name to the next central header: 12 extra bytes and a
            // comment of 30 make a step of 42.
            const int64_t skip = header->extra_field_length + header->file_comment_length;
            if (FRecovering) {
                const int found = FFiles->IndexOf(header.get());
                if (found >= 0) {
                    TZipHeaderInfo* member = FFiles->Item(found);
                    // The offset at which the scan met the local header is kept; the other fields
                    // come from the central header, which knows more about the member.
                    const int32_t localOffset = member->relative_offset;
                    member->Assign(header.get());
                    member->relative_offset = localOffset;
                }
                dir->Seek(skip, TSeekOrigin::soCurrent);
                continue;
            }
            TZipHeaderInfo* member = header.get();
            try {
                FFiles->AddObject(member);
                // The list takes ownership only once AddObject has succeeded. When it raises for a
                // duplicate, the unique_ptr still frees the header.
                header.release();
            } catch (const EListError&) {
                // A part switch inside the directory has released Stream; the scan works on one part only.
                if (multi || !RecoveryScan(Stream))
                    failBadZip();
                dir = Stream;
                restart = true;
                break;
            }
            // In a multi-part archive the comment is fetched while the directory's part is still
            // open. Reading it moves the stream, so the position is put back before the skip.
            if (multi && member->GetHasComment()) {
                const int64_t position = dir->Position();
                member->SetFileComment(member->Getfilecomment(*dir));
                dir->Seek(position, TSeekOrigin::soBeginning);
            }
            dir->Seek(skip, TSeekOrigin::soCurrent);
            previous = member;
        }
    }

    if (multi && FEndCentral.GetZipHasComment()) {
        if (sideFile) {
            FEndCentral.SetLoadedComment(FEndCentral.GetZipComment(*sideFile));
        } else {
            if (FCurrentDisk != FEndCentral.number_this_disk || FZipStream != Stream)
                Stream = SwapDisk(FEndCentral.number_this_disk + 1);
            FEndCentral.SetLoadedComment(FEndCentral.GetZipComment(*Stream));
        }
    }
    // The record holds the number of the last disk, counted from 0: a value of 2 means three
    // parts.
    FNumDisks = FEndCentral.number_this_disk + 1;
    FCurrentDisk = sideFile ? 0 : FEndCentral.number_this_disk;
    Sort(FSortMode);
}

// Searches for the first local header, then goes from member to member and fills FEndCentral as if
// an end record had been read. FRecovering stays set afterwards, which makes a second call return
// false and tells GetFileInfo to merge instead of add.
bool TUnZip::RecoveryScan(TStream* Stream) {
    if (FRecovering)
        return false;
    FRecovering = true;
    ReleaseLists();
    Stream->Seek(HasExtensionIgnoringCase(FZipName, ".exe") ? kSelfExtractorStart : 0,
                 TSeekOrigin::soBeginning);

    const uint8_t signature[4] = {LOC4, LOC3, LOC2, LOC1};
    int matched = 0;
    int64_t skipped = 0;
    for (;;) {
        uint8_t byte;
        if (Stream->Read(&byte, 1) != 1)
            return false;
        // Bytes are counted only while messages are processed; at each 10240th the user gets a
        // chance to cancel.
        if (FDoProcessMessages && ++skipped % kScanMessageInterval == 0)
            CheckCancel();
        if (byte == signature[matched]) {
            if (++matched < 4)
                continue;
            matched = 0;
            uint8_t version[2];
            if (Stream->Read(version, 2) != 2)
                return false;
            // The two bytes after the signature are the version needed. A high byte of 10 or more
            // marks a chance match, and the search goes on.
            if (version[1] >= 10)
                continue;
            // Back over the 4 signature bytes and the 2 version bytes, so that the header is read
            // from its start.
            Stream->Seek(-6, TSeekOrigin::soCurrent);
            break;
        }
        // A byte that breaks a match may begin a new one: if the first signature byte comes twice
        // in a row, the second counts as a start.
        matched = byte == signature[0] ? 1 : 0;
    }

    FFiles = std::make_unique<TSortedZip>(ByNone, TDuplicates::dupError, true);
    const int64_t size = Stream->Size();
    for (;;) {
        auto header = std::unique_ptr<TZipHeaderInfo>(CreateNewZipHeader());
        if (!header->ReadLocalFromStream(*Stream))
            break;
        // The cast keeps sizes above 2 GB from turning negative. From position 60, with 10 extra
        // bytes, 100 packed bytes and a descriptor of 16, the next header is at 186.
        const int64_t next = Stream->Position() + header->local_extra_field_length +
                             static_cast<uint32_t>(header->compressed_size) +
                             (header->GetHasDescriptor() ? 16 : 0);
        try {
            FFiles->AddObject(header.get());
            header.release();
        } catch (const EListError&) {
            // A repeated name ends the scan, and the members found so far are kept.
            break;
        }
        if (next > size)
            break;
        Stream->Seek(next, TSeekOrigin::soBeginning);
    }
    FEndCentral.number_this_disk = 0;
    FEndCentral.number_disk_with_start_central = 0;
    FEndCentral.offset_central = static_cast<uint32_t>(Stream->Position());
    FEndCentral.total_entries_central = static_cast<uint16_t>(FFiles->Count());
    FEndCentral.total_entries_central_on_disk = FEndCentral.total_entries_central;
    FCurrentDisk = 0;
    FNumDisks = 1;
    return true;
}

void TUnZip::CheckCancel() {
    // Other controls' handlers run here, so one of them may ask to cancel; without an application (the
    // command-line driver) there is no queue to process.
    if (Application != nullptr)
        Application->ProcessMessages();
    ThrowIfCancelled();
}

void TUnZip::ThrowIfCancelled() {
    if (FCancel) {
        // Cleared before raising, so that one request stops one run and not the next as well.
        FCancel = false;
        throw EUserCanceled(ZipMsg::kUserAborted);
    }
}
