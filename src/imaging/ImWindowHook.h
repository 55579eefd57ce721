// A component that watches the messages of a windowed control: BeforeMessage sees each message before the
// control handles it and may take it, AfterMessage sees it afterwards. Several hooks on one control are asked
// from the last attached to the first. The hook goes with the component or with the control.
#pragma once

#include "framework/Controls.h"

#include <functional>

using THookMessageEvent = std::function<void(TObject* Sender, TMessage& Msg, bool& Handled)>;

class TImWindowHook : public TComponent {
    KV_CLASS(TImWindowHook, TComponent)
public:
    explicit TImWindowHook(TComponent* AOwner);
    ~TImWindowHook() override;

    // Turning it off detaches the hook, turning it on attaches it to WinControl again.
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    TWinControl* WinControl() const { return FControl; }
    void SetWinControl(TWinControl* Value);
    void HookControl();
    void UnhookControl();
    // Whether the hooked control is the component's owner, a form. A component stream stores it as "IsForm"
    // (when true), and reading it true hooks the owner form.
    bool IsForm() const;

    THookMessageEvent BeforeMessage;
    THookMessageEvent AfterMessage;

protected:
    virtual void DoBeforeMessage(TMessage& Msg, bool& Handled);
    virtual void DoAfterMessage(TMessage& Msg, bool& Handled);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DefineProperties(TFiler& Filer) override;

private:
    void Attach();
    void Detach();

    bool FActive = true;
    TWinControl* FControl = nullptr;
    int FHookId = 0;
};
