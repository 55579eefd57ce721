#include "setup/InstallEngine.h"

#include "framework/Application.h"
#include "framework/StdCtrls.h"
#include "personalisation/PersSetupFileAgg.h"
#include "platform/DiskSpace.h"
#include "rtl/Exceptions.h"
#include "rtl/FileUtils.h"
#include "rtl/SysUtils.h"
#include "setup/InstallJournal.h"
#include "setup/KestrovaneIcon.h"
#include "setup/LanguageFolder.h"
#include "utilfunctions/FolderUtils.h"
#include "utilfunctions/FrmMessage.h"
#include "utilfunctions/HeldMessages.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/ShellUtils.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

const char* const InitFailedMessage = "ERROR: unable to initialize the installation";
const char* const CompleteFailedMessage = "ERROR: unable to complete the installation";

namespace {

constexpr uint64_t MegaByte = 1048576;

// Extra files that are installers of other products; only the sibling program's setup runs them.
bool IsOutsideInstaller(const AnsiString& Name) {
    for (const char* Installer : {"BullZipPDFPrinter", "gs870w32.exe", "Setup.exe"})
        if (Name.find(Installer) != AnsiString::npos)
            return true;
    return false;
}

// Free megabytes where the folder is or will be: the nearest folder of its path that exists.
uint64_t AvailableMegaBytes(const AnsiString& Folder) {
    AnsiString Existing = ExcludeTrailingPathDelimiter(Folder);
    while (!Existing.empty() && !DirectoryExists(Existing)) {
        const AnsiString Parent = ExcludeTrailingPathDelimiter(ExtractFilePath(Existing));
        Existing = Parent == Existing ? AnsiString() : Parent;
    }
    const int64_t Free = Existing.empty() ? -1 : platform::FreeDiskSpace(SystemFileName(Existing));
    return Free < 0 ? 0 : uint64_t(Free) / MegaByte;
}

// The path with every link on its way followed, names still missing after its last existing folder; ""
// when it cannot be resolved.
std::string ResolvedPath(const AnsiString& Path) {
    std::error_code Error;
    const std::filesystem::path Resolved = std::filesystem::weakly_canonical(SystemFileName(Path), Error);
    return Error ? std::string() : Resolved.string();
}

// Whether anything at all (a file, a link, a folder) stands at the name.
bool Present(const AnsiString& Name) {
    struct stat Status;
    return ::lstat(SystemFileName(Name).c_str(), &Status) == 0;
}

} // namespace

AnsiString DiskSpaceMessage(uint64_t RequiredMb, uint64_t AvailableMb) {
    return "ERROR: not enougth disk space available\r\n\r\nRequired: " + std::to_string(RequiredMb) +
           " Mbytes\r\n\r\nAvailable: " + std::to_string(AvailableMb) + " Mbytes";
}

TInstallEngine::TInstallEngine(TPersonalizzazione& Pers) : FPers(Pers), FZip(nullptr) {
    FZip.SetRecreateDirs(true);
    FZip.SetOverwriteMode(TUZOverwriteMode::Always);
    FZip.SetKeepZipOpen(true);
    FZip.SetReplaceReadOnly(true);
    FZip.SetFlushFilesOnClose(true);
    FZip.OnStartUnZip = [this](TObject*, int FileIndex, AnsiString& FName, bool&) {
        StartUnZip(FileIndex, FName);
    };
    FZip.OnEndUnZip = [this](TObject*, int, const AnsiString&) {
        FStartedIndex = -1;
        FRetriedIndex = -1;
        if (OnProgressStep)
            OnProgressStep();
    };
    FZip.OnGetNextDisk = [this](TObject*, int NextDisk, AnsiString& FName) {
        FPers.UnpackSetupZipPack(unsigned(NextDisk - 1), FTempFile, nullptr, nullptr);
        FName = FTempFile;
    };
    // A member that fails its check is never written; the installation must not pass for complete then.
    FZip.OnBadCRC = [this](TObject*, uint32_t, uint32_t, int) {
        FDamaged = true;
    };
    FZip.OnSkippingFile = [this](TObject*, TSkipReason Reason, const AnsiString& FName, int FileIndex,
                                 bool& Retry) {
        SkippingFile(Reason, FName, FileIndex, Retry);
    };
}

