// One member of an extraction run: its part and local header, destination, password, overwrite rules,
// output target, decoding and the CRC verdict.
#include "framework/Dialogs.h"
#include "rtl/FileUtils.h"
#include "ziparchive/ExtractedFile.h"
#include "ziparchive/MemberFolders.h"
#include "ziparchive/MemberPath.h"
#include "ziparchive/UnZip.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

// The rwx bits of a member that a Unix system archived (host 3 in the upper byte of "version made by", the
// mode in the upper half of the external attributes); 0 for members of other systems. An installed program
// needs its execute bit back.
unsigned UnixPermissions(const TZipHeaderInfo& Header) {
    constexpr unsigned HostUnix = 3;
    if ((Header.version_made_by >> 8) != HostUnix)
        return 0;
    return (Header.external_file_attributes >> 16) & 0777;
}

} // namespace

bool TUnZip::ReportSkip(TSkipReason Reason, const AnsiString& FName, int Index) {
    bool retry = false;
    if (OnSkippingFile)
        OnSkippingFile(this, Reason, FName, Index, retry);
    return retry;
}

void TUnZip::TakeOutOfTotals(const TZipHeaderInfo& Header) {
    FTotalBytes -= Header.uncompressed_size;
}

std::optional<uint8_t> TUnZip::DecryptTheHeader(const AnsiString& Password, TStream& Stream) {
    uint8_t encryptionHeader[kDecryptHeaderSize] = {};
    const bool complete = Stream.Read(encryptionHeader, kDecryptHeaderSize) == kDecryptHeaderSize;
    FWorkHeader.compressed_size -= kDecryptHeaderSize;
    const uint8_t check = FKeys.DecryptHeaderByte(Password, encryptionHeader);
    return complete ? std::optional<uint8_t>(check) : std::nullopt;
}

bool TUnZip::CheckPassword(int Index) {
    TZipHeaderInfo& header = FWorkHeader;
    for (;;) {
        FZipStream->Seek(FDataOffset, TSeekOrigin::soBeginning);
        const std::optional<uint8_t> check = DecryptTheHeader(Password, *FZipStream);
        if (check && *check == ExpectedCheckByte(header.flag, header.last_mod_file_date_time, header.crc32))
            return true;
        AnsiString newPassword = Password;
        if (check && OnBadPassword)
            OnBadPassword(this, Index, newPassword);
        if (newPassword == Password) {
            ReportSkip(srBadPassword, header.directory() + header.filename(), Index);
            TakeOutOfTotals(header);
            return false;
        }
        Password = newPassword;
        header.compressed_size += kDecryptHeaderSize;
    }
}

