// What one installation run created and replaced, so that a run that fails leaves no partial installation:
// the files and folders it created are removed and the files it replaced come back as they were. A file
// about to be replaced (or a symbolic link, or anything else but a folder, that stands where a file goes) is
// kept aside under a hidden name in its own folder, as a second link to the same entry, so that nothing is
// copied and putting it back is one rename; the run's success drops those links.
// Only what was noted is ever removed, and a folder only while it is empty.
// Thousands of files take seconds to remove or put back: between two of them the program handles its events,
// so that its windows stay painted, as they do between two files that the run writes.
#pragma once

#include "rtl/Object.h"

#include <string>
#include <sys/types.h>
#include <unordered_set>
#include <vector>

class TInstallJournal {
public:
    TInstallJournal() = default;
    // A journal that was not committed rolls back.
    ~TInstallJournal();
    TInstallJournal(const TInstallJournal&) = delete;
    TInstallJournal& operator=(const TInstallJournal&) = delete;

    // Before the folder is made: it and its missing parents are the run's.
    void NoteFolder(const AnsiString& Folder);
    // Before the file is written: its missing folders are the run's, and whatever stands at its name is
    // kept aside. False when that cannot be kept aside, so that writing over it could not be undone.
    bool NoteFile(const AnsiString& File);

    // The run succeeded: what was kept aside goes.
    void Commit();
    // The run failed: created files and (empty) folders go, replaced files come back.
    void Rollback();

private:
    struct TKept {
        std::string Path;
        std::string Aside;
        mode_t Mode;
    };
    void NoteMissingFolders(std::string Folder);
    bool KeepAside(const std::string& Path, const struct stat& Status);

    std::unordered_set<std::string> FNoted;
    std::vector<std::string> FCreatedFiles;
    std::vector<std::string> FCreatedFolders;
    std::vector<TKept> FKept;
    bool FOpen = true;
};
