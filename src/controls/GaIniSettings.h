// Where a control keeps some of its values in an INI file: the file and the section, opened on request and
// handed to the owner's handler, which reads or writes its own keys.
#pragma once

#include "framework/Persistent.h"
#include "rtl/IniFile.h"

#include <functional>

using THandleIniEvent = std::function<void(TIniFile* Ini, bool Read)>;

class TIniSettings : public TPersistent {
    KV_CLASS(TIniSettings, TPersistent)
public:
    const AnsiString& FileName() const { return FFileName; }
    void SetFileName(const AnsiString& Value) { FFileName = Value; }
    const AnsiString& Section() const { return FSection; }
    void SetSection(const AnsiString& Value) { FSection = Value; }
    bool UseAppDir() const { return FUseAppDir; }
    void SetUseAppDir(bool Value) { FUseAppDir = Value; }
    bool AutoLoadSave() const { return FAutoLoadSave; }
    void SetAutoLoadSave(bool Value) { FAutoLoadSave = Value; }
    THandleIniEvent OnHandleIniEvent;

    // Handle, when AutoLoadSave is set.
    void AutoHandle(bool Read);
    // Opens the file (in the program's folder with UseAppDir, whatever folder FileName names) and runs the
    // handler. An empty file name or section, or a file that cannot be written, is recorded in the error
    // text instead of raised, so painting and destruction never fail on it.
    void Handle(bool Read);

    bool Error() const { return FError; }
    const AnsiString& ErrorText() const { return FErrorText; }

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    AnsiString FFileName;
    AnsiString FSection;
    bool FUseAppDir = true;
    bool FAutoLoadSave = false;
    bool FError = false;
    AnsiString FErrorText;
};
