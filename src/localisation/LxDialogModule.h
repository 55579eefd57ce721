// The common dialogs in the operator's language: while a dialog module is loaded, every dialog of a hooked
// class shows its caption, labels, buttons, file-list columns and tool tips translated by the default
// dictionary. It works through the framework's common-dialog hook, which it gives up when it goes.
#pragma once

#include "framework/CommonDialogs.h"
#include "localisation/LxModule.h"

class TClassInfo;

class TLxDialogModule : public TLxModule {
    KV_CLASS(TLxDialogModule, TLxModule)
public:
    explicit TLxDialogModule(TComponent* AOwner) : TLxModule(AOwner) {}
    // The module in charge unhooks every class and leaves the framework's dialogs as they were.
    ~TLxDialogModule() override;

    // Hooks the framework's common dialogs and the class of each common dialog the owner holds.
    void Loaded() override;

    // False for none, for a class that is no common dialog, and for one hooked already.
    static bool AddDialogClass(const TClassInfo* DialogClass);
    // False when the class was not hooked.
    static bool RemoveDialogClass(const TClassInfo* DialogClass);
    // The dialog's texts by the English texts its kind of dialog shows, translated.
    static void TranslateDialog(const TCommonDialog& Dialog, std::vector<TDialogText>& Texts);
    // The module last loaded; nil when none is.
    static TLxDialogModule* Current();
};
