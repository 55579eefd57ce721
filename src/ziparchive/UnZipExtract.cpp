// The extraction entry points, the run over the chosen members and the step that extracts one member.
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "ziparchive/ExtractedFile.h"
#include "ziparchive/MemberFolders.h"
#include "ziparchive/MemberPath.h"
#include "ziparchive/UnZip.h"
#include "ziparchive/WildMatch.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

// Sets up an extraction run and carries it out. The public methods differ in how they choose
// members, by name, by selection or all, and in the target: file, stream or buffer. They open the
// archive and hand over to UnZipFiles, which collects the chosen members and calls ExtractMember
// for each. The integrity check takes the same road as a buffer run with FTestRun set. Modes
// changed for a run are put back through Finally, also when the run raises.
constexpr size_t kDecoderBufferSize = 32769;

// Runs Body and always runs Cleanup afterwards, also when Body raises.
template <typename TBody, typename TCleanup>
auto Finally(TBody Body, TCleanup Cleanup) {
    try {
        // The result is held while Cleanup runs, so Body has to return a value.
        auto result = Body();
        Cleanup();
        return result;
    } catch (...) {
        Cleanup();
        throw;
    }
}

} // namespace

int TUnZip::UnZip() {
    FCancel = false;
    if (FDestDir == "?")
        return 0;
    return Finally(
        [this] {
            ReadZip();
            // ReadZip may have closed the file again on its way out, so it is reopened for the
            // run.
            OpenZip();
            const int count = UnZipFiles(TTarget::File);
            CloseZip();
            return count;
        },
        [this] { FCancel = false; });
}

int TUnZip::UnZipSelected() {
    FSelectedMode = true;
    return Finally([this] { return UnZip(); }, [this] { FSelectedMode = false; });
}

int TUnZip::UnZipToStream(TStream* Stream, const AnsiString& FileName) {
    if (!Stream || Trim(FileName).empty())
        return 0;
    return Finally(
        [&] {
            OpenZip();
            FFilesList.Clear();
            FFilesList.Add(FileName);
            FTargetStream = Stream;
            const int count = UnZipFiles(TTarget::Stream);
            CloseZip();
            return count;
        },
        [this] { FCancel = false; });
}

int TUnZip::UnZipToStreamByIndex(TStream* Stream, int Index) {
    if (!Stream)
        return 0;
    SetSelected(Index, true);
    FSelectedMode = true;
    return Finally(
        [&] {
            OpenZip();
            FTargetStream = Stream;
            const int count = UnZipFiles(TTarget::Stream);
            CloseZip();
            return count;
        },
        [this] {
            FSelectedMode = false;
            FCancel = false;
        });
}

int TUnZip::UnZipToBuffer(uint8_t*& Buffer, const AnsiString& FileName) {
    if (Trim(FileName).empty())
        return 0;
    return Finally(
        [&] {
            OpenZip();
            FFilesList.Clear();
            FFilesList.Add(FileName);
            FBufferRef = &Buffer;
            // A null Buffer asks the run for a block of its own, which ExtractMember handles with
            // std::free; a block passed in stays the caller's and is not freed.
            FBufferOwned = Buffer == nullptr;
            const int count = UnZipFiles(TTarget::Buffer);
            CloseZip();
            return count;
        },
        [this] { FCancel = false; });
}

int TUnZip::UnZipToBufferByIndex(uint8_t*& Buffer, int Index) {
    // A negative Index means the whole archive, but only together with FDoAll; otherwise it is
    // treated as a member's index.
    const bool all = Index < 0 && FDoAll;
    if (!all) {
        SetSelected(Index, true);
        FSelectedMode = true;
    }
    return Finally(
        [&] {
            OpenZip();
            FBufferRef = &Buffer;
            FBufferOwned = Buffer == nullptr;
            const int count = UnZipFiles(TTarget::Buffer);
            CloseZip();
            return count;
        },
        [this] {
            FSelectedMode = false;
            FCancel = false;
        });
}

bool TUnZip::CheckArchive() {
    const bool doAll = FDoAll;
    FDoAll = true;
    const int count = Finally([this] { return ProcessIntegrityCheck(-1); }, [&] { FDoAll = doAll; });
    // Folder entries are counted by the run as well, so a sound archive reaches the full member
    // count.
    return count >= GetCount();
}

bool TUnZip::GetFileIsOK(int Index) {
    const bool doAll = FDoAll;
    // With FDoAll left on, UnZipFiles would take every member and the count would say nothing
    // about this one.
    FDoAll = false;
    return Finally([&] { return ProcessIntegrityCheck(Index); }, [&] { FDoAll = doAll; }) > 0;
}

