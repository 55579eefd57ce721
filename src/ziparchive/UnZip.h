// TUnZip: lists and extracts the members of an archive, also one spread over several parts.
#pragma once

#include "framework/Component.h"
#include "rtl/Stream.h"
#include "rtl/Strings.h"
#include "ziparchive/SortedZip.h"
#include "ziparchive/ZipCrypt.h"
#include "ziparchive/ZipExceptions.h"
#include "ziparchive/ZipRecords.h"
#include "ziparchive/ZipVolumes.h"
#include "ziparchive/Zplib.h"

#include <functional>
#include <memory>
#include <optional>

KV_ENUM(TUZOverwriteMode, Prompt, Always, Never, ifNewer, ifOlder)
KV_ENUM(TIncompleteZipMode, izAssumeMulti, izAssumeBad, izAssumeNotAZip)
enum TMultiMode { mmNone, mmSpan, mmBlocks };
// srFolderRefused: a folder on the member's way is a symbolic link; nothing was created or removed there.
enum TSkipReason { srBadPassword, srNoOverwrite, srFileOpenError, srCreateError, srFolderRefused };

using TStartUnzipInfo = std::function<void(TObject* Sender, int NumFiles, double TotalBytes, bool& StopNow)>;
using TFilePercentDone = std::function<void(TObject* Sender, int Percent)>;
using TTotalPercentDone = std::function<void(TObject* Sender, int Percent)>;
using TStartUnZipEvent = std::function<void(TObject* Sender, int FileIndex, AnsiString& FName, bool& Skip)>;
using TEndUnZipEvent = std::function<void(TObject* Sender, int FileIndex, const AnsiString& FName)>;
using TPromptForOverwrite =
    std::function<void(TObject* Sender, bool& OverWriteIt, int FileIndex, AnsiString& FName)>;
using TSkippingFile = std::function<void(TObject* Sender, TSkipReason Reason, const AnsiString& FName,
                                         int FileIndex, bool& Retry)>;
using TBadPassword = std::function<void(TObject* Sender, int FileIndex, AnsiString& NewPassword)>;
using TBadCRC = std::function<void(TObject* Sender, uint32_t CalcCRC, uint32_t StoredCRC, int FileIndex)>;
using TIncompleteZip = std::function<void(TObject* Sender, TIncompleteZipMode& IncompleteMode)>;
using TGetNextDisk = std::function<void(TObject* Sender, int NextDisk, AnsiString& FName)>;
using TUnZipComplete = std::function<void(TObject* Sender, int FileCount)>;
using TGetNextBuffer = std::function<void(TObject* Sender, uint8_t*& Buffer, const AnsiString& FName,
                                          int AmountUsed, int BufferNum, bool& Quit)>;
using TDecryptEvent =
    std::function<void(TObject* Sender, uint8_t* Buffer, int Length, const AnsiString& Password)>;

class TExtractedFile;
class TMemberFolders;

class TUnZip : public TComponent {
    KV_CLASS(TUnZip, TComponent)
public:
    static constexpr int kThisVersion = 223;

    explicit TUnZip(TComponent* AOwner = nullptr);
    ~TUnZip() override;

    // From another reader: its settings and handlers (all but OnDecrypt).
    void Assign(TPersistent* Source) override;
    // After loading from a form: the working header takes OEMConvert.
    void Loaded() override;