TInstallEngine::~TInstallEngine() = default;

bool TInstallEngine::Install(const AnsiString& Folder) {
    Pause = false;
    Cancel = false;
    FFailure.clear();
    FRetriedIndex = -1;
    FJournal = std::make_unique<TInstallJournal>();
    bool Done = false;
    // What a step tells the user (a helper tool that failed, an installer that cannot run here) waits for
    // the end: no box is open while the journal holds work to undo.
    AnsiString Message;
    {
        const THeldMessages Held;
        try {
            Done = Run(Folder);
        } catch (...) {
            Close();
            throw;
        }
        Close();
        // A cancelled installation ends quietly; a failed one says so first, and then why.
        if (Done || !FFailure.empty()) {
            Message = FFailure;
            for (const AnsiString& Text : Held.Texts())
                Message += (Message.empty() ? "" : "\r\n\r\n") + Text;
        }
    }
    // Told only once the installation is undone or complete: nothing of it waits behind the message.
    if (!Message.empty())
        TfrmMessage::ShowText(Message);
    return Done;
}

bool TInstallEngine::Fail(const AnsiString& Message) {
    FFailure = Message;
    return false;
}

// On every path: the archive closed, an installation that did not commit undone, the temporary folder
// removed.
void TInstallEngine::Close() {
    FZip.SetZipName("");
    FJournal.reset();
    FWork.reset();
    FTempFile.clear();
}

bool TInstallEngine::Run(const AnsiString& Folder) {
    Show(DirLabel, Folder);
    Show(FileLabel, "");

    // A private folder of its own, never a predictable name in the shared temporary folder.
    FWork = std::make_unique<platform::WorkFolder>("PersTemp-");
    FTempFile = FromSystemFileName(FWork->Path()) + "PersTemp.tmp";
    const int Parts = FPers.Setup.ZipPack.Count();
    if (Parts == 0 || !FPers.UnpackSetupZipPack(unsigned(Parts - 1), FTempFile, &Pause, &Cancel))
        return false;

    try {
        FZip.SetZipName(FTempFile);
        FZip.SetDestDir(Folder);
        FZip.ReadZip();
    } catch (const Exception&) {
        return Cancel ? false : Fail(InitFailedMessage);
    }

    const uint64_t Needed = SelectMembers();
    const uint64_t Required = Needed / MegaByte + 1;
    const uint64_t Available = AvailableMegaBytes(Folder);
    if (Required > Available)
        return Fail(DiskSpaceMessage(Required, Available));

    NoteFolderMembers(Folder);
    try {
        FInstalling = true;
        FDamaged = false;
        FStartedIndex = -1;
        if (OnProgressStart)
            OnProgressStart(FFileCount);
        // Every member chosen must have been written: one that was passed over leaves a hole.
        if (FZip.UnZipSelected() != FSelectedCount)
            FDamaged = true;
        FZip.SetZipName("");
        FInstalling = false;
    } catch (const Exception&) {
        FInstalling = false;
        FDamaged = true;
    }
    // Exit chosen while the last member was written comes too late for the extraction: every member is
    // there, and only a later step that looks at Cancel ends the installation.
    if (FDamaged)
        return Cancel ? false : Fail(CompleteFailedMessage);

    if (!InstallExtraFiles(Folder))
        return Cancel ? false : Fail(CompleteFailedMessage);
    // Complete: from here on the installation stays, whatever the links and the file type do.
    FJournal->Commit();
    Show(DirLabel, "");
    Show(FileLabel, "");
    InstallKestrovaneIcon(IncludeTrailingPathDelimiter(Folder));
    FPers.CreaSetupCollegamenti(Folder);
    if (IsSiblingSetupOf("GOLMIR")) {
        AnsiString Vamk = Folder;
        AddBackslash(Vamk);
        CreateShortcut(GetSpecialFolder(CSIDL_DESKTOP), Vamk + "Vamk/Vamk.exe", "");
    }
    return true;
}

