/*
 * Implements the ownership tree of components and the messages that travel along it. Insert and
 * Remove change FComponents and FOwner together; InsertComponent and RemoveComponent wrap them
 * with the name check and the notification. Notification runs down from an owner to what it owns,
 * while FFreeNotifies links components that do not share an owner, in both directions. The
 * destructor tells the linked partners first, then frees what it owns, and leaves its owner last.
 */
#include "framework/Component.h"

#include "framework/FilerExceptions.h"
#include "framework/GuiThread.h"
#include "framework/ListIndex.h"
#include "rtl/SysUtils.h"

#include <algorithm>

KV_PUBLISHED(TComponent) {
    KV_PROPERTY(Name).Stored(false);
    KV_PROPERTY(Tag).Default(0);
}

bool IsValidIdent(const AnsiString& Name) {
    auto IsAlpha = [](char C) {
        return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
    };
    if (Name.empty() || !IsAlpha(Name[0]))
        return false;
    return std::all_of(Name.begin(), Name.end(),
                       [&](char C) { return IsAlpha(C) || (C >= '0' && C <= '9'); });
}

TComponent::TComponent(TComponent* AOwner) {
    ClaimGuiThread(); // the GUI thread is the one that makes the first framework object
    if (AOwner != nullptr)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Marks the whole owned tree before anyone is told, so a handler can see csDestroying on this
    // component and on what it owns.
    Destroying();
    while (!FFreeNotifies.empty()) {
        TComponent* Other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        // Both ends of the link are cut before Other runs, so its Notification finds no link to
        // undo. The loop rereads the list each time, since a handler may change it.
        std::erase(Other->FFreeNotifies, this);
        Other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner != nullptr)
        FOwner->RemoveComponent(this);
}

void TComponent::SetName(const AnsiString& NewName) {
    if (FName == NewName)
        return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError("Component name \"" + NewName + "\" is not a valid component name");
    if (FOwner != nullptr)
        FOwner->ValidateRename(this, FName, NewName);
    // Assigned last, so a refused name leaves the old one in place.
    FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const AnsiString& CurName,
                                const AnsiString& NewName) const {
    // Empty names may repeat among siblings, and a change of case alone, such as Edit1 to EDIT1,
    // cannot clash.
    if (NewName.empty() || SameText(CurName, NewName))
        return;
    TComponent* Existing = FindComponent(NewName);
    if (Existing != nullptr && Existing != AComponent)
        throw EComponentError("A component named " + NewName + " already exists");
}

TComponent* TComponent::Components(int Index) const {
    return ListItem(FComponents, Index);
}

int TComponent::ComponentIndex() const {
    if (FOwner == nullptr)
        return -1;
    auto It = std::find(FOwner->FComponents.begin(), FOwner->FComponents.end(), this);
    return static_cast<int>(It - FOwner->FComponents.begin());
}

TComponent* TComponent::FindComponent(const AnsiString& AName) const {
    if (AName.empty())
        return nullptr;
    for (TComponent* C : FComponents)
        if (SameText(C->FName, AName))
            return C;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // The empty CurName makes a named component go through the full check. It runs first, so on a
    // clash the exception leaves the component with its former owner.
    ValidateRename(AComponent, AnsiString(), AComponent->FName);
    if (AComponent->FOwner != nullptr)
        AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    if (FComponentState.Contains(csDesigning))
        AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (AComponent->FOwner != this)
        return;
    // Sent while the component is still in the list and still has its owner, so handlers, its own
    // included, can look at both.
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    AComponent->FOwner = nullptr;
    std::erase(FComponents, AComponent);
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* Last = FComponents.back();
        // Components that asked to hear of it (also of the same owner) hear of it before it goes.
        if (Last->FComponentState.Contains(csFreeNotification))
            RemoveComponent(Last);
        else
            Remove(Last);
        // FOwner is already null here, so the destructor does not call back into this owner's
        // list.
        delete Last;
    }
}

void TComponent::SetComponentStateItem(TComponentStateItem Item, bool Value) {
    if (Value)
        FComponentState.Include(Item);
    else
        FComponentState.Exclude(Item);
}

void TComponent::SetDesigning(bool Value) {
    SetComponentStateItem(csDesigning, Value);
    for (TComponent* C : FComponents)
        C->SetDesigning(Value);
}

void TComponent::Destroying() {
    if (FComponentState.Contains(csDestroying))
        return;
    FComponentState.Include(csDestroying);
    for (TComponent* C : FComponents)
        C->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (AComponent == nullptr || AComponent == this)
        return;
    if (FOwner == nullptr || AComponent->FOwner != FOwner) {
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
            FFreeNotifies.push_back(AComponent);
            // The partner records this component in turn; its call back here finds the entry
            // present, which ends the recursion.
            AComponent->FreeNotification(this);
        }
    }
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (AComponent == nullptr)
        return;
    if (std::erase(FFreeNotifies, AComponent) > 0)
        AComponent->RemoveFreeNotification(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent != nullptr)
        RemoveFreeNotification(AComponent);
    // A handler may free components of this list: walk down by index and recheck the bound.
    for (size_t I = FComponents.size(); I-- > 0;)
        if (I < FComponents.size())
            FComponents[I]->Notification(AComponent, Operation);
}

void TComponent::SetLoading(bool Value) {
    SetComponentStateItem(csLoading, Value);
    SetComponentStateItem(csReading, Value);
}

void TComponent::Loaded() {
    FComponentState.Exclude(csLoading);
}

std::vector<TComponent*> TComponent::GetChildren(TComponent* Root) const {
    return Root == this ? FComponents : std::vector<TComponent*>{};
}

void TComponent::SetParentComponent(TComponent*) {}

const std::any* TComponent::MethodAddress(const AnsiString& MethodName) const {
    // PublishMethod stores its keys in upper case, so the lookup must do the same. The pointer
    // leads into the map and stays valid while other methods are added.
    auto It = FMethods.find(UpperCase(MethodName));
    return It == FMethods.end() ? nullptr : &It->second;
}
