// Components: named persistent objects that own other components and free them with themselves, and that
// tell one another when they go away.
#pragma once

#include "framework/Persistent.h"
#include "rtl/SysUtils.h"

#include <any>
#include <map>
#include <vector>

enum TOperation { opInsert, opRemove };

enum TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning, csFreeNotification };
KV_ENUM_INFO(TComponentStateItem, csLoading, csReading, csWriting, csDestroying, csDesigning,
             csFreeNotification)
using TComponentState = TSet<TComponentStateItem>;

class TComponent : public TPersistent {
    KV_CLASS(TComponent, TPersistent)
public:
    explicit TComponent(TComponent* AOwner);
    // Tells every component that asked for it, frees the owned components (last first) and leaves the
    // owner.
    ~TComponent() override;

    const AnsiString& Name() const { return FName; }
    // Raises EComponentError for a name that is not an identifier or that another component of the same
    // owner already has (names compare case-insensitively).
    virtual void SetName(const AnsiString& NewName);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    // Raises EListError for an index out of range.
    TComponent* Components(int Index) const;
    int ComponentIndex() const;
    // The owned component with that name, compared case-insensitively; nil when there is none.
    TComponent* FindComponent(const AnsiString& AName) const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees every owned component, the last first. Derived classes whose components use their state call
    // it in their own destructor.
    void DestroyComponents();

    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool Value);
    // Sets csDestroying on this component and on everything it owns.
    void Destroying();

    // AComponent's Notification(this, opRemove) runs when this component is freed, and the other way
    // round; components of the same owner hear of each other through the owner anyway.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Component streams: a reader sets csLoading and csReading, reads the properties, then calls Loaded
    // once the whole stream is read.
    void SetLoading(bool Value);
    virtual void Loaded();
    // The components a stream writes inside this one (the owned components when this is the root).
    virtual std::vector<TComponent*> GetChildren(TComponent* Root) const;
    // Where the reader puts a child component read inside this one; controls become its children.
    virtual void SetParentComponent(TComponent* Parent);

    // Methods that a stream's events name, found by name case-insensitively: each value is the std::function
    // of the event type that the event property takes.
    template <class Method>
    void PublishMethod(const AnsiString& MethodName, Method Handler) {
        FMethods[UpperCase(MethodName)] = std::any(std::move(Handler));
    }
    const std::any* MethodAddress(const AnsiString& MethodName) const;

protected:
    // Called on the owner (which passes it on to what it owns) and on the components that asked for free
    // notification.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    void SetComponentStateItem(TComponentStateItem Item, bool Value);

private:
    friend class TReader;
    friend class TWriter;
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void ValidateRename(TComponent* AComponent, const AnsiString& CurName, const AnsiString& NewName) const;

    TComponent* FOwner = nullptr;
    AnsiString FName;
    int FTag = 0;
    TComponentState FComponentState;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    std::map<AnsiString, std::any> FMethods;
};

// True when Name is a valid identifier: a letter or "_", then letters, digits and "_".
bool IsValidIdent(const AnsiString& Name);
