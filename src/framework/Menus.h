// Menus that pop up at the pointer: a tree of items, each with a caption and a click handler. A control
// with a popup menu shows it on the context-menu gesture (the right button, the menu key).
#pragma once

#include "framework/Component.h"
#include "framework/Types.h"

#include <vector>

class QMenu;

class TMenuItem : public TComponent {
    KV_CLASS(TMenuItem, TComponent)
public:
    explicit TMenuItem(TComponent* AOwner);
    // Frees the sub-items that no component owns; the others are only let go.
    ~TMenuItem() override;

    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value) { FCaption = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { FChecked = Value; }

    int Count() const { return int(FItems.size()); }
    // Raises EListError for an index out of range.
    TMenuItem* Items(int Index) const;
    TMenuItem* Parent() const { return FParent; }
    // Appends Item, taking it from the item that held it before.
    void Add(TMenuItem* Item);
    void Remove(TMenuItem* Item);

    // Raises OnClick, when the item is enabled.
    virtual void Click();

    TNotifyEvent OnClick;

private:
    AnsiString FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    TMenuItem* FParent = nullptr;
    std::vector<TMenuItem*> FItems;
};

class TPopupMenu : public TComponent {
    KV_CLASS(TPopupMenu, TComponent)
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // The root item, whose sub-items are the menu's lines.
    TMenuItem* Items() const { return FItems; }
    // Whether a control shows the menu by itself on the context-menu gesture.
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    // The control that showed the menu last.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }

    // Raises OnPopup, then shows the visible items with the menu's top-left corner at the screen point X, Y
    // and returns once it is closed; the chosen item's Click runs before that.
    virtual void Popup(int X, int Y);

    TNotifyEvent OnPopup;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TMenuItem* FItems;
    bool FAutoPopup = true;
    TComponent* FPopupComponent = nullptr;
};

// Framework-internal: the Qt menu of Item's visible sub-items; choosing a line calls that item's Click.
void FillQtMenu(QMenu* Menu, TMenuItem* Item);