int TUnZip::ProcessIntegrityCheck(int Index) {
    if (Index >= 0) {
        // The verdict is remembered: 0 is untested, 1 good, 2 bad. The member is marked 2 before
        // the run, so a failure or an exception leaves it bad, and only a positive count turns it
        // into 1.
        const uint8_t state = Member(Index).FileIsOK;
        if (state != 0)
            return state == 1 ? 1 : 0;
        Member(Index).FileIsOK = 2;
    }
    const bool recreate = FRecreateDirs;
    const AnsiString destDir = FDestDir;
    FTestRun = true;
    // Without this, folder entries would be dropped from the choice when the members are picked.
    FRecreateDirs = true;
    FDestDir.clear();
    uint8_t dummy = 0;
    // A pointer that is not null keeps FBufferOwned false, so the test neither allocates nor frees
    // a block.
    uint8_t* buffer = &dummy;
    const int count = Finally([&] { return UnZipToBufferByIndex(buffer, Index); },
                              [&] {
                                  FTestRun = false;
                                  FRecreateDirs = recreate;
                                  FDestDir = destDir;
                              });
    if (Index >= 0 && count > 0)
        Member(Index).FileIsOK = 1;
    return count;
}

int TUnZip::UnZipFiles(TTarget Target) {
    FCancel = false;
    const bool keepZipOpen = FKeepZipOpen;
    // A CloseZip during the run, for instance from an event handler, then leaves the archive open.
    FKeepZipOpen = true;
    FTarget = Target;
    FCount = 0;
    FInBuffer.reset(new uint8_t[kDecoderBufferSize]);
    FOutBuffer.reset(new uint8_t[kDecoderBufferSize]);
    const TZipSortMode sortMode = FSortMode;
    // A multi-part archive is worked through in directory order rather than the user's sort order,
    // to spare needless changes of part. The cleanup restores the order before OnUnZipComplete is
    // called.
    const bool resort = FEndCentral.number_this_disk != 0 && FSortMode != ByNone;
    auto cleanup = [&] {
        FOutputFile.reset();
        FFolders.reset();
        FInBuffer.reset();
        FOutBuffer.reset();
        FFilesList.Clear();
        if (resort)
            Sort(sortMode);
        if (OnUnZipComplete)
            OnUnZipComplete(this, FCount);
        FKeepZipOpen = keepZipOpen;
    };
    return Finally(
        [&] {
            // A test run holds DestDir empty, so it creates nothing.
            if (!FDestDir.empty() && !DirectoryExists(FDestDir))
                ForceDirectories(FDestDir);
            if (Target == TTarget::File && !FTestRun)
                FFolders = std::make_unique<TMemberFolders>(FDestDir);
            if (resort)
                Sort(ByNone);
            FTotalBytes = FBytesDone = 0;
            std::vector<int> chosen;
            // The choice is complete before the first member is extracted, so OnStartUnZipInfo can
            // be given the final count and byte total.
            for (int i = 0; i < GetCount(); ++i) {
                TZipHeaderInfo& member = Member(i);
                member.ProcessFlag = FDoAll;
                bool pick = false;
                if (FSelectedMode) {
                    pick = member.Selected != 0;
                    // Being picked uses up the selection, so the next selected run does not take
                    // the member again.
                    if (pick)
                        SetSelected(i, false);
                } else {
                    const AnsiString name = LowerCase(member.directory() + member.filename());
                    for (int k = 0; k < FFilesList.Count() && !pick; ++k)
                        pick = IsMatch(LowerCase(FFilesList.Strings(k)), name);
                }
                // An entry without a file name is a folder. It is left out when folders are not
                // recreated, unless FDoAll takes everything.
                if (member.filename().empty() && !FRecreateDirs)
                    pick = false;
                if (pick || FDoAll) {
                    member.ProcessFlag = 1;
                    chosen.push_back(i);
                    FTotalBytes += member.uncompressed_size;
                }
            }
            bool stopNow = false;
            if (OnStartUnZipInfo)
                OnStartUnZipInfo(this, static_cast<int>(chosen.size()), FTotalBytes, stopNow);
            // ExtractMember returns true to ask for another try at the same member, for example
            // after a new password, and false when it is done with it, extracted or not.
            if (!chosen.empty() && !stopNow)
                for (int index : chosen)
                    while (ExtractMember(index, Member(index))) {
                    }
            return FCount;
        },
        cleanup);
}
