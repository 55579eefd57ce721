// Setup's installation: the archive parts copied one at a time into a private temporary file, the members
// chosen by language folder, the free space checked, the members extracted, the extra files installed, and
// the shortcut records carried out. The installation window shows its labels and progress and owns the
// Pause and Cancel flags that its buttons set.
#pragma once

#include "personalisation/Personalizzazione.h"
#include "platform/WorkFolder.h"
#include "ziparchive/UnZip.h"

#include <cstdint>
#include <functional>
#include <memory>

class TLabel;
class TInstallJournal;

class TInstallEngine {
public:
    explicit TInstallEngine(TPersonalizzazione& Pers);
    ~TInstallEngine();
    TInstallEngine(const TInstallEngine&) = delete;
    TInstallEngine& operator=(const TInstallEngine&) = delete;

    // Installs into Folder; true when everything was installed (the "OK" page), false otherwise. A failed
    // or cancelled installation leaves nothing of itself: the files and folders it created are gone and the
    // files it replaced are back; then the message of the failure is shown, unless the user cancelled,
    // followed by whatever its steps had to tell (a helper tool that failed, an installer that cannot run
    // here), which a complete installation shows alone. The temporary folder is gone afterwards.
    bool Install(const AnsiString& Folder);

    // The window's parts; each may be nil.
    TLabel* DirLabel = nullptr;
    TLabel* FileLabel = nullptr;
    // The extraction begins: Maximum files to install, none done yet.
    std::function<void(int Maximum)> OnProgressStart;
    std::function<void()> OnProgressStep;
    // Asks whether to try again to replace a file in use; Yes is true. No fails the installation.
    std::function<bool(const AnsiString& Question)> OnRetryQuestion;
    // While an outside installer runs, the window is disabled.
    std::function<void(bool Enabled)> OnEnable;

    bool Pause = false;
    bool Cancel = false;
    bool Installing() const { return FInstalling; }
    TUnZip& Zip() { return FZip; }
    // The file that each archive part is copied into in turn ("" outside an installation).
    const AnsiString& TempFile() const { return FTempFile; }

    // Bytes needed: members selected (in 64 bits), extra files, and the largest single temporary copy.
    uint64_t SelectMembers();

private:
    bool Run(const AnsiString& Folder);
    // The installation fails with Message, which is shown once it has been undone.
    bool Fail(const AnsiString& Message);
    bool InstallExtraFiles(const AnsiString& Folder);
    void NoteFolderMembers(const AnsiString& Folder);
    bool NoteExtraFile(const ClassSetupFileAgg& File, const AnsiString& Folder);
    void Close();
    void StartUnZip(int FileIndex, AnsiString& FName);
    void SkippingFile(TSkipReason Reason, const AnsiString& FName, int FileIndex, bool& Retry);
    // A member that is not written: the extraction stops and the installation fails.
    void FailMember();
    // Whether the folder that File lies in, as far as it exists, is the folder the reader writes into or
    // inside it (the installation folder, or an extra file's own), once every link on the way is followed.
    bool LiesInside(const AnsiString& File) const;
    bool IsSiblingSetupOf(const char* Brand) const;
    void Show(TLabel* Label, const AnsiString& Text);

    TPersonalizzazione& FPers;
    TUnZip FZip;
    std::unique_ptr<platform::WorkFolder> FWork;
    std::unique_ptr<TInstallJournal> FJournal;
    AnsiString FTempFile;
    AnsiString FFailure;
    bool FInstalling = false;
    bool FDamaged = false;
    int FFileCount = 0;
    int FSelectedCount = 0;
    // The member whose file the reader is writing, as the start event named it.
    int FStartedIndex = -1;
    AnsiString FStartedName;
    // The member in progress that has already been written again once after its file was removed.
    int FRetriedIndex = -1;
};

// The messages of a failed installation.
extern const char* const InitFailedMessage;
extern const char* const CompleteFailedMessage;
// "ERROR: not enougth disk space available ..." with the counts in megabytes.
AnsiString DiskSpaceMessage(uint64_t RequiredMb, uint64_t AvailableMb);