bool TUnZip::ExtractMember(int Index, TZipHeaderInfo& Member) {
    TZipHeaderInfo& header = FWorkHeader;
    header.Assign(&Member);
    const bool toFile = FTarget == TTarget::File && !FTestRun;
    const bool isFolder = header.filename().empty();
    if (!isFolder) {
        if (FEndCentral.number_this_disk != 0 && header.disk_number_start != FCurrentDisk)
            SwapDisk(header.disk_number_start + 1);
        uint8_t raw[kLocalHeaderSize] = {};
        FZipStream->Seek(static_cast<uint32_t>(header.relative_offset), TSeekOrigin::soBeginning);
        const bool complete = FZipStream->Read(raw, kLocalHeaderSize) == kLocalHeaderSize;
        const local_file_header local = local_file_header::FromBytes(raw);
        if (!complete || local.signature != LOCSIG) {
            // No member data where the directory points: the member fails like a damaged one.
            if (OnBadCRC)
                OnBadCRC(this, 0, header.crc32, Index);
            return false;
        }
        FDataOffset = FZipStream->Position() + local.filename_length + local.extra_field_length;
    }

    const TMemberPath destination = MemberOutputPath(FDestDir, FRootDir, FRecreateDirs, header);
    // A name that Windows-1252 cannot hold would be created under its "?" form, on top of other members.
    if (FTarget == TTarget::File && (!destination.Safe || !header.NameIsExact())) {
        ReportSkip(srCreateError, header.directory() + header.filename(), Index);
        TakeOutOfTotals(header);
        return false;
    }
    AnsiString fileName = FTarget == TTarget::File ? destination.Path : AnsiString();
    if (isFolder) {
        if (toFile && FRecreateDirs && !FFolders->Make(destination.Path)) {
            ReportSkip(srFolderRefused, destination.Path, Index);
            return false;
        }
        ++FCount;
        return false;
    }

    bool skip = false;
    if (OnStartUnZip)
        OnStartUnZip(this, Index, fileName, skip);
    // A run cancelled by the start event ends here, before the member's file exists: a member with no
    // data to read would never meet the check at the next read.
    if (FDoProcessMessages)
        ThrowIfCancelled();
    if (skip)
        return false;
    if (toFile) {
        const size_t slash = fileName.find_last_of('/');
        if (slash != AnsiString::npos && slash > 0 && !FFolders->Make(fileName.substr(0, slash))) {
            ReportSkip(srFolderRefused, fileName, Index);
            TakeOutOfTotals(header);
            return false;
        }
    }
    if (header.GetIsEncrypted() && !CheckPassword(Index))
        return false;

    if (FTarget == TTarget::Buffer && FBufferOwned) {
        std::free(*FBufferRef);
        *FBufferRef = nullptr;
        FOwnedCapacity = 0;
    }
    if (toFile) {
        struct stat st {};
        if (FOverwriteMode != Always && ::stat(SystemFileName(fileName).c_str(), &st) == 0) {
            bool overwrite = false;
            const int64_t memberTime = DosDateTimeToUnixTime(header.last_mod_file_date_time);
            // The archive keeps dates to two seconds: the file's date is compared at that resolution, so
            // a file within the same two seconds as the member is neither newer nor older than it.
            const int64_t fileTime = static_cast<int64_t>(st.st_mtime) & ~int64_t{1};
            switch (FOverwriteMode) {
            case Prompt:
                if (OnPromptForOverwrite)
                    OnPromptForOverwrite(this, overwrite, Index, fileName);
                else
                    overwrite = MessageBox(ZipMsg::kReplaceExisting + header.filename() + "?",
                                           ZipMsg::kFileExistsAlert, MB_YESNO) == IDYES;
                break;
            case ifNewer:
                overwrite = memberTime > fileTime;
                break;
            case ifOlder:
                overwrite = memberTime < fileTime;
                break;
            default:
                break;
            }
            if (!overwrite) {
                ReportSkip(srNoOverwrite, fileName, Index);
                TakeOutOfTotals(header);
                return false;
            }
        }
        bool firstFailure = true;
        for (;;) {
            try {
                FOutputFile = std::make_unique<TExtractedFile>(
                    fileName, FFlushFilesOnClose, FileBufferSize,
                    FRetainAttributes && (header.external_file_attributes & 0x01),
                    FRetainAttributes ? UnixPermissions(header) : 0);
                break;
            } catch (const EFCreateError&) {
                if (FReplaceReadOnly && firstFailure && ClearReadOnly(fileName)) {
                    firstFailure = false;
                    continue;
                }
                if (!ReportSkip(srCreateError, fileName, Index)) {
                    TakeOutOfTotals(header);
                    return false;
                }
            }
        }
    }

    FZipStream->Seek(FDataOffset + (header.GetIsEncrypted() ? kDecryptHeaderSize : 0),
                     TSeekOrigin::soBeginning);
    bool withinSize;
    try {
        withinSize = Decode(header);
    } catch (...) {
        FOutputFile.reset();
        throw;
    }
    // A member that came out shorter than its header claims has failed too, whatever its CRC: a caller
    // relies on the size, and its block is not handed out at the size the header claims.
    const bool complete = withinSize && FMemberWritten == header.uncompressed_size;
    if (FTarget == TTarget::Buffer && FBufferOwned && !FTestRun && !complete) {
        std::free(*FBufferRef);
        *FBufferRef = nullptr;
    }

    const uint32_t crc = FCrc ^ 0xFFFFFFFF;
    if (complete && crc == header.crc32) {
        if (FOutputFile) {
            try {
                FOutputFile->Commit(DosDateTimeToUnixTime(header.last_mod_file_date_time));
                FOutputFile.reset();
            } catch (const Exception&) {
                // The decoded output is gone: its bytes leave the progress, and a retry writes it again.
                FOutputFile.reset();
                FBytesDone -= static_cast<double>(FMemberWritten);
                if (ReportSkip(srCreateError, fileName, Index))
                    return true;
                TakeOutOfTotals(header);
                return false;
            }
        }
        if (OnEndUnZip)
            OnEndUnZip(this, Index, fileName);
        ++FCount;
        return false;
    }
    FOutputFile.reset();
    if (header.GetIsEncrypted()) {
        AnsiString newPassword = Password;
        if (OnBadPassword)
            OnBadPassword(this, Index, newPassword);
        if (newPassword != Password) {
            Password = newPassword;
            return true;
        }
        ReportSkip(srBadPassword, header.directory() + header.filename(), Index);
    } else if (OnBadCRC) {
        OnBadCRC(this, crc, header.crc32, Index);
    }
    return false;
}
