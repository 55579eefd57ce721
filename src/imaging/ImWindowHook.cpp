/*
 * Ties a component to one control's message stream through a hook id, where 0 means not attached.
 * FActive records the wish to hook and outlives the control, so a hook can be active with nothing
 * attached. SetWinControl drops the old hook before it switches and attaches to the new control if
 * active. The free notification it requests makes Notification forget a control that goes first.
 */
#include "imaging/ImWindowHook.h"

#include "framework/Filer.h"
#include "framework/Forms.h"
#include "framework/Reader.h"
#include "framework/Writer.h"

KV_PUBLISHED(TImWindowHook) {
    KV_PROPERTY(Active).Default(true);
    // A hooked owner form is stored as "IsForm" instead.
    KV_PROPERTY(WinControl).Stored([](TPersistent* Hook) {
        return !static_cast<TImWindowHook*>(Hook)->IsForm();
    });
    KV_EVENT(BeforeMessage);
    KV_EVENT(AfterMessage);
}

TImWindowHook::TImWindowHook(TComponent* AOwner) : TComponent(AOwner) {}

TImWindowHook::~TImWindowHook() {
    // The hook's callbacks capture this, so it must be off the control before the component is
    // gone.
    Detach();
    if (FControl != nullptr)
        FControl->RemoveFreeNotification(this);
}

void TImWindowHook::SetActive(bool Value) {
    if (Value)
        HookControl();
    else
        UnhookControl();
}

void TImWindowHook::SetWinControl(TWinControl* Value) {
    if (Value == FControl)
        return;
    const bool WasActive = FActive;
    // Must run while FControl is still the old control, because the id in FHookId belongs to that
    // one.
    Detach();
    if (FControl != nullptr)
        FControl->RemoveFreeNotification(this);
    FControl = Value;
    if (FControl != nullptr)
        FControl->FreeNotification(this);
    FActive = WasActive;
    if (FActive)
        HookControl();
}

bool TImWindowHook::IsForm() const {
    return FControl != nullptr && FControl == Owner() && dynamic_cast<TCustomForm*>(Owner()) != nullptr;
}

void TImWindowHook::DefineProperties(TFiler& Filer) {
    TComponent::DefineProperties(Filer);
    // The last argument decides on writing: the entry is stored only when IsForm() holds, so the
    // writer can put a constant true. On reading, false or an owner that is no form changes
    // nothing.
    Filer.DefineProperty(
        "IsForm",
        [this](TReader& Reader) {
            if (Reader.ReadBoolean())
                if (auto* Form = dynamic_cast<TCustomForm*>(Owner()))
                    SetWinControl(Form);
        },
        [](TWriter& Writer) { Writer.WriteBoolean(true); }, IsForm());
}

void TImWindowHook::HookControl() {
    // Set even without a control, so that a later SetWinControl attaches by itself.
    FActive = true;
    if (FControl != nullptr && !ComponentState().Contains(csDestroying))
        Attach();
}

void TImWindowHook::UnhookControl() {
    Detach();
    FActive = false;
}

void TImWindowHook::Attach() {
    // A second attach would overwrite the only id by which the first hook can be removed.
    if (FHookId != 0)
        return;
    FHookId = FControl->AddMessageHook({[this](TMessage& Msg) {
                                            bool Handled = false;
                                            // Goes through the virtual method, so a derived class
                                            // can step in; Handled stays false when no event is
                                            // assigned.
                                            DoBeforeMessage(Msg, Handled);
                                            return Handled;
                                        },
                                        [this](TMessage& Msg) {
                                            bool Handled = false;
                                            DoAfterMessage(Msg, Handled);
                                            return Handled;
                                        }});
}

void TImWindowHook::Detach() {
    if (FHookId != 0 && FControl != nullptr)
        FControl->RemoveMessageHook(FHookId);
    FHookId = 0;
}

void TImWindowHook::DoBeforeMessage(TMessage& Msg, bool& Handled) {
    if (BeforeMessage)
        BeforeMessage(this, Msg, Handled);
}

void TImWindowHook::DoAfterMessage(TMessage& Msg, bool& Handled) {
    if (AfterMessage)
        AfterMessage(this, Msg, Handled);
}

void TImWindowHook::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FControl) {
        FHookId = 0; // the control goes, and its hooks with it
        FControl = nullptr;
    }
}