    // Published properties.
    int ThisVersion() const { return kThisVersion; }
    void SetThisVersion(int) {}
    const AnsiString& GetZipName() const { return FZipName; }
    virtual void SetZipName(const AnsiString& Value);
    const AnsiString& DestDir() const { return FDestDir; }
    void SetDestDir(const AnsiString& Value);
    const AnsiString& RootDir() const { return FRootDir; }
    void SetRootDir(const AnsiString& Value);
    TZipSortMode SortMode() const { return FSortMode; }
    void SetSortMode(TZipSortMode Value) { Sort(Value); }
    bool RecreateDirs() const { return FRecreateDirs; }
    void SetRecreateDirs(bool Value) { FRecreateDirs = Value; }
    TUZOverwriteMode OverwriteMode() const { return FOverwriteMode; }
    void SetOverwriteMode(TUZOverwriteMode Value) { FOverwriteMode = Value; }
    TStringList* FilesList() { return &FFilesList; }
    void SetFilesList(TStringList* Value) { FFilesList.Assign(*Value); }
    bool DoAll() const { return FDoAll; }
    void SetDoAll(bool Value) { FDoAll = Value; }
    TIncompleteZipMode IncompleteZipMode() const { return FIncompleteZipMode; }
    void SetIncompleteZipMode(TIncompleteZipMode Value) { FIncompleteZipMode = Value; }
    bool KeepZipOpen() const { return FKeepZipOpen; }
    void SetKeepZipOpen(bool Value) { FKeepZipOpen = Value; }
    bool DoProcessMessages() const { return FDoProcessMessages; }
    void SetDoProcessMessages(bool Value) { FDoProcessMessages = Value; }
    bool RetainAttributes() const { return FRetainAttributes; }
    void SetRetainAttributes(bool Value) { FRetainAttributes = Value; }
    bool ReplaceReadOnly() const { return FReplaceReadOnly; }
    void SetReplaceReadOnly(bool Value) { FReplaceReadOnly = Value; }
    bool FlushFilesOnClose() const { return FFlushFilesOnClose; }
    void SetFlushFilesOnClose(bool Value) { FFlushFilesOnClose = Value; }
    bool OEMConvert() const { return FOEMConvert; }
    void SetOEMConvert(bool Value) { FOEMConvert = Value; }

    // Published events.
    TStartUnzipInfo OnStartUnZipInfo;
    TFilePercentDone OnFilePercentDone;
    TTotalPercentDone OnTotalPercentDone;
    TStartUnZipEvent OnStartUnZip;
    TEndUnZipEvent OnEndUnZip;
    TPromptForOverwrite OnPromptForOverwrite;
    TSkippingFile OnSkippingFile;
    TBadPassword OnBadPassword;
    TBadCRC OnBadCRC;
    TIncompleteZip OnInCompleteZip;
    TGetNextDisk OnGetNextDisk;
    TUnZipComplete OnUnZipComplete;
    TGetNextBuffer OnGetNextBuffer;
    TDecryptEvent OnDecrypt;

    // Public state.
    AnsiString Password;
    int NumSelected() const { return FNumSelected; }
    int NumDisks() const { return FNumDisks; }
    void WriteNumDisks(int Value) { FNumDisks = Value; }
    // Virtual in the order of the component's slots, after SetZipName.
    virtual bool GetCheckDiskLabels() const { return FCheckDiskLabels; }
    virtual void SetCheckDiskLabels(bool Value) { FCheckDiskLabels = Value; }
    virtual TMultiMode GetMultiMode() const { return FMultiMode; }
    virtual void SetMultiMode(TMultiMode Value) { FMultiMode = Value; }
    // Memory output handed out in chunks of this many bytes through OnGetNextBuffer; 0: one buffer.
    int BufferLength = 0;
    // Decrypt the decompressed output instead of the compressed input.
    bool DecryptOutput = false;
    int FileBufferSize = 8192;
    const AnsiString& LastMessage() const { return FLastMessage; }
    // The removable-drive queries of spanned archives; not owned, none by default.
    void SetVolumes(TZipVolumes* Volumes) { FVolumes = Volumes; }

    // Directory.
    void ReadZip();
    void OpenZip();
    void CloseZip();
    void ClearZip();
    // A stream that stays the caller's; null ends archive-stream mode.
    void SetArchiveStream(TStream* Stream);
    int GetCount() const { return FFiles ? FFiles->Count() : 0; }
    void Sort(TZipSortMode SortMode);
    TZipHeaderInfo* CreateNewZipHeader() const;

