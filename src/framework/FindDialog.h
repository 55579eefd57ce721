// The find and replace dialogs: modeless windows that stay open while the program searches, and report each
// request through their events.
#pragma once

#include "framework/CommonDialogs.h"
#include "framework/DialogTexts.h"

#include <memory>

class QDialog;

KV_ENUM(TFindOption, frDown, frFindNext, frHideMatchCase, frHideWholeWord, frHideUpDown, frMatchCase,
        frDisableMatchCase, frDisableUpDown, frDisableWholeWord, frReplace, frReplaceAll, frWholeWord,
        frShowHelp)
using TFindOptions = TSet<TFindOption>;

class TFindDialog : public TCommonDialog {
    KV_CLASS(TFindDialog, TCommonDialog)
public:
    explicit TFindDialog(TComponent* AOwner);
    ~TFindDialog() override;

    const AnsiString& FindText() const { return FFindText; }
    void SetFindText(const AnsiString& Value) { FFindText = Value; }
    // The choices shown, and the request last made (frFindNext, frReplace, frReplaceAll).
    TFindOptions Options() const { return FOptions; }
    void SetOptions(TFindOptions Value) { FOptions = Value; }

    // Shows the dialog and returns at once; true once it is shown.
    bool Execute() override;
    void CloseDialog();
    // The dialog's window while it is shown, nil otherwise.
    QDialog* Window() const { return FWindow.get(); }

    // "Find Next" was pressed: FindText and Options hold the request.
    TNotifyEvent OnFind;

protected:
    virtual bool Replacing() const { return false; }
    // Calls the event of the request that Options now holds.
    virtual void Requested(TFindOption Request);

private:
    void Build();
    void Request(TFindOption Request);

    AnsiString FFindText;
    TFindOptions FOptions{frDown};
    std::unique_ptr<QDialog> FWindow;
    std::vector<TDialogControl> FControls;
};

class TReplaceDialog : public TFindDialog {
    KV_CLASS(TReplaceDialog, TFindDialog)
public:
    explicit TReplaceDialog(TComponent* AOwner) : TFindDialog(AOwner) {}

    const AnsiString& ReplaceText() const { return FReplaceText; }
    void SetReplaceText(const AnsiString& Value) { FReplaceText = Value; }

    // "Replace" or "Replace All" was pressed.
    TNotifyEvent OnReplace;

protected:
    bool Replacing() const override { return true; }
    void Requested(TFindOption Request) override;

private:
    friend class TFindDialog;
    AnsiString FReplaceText;
};
