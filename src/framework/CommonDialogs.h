// File and folder choice dialogs.
#pragma once

#include "framework/Component.h"
#include "rtl/Strings.h"

#include <functional>
#include <memory>
#include <vector>

KV_ENUM(TOpenOption, ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
        ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
        ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
        ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing, ofDontAddToRecent,
        ofForceShowHidden)
using TOpenOptions = TSet<TOpenOption>;

class TCommonDialog : public TComponent {
    KV_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}
    // Shows the dialog modally; true when the user accepted it.
    virtual bool Execute() = 0;
};

class TOpenDialog : public TCommonDialog {
    KV_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    // Pairs of description and patterns: "PRO files|*.pro|All files|*.*".
    const AnsiString& Filter() const { return FFilter; }
    void SetFilter(const AnsiString& Value) { FFilter = Value; }
    // 1-based index of the pair chosen first, and of the one chosen at the end.
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    const AnsiString& Title() const { return FTitle; }
    void SetTitle(const AnsiString& Value) { FTitle = Value; }
    const AnsiString& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const AnsiString& Value) { FInitialDir = Value; }
    const AnsiString& FileName() const { return FFileName; }
    void SetFileName(const AnsiString& Value) { FFileName = Value; }
    const AnsiString& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const AnsiString& Value) { FDefaultExt = Value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }
    // Every file chosen (one unless ofAllowMultiSelect).
    TStrings* Files() const { return FFiles.get(); }

    bool Execute() override;

protected:
    virtual bool Saving() const { return false; }

private:
    AnsiString FFilter;
    int FFilterIndex = 1;
    AnsiString FTitle;
    AnsiString FInitialDir;
    AnsiString FFileName;
    AnsiString FDefaultExt;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
    std::unique_ptr<TStringList> FFiles;
};

class TSaveDialog : public TOpenDialog {
    KV_CLASS(TSaveDialog, TOpenDialog)
public:
    explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}

protected:
    bool Saving() const override { return true; }
};

// A text a common dialog shows, named as the dialog tables name it: the caption, a control by its control
// identifier (1 accept, 2 cancel, 1089 type label, 1090 name label, 1091 folder label), a column of the file
// list by its index, or a tool button's tip by its command identifier (40961 up one level, 40962 new
// folder, 40963 list, 40964 details, 40971 last folder visited).
enum class TDialogTextKind { Caption, Control, Column, ToolTip };
struct TDialogText {
    TDialogTextKind Kind;
    int Identifier;
    AnsiString Text;
};
// Called as a common dialog is about to appear, with the texts it would show; it shows what the hook leaves
// in them. One hook at a time; an empty one removes it.
using TCommonDialogHook = std::function<void(TCommonDialog& Dialog, std::vector<TDialogText>& Texts)>;
void SetCommonDialogHook(TCommonDialogHook Hook);
// Hands the texts to the hook; false when none is set.
bool RunCommonDialogHook(TCommonDialog& Dialog, std::vector<TDialogText>& Texts);

// The folder-choice dialog: starts in Directory and, when accepted, puts the chosen folder there.
bool SelectDirectory(const AnsiString& Caption, const AnsiString& Root, AnsiString& Directory);