    // Members by index of the member list in its current order.
    AnsiString GetFilename(int Index) const { return Member(Index).filename(); }
    AnsiString GetPathname(int Index) const { return Member(Index).directory(); }
    AnsiString GetFullname(int Index) const { return Member(Index).directory() + Member(Index).filename(); }
    int GetCompressMethod(int Index) const { return Member(Index).compression_method; }
    AnsiString GetCompressMethodStr(int Index) const;
    TDateTime GetDateTime(int Index) const;
    uint32_t GetCrc(int Index) const { return Member(Index).crc32; }
    int32_t GetCompressedSize(int Index) const { return Member(Index).compressed_size; }
    int32_t GetUnCompressedSize(int Index) const { return Member(Index).uncompressed_size; }
    uint32_t GetExternalFileAttributes(int Index) const { return Member(Index).external_file_attributes; }
    bool GetIsEncrypted(int Index) const { return Member(Index).GetIsEncrypted(); }
    bool GetHasComment(int Index) const { return Member(Index).GetHasComment(); }
    int GetDiskNo(int Index) const { return Member(Index).disk_number_start + 1; }
    bool GetSelected(int Index) const { return Member(Index).Selected != 0; }
    void SetSelected(int Index, bool Value);
    void ClearSelected();
    AnsiString GetFileComment(int Index);
    void SetFileComment(int Index, const AnsiString& Comment);
    void ResetFileIsOK(int Index) { Member(Index).FileIsOK = 0; }
    bool GetFileIsOK(int Index);
    // Copies the raw 12-byte encryption header of a member (zeros for one not encrypted).
    void GetDecryptHeaderPtr(int Index, DecryptHeaderPtr Buffer);
    // The check byte of a 12-byte header decrypted with a password.
    uint8_t DecryptHeaderByteByPtr(const AnsiString& Password, const DecryptHeaderType* Header);
    // Reads a member's 12-byte encryption header from the stream, takes it off the working header's
    // compressed size and answers its check byte decrypted with Password (the keys then go on into the
    // data); none when the stream ends before the 12 bytes.
    std::optional<uint8_t> DecryptTheHeader(const AnsiString& Password, TStream& Stream);

    bool GetZipHasComment() const { return FEndCentral.GetZipHasComment(); }
    AnsiString GetZipComment();
    void SetZipComment(const AnsiString& Comment);
    int64_t GetZipSize();

    // Extraction; each answers the number of members extracted.
    int UnZip();
    int UnZipSelected();
    int UnZipToStream(TStream* Stream, const AnsiString& FileName);
    int UnZipToStreamByIndex(TStream* Stream, int Index);
    // Into the caller's block, or (Buffer null) into a block allocated with malloc that the caller frees.
    int UnZipToBuffer(uint8_t*& Buffer, const AnsiString& FileName);
    int UnZipToBufferByIndex(uint8_t*& Buffer, int Index);
    bool CheckArchive();
    void CancelTheOperation() { FCancel = true; }
    void FillList(TStringList& List) const;

    // Parts of a multi-part archive, numbered from 1.
    TStream* SwapDisk(int NewDisk);
    TStream* AskForNewDisk(int NewDisk) { return SwapDisk(NewDisk); }
    void NewDiskEvent(TObject* Sender, TStream*& Stream);
    void DefaultGetNextDisk(TObject* Sender, int NextDisk, AnsiString& FName);
    AnsiString GetVolumeLabel(const AnsiString& Root) const;
    // Removes the label of the drive at Root and gives it Label; false when the drive refuses.
    bool SetVolLabel(const AnsiString& Root, const AnsiString& Label);

protected:
    void GetFileInfo(TStream* Stream);

private:
    friend class TMemberInput;
    friend class TMemberOutput;
    enum class TTarget { File, Stream, Buffer };

