// Parts of a multi-part archive: naming, asking for and opening the next one.
#include "ziparchive/BufferStream.h"
#include "ziparchive/UnZip.h"

#include "framework/Dialogs.h"
#include "framework/Forms.h"

#include "rtl/FileUtils.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// Moves the archive from one part to another. SwapDisk closes the current part, asks OnGetNextDisk
// for a name until a fitting file exists, and makes that file the current archive. Its argument
// counts from 1 while FCurrentDisk counts from 0. NewDiskEvent is the way in for a directory read
// that runs over the end of a part.
constexpr int kPartBufferSize = 8192;

AnsiString ThreeDigits(int Number) {
    char text[16];
    std::snprintf(text, sizeof text, "%3.3d", Number);
    return text;
}

AnsiString UpperRoot(const AnsiString& FileName) {
    AnsiString root = FileName.substr(0, 3);
    for (char& c : root)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return root;
}

} // namespace

AnsiString TUnZip::GetVolumeLabel(const AnsiString& Root) const {
    return FVolumes ? FVolumes->VolumeLabel(Root).substr(0, 14) : AnsiString();
}

bool TUnZip::SetVolLabel(const AnsiString& Root, const AnsiString& Label) {
    if (!FVolumes)
        return false;
    FVolumes->SetVolumeLabel(Root, "");
    return FVolumes->SetVolumeLabel(Root, Label);
}

// On a spanned set the name stays the same and only the disk changes; an empty name reports that
// the user cancelled. Otherwise the extension becomes the part number: "/a/set.zip" with 2 gives
// "/a/set.002".
void TUnZip::DefaultGetNextDisk(TObject*, int NextDisk, AnsiString& FName) {
    if (FMultiMode == mmSpan) {
        const TCursor saved = Screen ? Screen->Cursor() : crDefault;
        if (Screen)
            Screen->SetCursor(crDefault);
        const AnsiString text =
            (ZipMsg::kInsertDisk + std::to_string(NextDisk) + ZipMsg::kOfMultiDiskSet).substr(0, 255);
        const int answer = MessageBox(text, "", MB_OKCANCEL);
        if (Screen)
            Screen->SetCursor(saved);
        if (answer == IDCANCEL)
            FName.clear();
        return;
    }
    const size_t slash = FName.find_last_of("/\\");
    // A dot counts only after the last slash, so "/a.b/set" keeps its folder and becomes
    // "/a.b/set.002".
    const size_t dot = FName.rfind('.');
    if (dot != AnsiString::npos && (slash == AnsiString::npos || dot > slash))
        FName.resize(dot);
    FName += '.';
    FName += ThreeDigits(NextDisk);
}

TStream* TUnZip::SwapDisk(int NewDisk) {
    if (!FArchiveStreamMode) {
        FOwnedStream.reset();
        FZipStream = nullptr;
    }
    AnsiString name = FZipName;
    AnsiString previousAnswer;
    bool asked = false;
    for (;;) {
        // Each round starts again from the current part's name, because a handler may have altered
        // it.
        name = FZipName;
        if (OnGetNextDisk)
            OnGetNextDisk(this, NewDisk, name);
        // The label must end in the part number, as in "002" for part 2. An empty name skips the
        // test so that a cancel gets through.
        if (GetCheckDiskLabels() && !name.empty() && FMultiMode == mmSpan) {
            const AnsiString label = GetVolumeLabel(UpperRoot(FZipName)).substr(0, 11);
            if (label.size() < 3 || label.substr(label.size() - 3) != ThreeDigits(NewDisk))
                continue;
        }
        if (name.empty())
            throw EUserCanceled(ZipMsg::kCanceledNewDisk);
        if (FileExists(name))
            break;
        // A numbered part that stays missing ends the run instead of asking forever; a disk prompt repeats
        // until the disk is there or the user cancels.
        if (FMultiMode != mmSpan && asked && name == previousAnswer)
            throw EFatalUnzipError(ZipMsg::kPrematureEnd);
        asked = true;
        previousAnswer = name;
    }
    FOwnedStream = std::make_unique<TLongNameFileStream>(name, fmOpenRead, false, kPartBufferSize);
    FZipStream = FOwnedStream.get();
    FArchiveStreamMode = false;
    FCurrentDisk = NewDisk - 1;
    struct stat st {};
    // The new part's date is stored along with its name; otherwise OpenZip would see a changed
    // file and read the directory again.
    FArchiveDate = ::stat(SystemFileName(name).c_str(), &st) == 0 ? static_cast<int64_t>(st.st_mtime) : 0;
    FZipName = name;
    return FZipStream;
}

void TUnZip::NewDiskEvent(TObject*, TStream*& Stream) {
    // FCurrentDisk 0 is the first part, so the next one is number 2 for SwapDisk.
    Stream = SwapDisk(FCurrentDisk + 2);
}
