/*
 * Opens the configured INI file and lends it to OnHandleIniEvent, which does the actual reading or
 * writing. The handler receives no section name and must take it from its settings object. Each
 * Handle call clears the previous error first, so Error describes the latest call only.
 */
#include "controls/GaIniSettings.h"

#include "controls/GaLibrary.h"
#include "rtl/FileUtils.h"

#include <algorithm>

void TIniSettings::AutoHandle(bool Read) {
    if (FAutoLoadSave)
        Handle(Read);
}

void TIniSettings::Handle(bool Read) {
    FError = false;
    FErrorText.clear();
    if (FFileName.empty()) {
        FError = true;
        FErrorText = "Invalid FileName";
    }
    // With both names empty, this text replaces the one about the file name.
    if (FSection.empty()) {
        FError = true;
        FErrorText = "Invalid SectionName";
    }
    if (FError)
        return;
    AnsiString Path = FFileName;
    if (FUseAppDir) {
        // Lets ExtractFileName split Windows paths as well: "data\a.ini" becomes "a.ini" in the
        // program's folder.
        std::replace(Path.begin(), Path.end(), '\\', '/');
        Path = AppPath() + ExtractFileName(Path);
    }
    try {
        TIniFile Ini(Path);
        if (OnHandleIniEvent)
            OnHandleIniEvent(&Ini, Read);
    } catch (const Exception& E) {
        FError = true;
        FErrorText = E.Message;
    }
}

// The handler and the error state are not copied.
void TIniSettings::AssignTo(TPersistent* Dest) {
    auto* Target = dynamic_cast<TIniSettings*>(Dest);
    if (!Target)
        return TPersistent::AssignTo(Dest);
    Target->FFileName = FFileName;
    Target->FSection = FSection;
    Target->FUseAppDir = FUseAppDir;
    Target->FAutoLoadSave = FAutoLoadSave;
}

KV_PUBLISHED(TIniSettings) {
    KV_PROPERTY(FileName);
    KV_PROPERTY(Section);
    KV_PROPERTY(UseAppDir).Default(true);
    KV_PROPERTY(AutoLoadSave).Default(false);
    KV_EVENT(OnHandleIniEvent);
}