    TZipHeaderInfo& Member(int Index) const;
    // The archive the user chooses in the open-file dialog, starting in Folder; raises when cancelled.
    static AnsiString ChooseArchive(const AnsiString& Folder);
    TSortedZip* PhysicalList() const { return FFiles.get(); }
    void ReleaseLists();
    void OpenArchiveStream();
    bool ValidEnd(const TEndCentral& End) const;
    TMultiMode DetectMultiMode() const;
    bool RecoveryScan(TStream* Stream);
    void CheckCancel();
    // Raises "User Aborted Operation" when the run was cancelled.
    void ThrowIfCancelled();

    int UnZipFiles(TTarget Target);
    // Answers whether the member step must run again (a new password after a failed check, or another try
    // asked for a file that could not be put in place).
    bool ExtractMember(int Index, TZipHeaderInfo& Header);
    // Checks Password against the working header's encryption header, asking OnBadPassword for others.
    bool CheckPassword(int Index);
    void TakeOutOfTotals(const TZipHeaderInfo& Header);
    // Reports a member that is not written; true when the handler asks for another try.
    bool ReportSkip(TSkipReason Reason, const AnsiString& FName, int Index);
    void SeekToMemberData(const TZipHeaderInfo& Header, bool SkipEncryptionHeader);
    // Runs the member's decoder; false when its output ran past the uncompressed size.
    bool Decode(TZipHeaderInfo& Header);
    // Reads a piece of member data, continuing in the next parts where the open one ends early.
    void ReadPiece(uint8_t* Buffer, int64_t Count);
    void WritePiece(const uint8_t* Data, int64_t Count);
    void WriteChunks(const uint8_t* Data, int64_t Count);
    int ProcessIntegrityCheck(int Index);

    AnsiString FZipName, FDestDir, FRootDir;
    TZipSortMode FSortMode = ByNone;
    bool FRecreateDirs = false;
    TUZOverwriteMode FOverwriteMode = Prompt;
    TStringList FFilesList;
    bool FDoAll = false;
    TIncompleteZipMode FIncompleteZipMode = izAssumeMulti;
    bool FKeepZipOpen = false, FDoProcessMessages = true, FRetainAttributes = true, FReplaceReadOnly = false;
    bool FFlushFilesOnClose = false, FOEMConvert = true, FCheckDiskLabels = true;
    int FNumSelected = 0, FNumDisks = 1, FCurrentDisk = 0;
    TMultiMode FMultiMode = mmNone;
    TZipVolumes* FVolumes = nullptr;
    AnsiString FLastMessage;

    // The archive: a stream of our own, or one handed in.
    std::unique_ptr<TStream> FOwnedStream;
    TStream* FZipStream = nullptr;
    bool FArchiveStreamMode = false;
    int64_t FArchiveDate = 0;
    std::unique_ptr<TSortedZip> FFiles;    // physical order, owns the members
    std::unique_ptr<TSortedZip> FSortList; // user order when not ByNone
    TEndCentral FEndCentral;
    bool FRecovering = false;
    bool FCancel = false;
    TZipHeaderInfo FWorkHeader;

    // One extraction run.
    bool FSelectedMode = false, FTestRun = false;
    TTarget FTarget = TTarget::File;
    TStream* FTargetStream = nullptr;
    uint8_t** FBufferRef = nullptr;
    bool FBufferOwned = false;
    double FTotalBytes = 0, FBytesDone = 0;
    int FCount = 0;
    std::unique_ptr<TExtractedFile> FOutputFile;
    std::unique_ptr<TMemberFolders> FFolders; // for output to files
    uint32_t FCrc = 0;
    TZipKeys FKeys;
    int64_t FNotRequested = 0; // compressed bytes not yet read from the archive
    int64_t FMemberWritten = 0;
    std::unique_ptr<uint8_t[]> FInBuffer, FOutBuffer;
    int FChunkNumber = 0;
    int64_t FChunkUsed = 0;
    int64_t FOwnedCapacity = 0;
    int64_t FDataOffset = 0;
};