uint64_t TInstallEngine::SelectMembers() {
    const ClassSetup& Setup = FPers.Setup;
    uint64_t Needed = Setup.ZipPack.Count() > 0 ? Setup.ZipPack[0].Size : 0;
    for (int i = 0; i < Setup.FileAgg.Count(); ++i) {
        const ClassSetupFileAgg& File = Setup.FileAgg[i];
        Needed = std::max<uint64_t>(Needed, File.Size);
        if (File.Nome.starts_with("*") && UpperCase(File.Nome.substr(1, 5)) == "FONTS")
            Needed = std::max<uint64_t>(Needed, File.UnpackedSize);
    }

    FZip.ClearSelected();
    FFileCount = 0;
    FSelectedCount = 0;
    const AnsiString Language = FPers.LinguaSel ? FPers.LinguaSel->Codice : AnsiString();
    const bool VamkOnly = IsSiblingSetupOf("GOLMIR");
    bool Selected = true;
    AnsiString PreviousPath;
    for (int i = 0; i < FZip.GetCount(); ++i) {
        const AnsiString Path = FZip.GetPathname(i);
        if (Setup.PerLingua && Path != PreviousPath) {
            const AnsiString Folder = GetLanguageFolder(Path);
            Selected = Folder.empty() || Folder == Language;
            if (VamkOnly)
                Selected = Selected && UpperCase(Path.substr(0, 4)) == "VAMK";
            PreviousPath = Path;
        }
        if (!Selected)
            continue;
        FZip.SetSelected(i, true);
        ++FSelectedCount;
        Needed += uint32_t(FZip.GetUnCompressedSize(i));
        if (!FZip.GetFilename(i).empty())
            ++FFileCount;
    }
    FFileCount += Setup.FileAgg.Count();
    for (int i = 0; i < Setup.FileAgg.Count(); ++i)
        Needed += Setup.FileAgg[i].UnpackedSize;
    return Needed;
}

// The folders that the archive lists as members of their own: the reader makes them without a word.
void TInstallEngine::NoteFolderMembers(const AnsiString& Folder) {
    AnsiString Destination = Folder;
    AddBackslash(Destination);
    FJournal->NoteFolder(Destination);
    for (int i = 0; i < FZip.GetCount(); ++i) {
        if (!FZip.GetSelected(i) || !FZip.GetFilename(i).empty())
            continue;
        AnsiString Member = FZip.GetPathname(i);
        std::replace(Member.begin(), Member.end(), '\\', '/');
        FJournal->NoteFolder(Destination + Member);
    }
}

// The extra file's folders are made before the reader says which file it writes; a font goes on from the
// temporary folder into the fonts folder, under one of the names a font may take. False when a font that
// stands there cannot be kept aside.
bool TInstallEngine::NoteExtraFile(const ClassSetupFileAgg& File, const AnsiString& Folder) {
    const TFileAggTarget Target = FileAggUnpackTarget(File.Nome, Folder);
    if (Target.Folder.empty())
        return true;
    if (!Target.Font) {
        FJournal->NoteFolder(ExtractFilePath(Target.Folder + Target.Name));
        return true;
    }
    const std::vector<AnsiString> Fonts = FontTargets(Target.Name);
    return std::all_of(Fonts.begin(), Fonts.end(),
                       [this](const AnsiString& Font) { return FJournal->NoteFile(Font); });
}

bool TInstallEngine::InstallExtraFiles(const AnsiString& Folder) {
    // The run's private folder, never a name that someone else may hold in the shared one.
    const AnsiString Temp = FromSystemFileName(FWork->Path());
    const bool RunsInstallers = IsSiblingSetupOf("WUSK");
    bool Result = true;
    for (int i = 0; i < FPers.Setup.FileAgg.Count(); ++i) {
        const bool Installer = IsOutsideInstaller(FPers.Setup.FileAgg[i].Nome);
        if (Installer && !RunsInstallers)
            continue;
        if (!NoteExtraFile(FPers.Setup.FileAgg[i], Folder) ||
            !FPers.UnpackSetupFileAgg(&FZip, unsigned(i), Temp, Folder, DirLabel, FileLabel, &Pause,
                                      &Cancel)) {
            Result = false;
            continue;
        }
        if (!Installer || !DirLabel || !FileLabel)
            continue;
        // Started from its path as one argument; a Windows program, or one that cannot start here, is told
        // at the end and skipped.
        const AnsiString Program = DirLabel->Caption() + FileLabel->Caption();
        if (OnEnable)
            OnEnable(false);
        // An installer that outlives Setup's windows is waited for until the application ends.
        RunAndWait(
            {Program}, [] { return Application && Application->Terminated(); }, true);
        if (OnEnable)
            OnEnable(true);
        DeleteFile(Program);
    }
    return Result;
}

void TInstallEngine::StartUnZip(int FileIndex, AnsiString& FName) {
    if (FInstalling)
        Show(FileLabel, FZip.GetFullname(FileIndex));
    WaitWhilePaused(&Pause);
    if (Cancel) {
        FZip.CancelTheOperation();
        return;
    }
    // Nothing behind a folder that leads out of the installation is kept aside or written over; a file that
    // could not be kept aside is not written over either: the installation could not be undone.
    if (!LiesInside(FName) || (FJournal && !FJournal->NoteFile(FName))) {
        FailMember();
        return;
    }
    FStartedIndex = FileIndex;
    FStartedName = FName;
    // The file's own mark, never that of what a link at its name leads to.
    struct stat Status;
    const std::string Target = SystemFileName(FName);
    if (::lstat(Target.c_str(), &Status) == 0 && S_ISREG(Status.st_mode) && !(Status.st_mode & S_IWUSR))
        ::chmod(Target.c_str(), Status.st_mode | S_IWUSR);
}

void TInstallEngine::SkippingFile(TSkipReason Reason, const AnsiString& FName, int FileIndex, bool& Retry) {
    Retry = false;
    // Only the file that this installation was about to write, and has kept aside, may be deleted to write
    // it again, and only once. Any other member that is not written (a folder on its way that is a link, a
    // name that leads out of the folder, a password that does not fit, a damaged entry) ends the
    // installation, which then leaves nothing of itself.
    if (Reason != srCreateError || FileIndex != FStartedIndex || FName != FStartedName ||
        FileIndex == FRetriedIndex || !LiesInside(FName)) {
        FailMember();
        return;
    }
    // With nothing at the name, nothing blocks it: the folder cannot hold the file, or the disk is full,
    // and writing it again would fail the same way.
    if (!Present(FName)) {
        FailMember();
        return;
    }
    Pause = true;
    // Gone is as good as deleted: a file that someone else removed meanwhile needs no question.
    while (!DeleteFile(FName) && Present(FName)) {
        const AnsiString Question = "ERROR: unable to write file\r\n" + FName +
                                    "\r\nIt could be used by another " +
                                    "process.\r\n\r\n                     Retry ?";
        if (!OnRetryQuestion || !OnRetryQuestion(Question)) {
            Cancel = false;
            Pause = false;
            FailMember();
            return;
        }
    }
    Pause = false;
    FRetriedIndex = FileIndex;
    Retry = true;
}

void TInstallEngine::FailMember() {
    FDamaged = true;
    FZip.CancelTheOperation();
}

bool TInstallEngine::LiesInside(const AnsiString& File) const {
    const std::string Base = ResolvedPath(FZip.DestDir());
    // Folders still missing are made by the reader, which refuses to go through a link.
    const std::string Real = ResolvedPath(ExcludeTrailingPathDelimiter(ExtractFilePath(File)));
    const std::string Prefix = Base.ends_with('/') ? Base : Base + "/";
    return !Base.empty() && !Real.empty() && (Real == Base || Real.starts_with(Prefix));
}

bool TInstallEngine::IsSiblingSetupOf(const char* Brand) const {
    if (!FPers.MarchioSel || FPers.MarchioSel->Id != Brand)
        return false;
    // The brand's own setup of the sibling program: by the setup's name, or, for GOLMIR, the product's.
    if (AnsiString(Brand) == "GOLMIR")
        return FPers.ProdottoMarchioSel && FPers.ProdottoMarchioSel->Nome == "vuxlEMA-910";
    return UpperCase(FPers.Setup.Nome) == "VUXLEMA-910";
}

void TInstallEngine::Show(TLabel* Label, const AnsiString& Text) {
    if (!Label)
        return;
    Label->SetCaption(Text);
    Label->Repaint();
}
