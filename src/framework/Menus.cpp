/*
 * Turns a tree of TMenuItem objects into a Qt menu that is built afresh for each popup. Popup
 * raises OnPopup, fills a temporary QMenu from the root item and runs it; a chosen line leads back
 * to its item's Click. Parent and child items point to each other, and Add, Remove and the
 * destructor keep the two sides in step.
 */
#include "framework/Menus.h"

#include "framework/Dispatch.h"
#include "framework/ListIndex.h"
#include "framework/QtText.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <algorithm>

KV_PUBLISHED(TMenuItem) {
    KV_PROPERTY(Caption);
    KV_PROPERTY(Checked).Default(false);
    KV_PROPERTY(Enabled).Default(true);
    KV_PROPERTY(Visible).Default(true);
    KV_EVENT(OnClick);
}

KV_PUBLISHED(TPopupMenu) {
    KV_PROPERTY(AutoPopup).Default(true);
    KV_EVENT(OnPopup);
}

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    if (FParent != nullptr)
        FParent->Remove(this);
    // The list is taken over first, and each child loses its parent pointer before it is deleted,
    // so a child's destructor does not call Remove on this half-destroyed item.
    const std::vector<TMenuItem*> Items = std::move(FItems);
    FItems.clear();
    for (TMenuItem* Item : Items) {
        Item->FParent = nullptr;
        if (Item->Owner() == nullptr)
            delete Item;
    }
}

TMenuItem* TMenuItem::Items(int Index) const {
    return ListItem(FItems, Index);
}

void TMenuItem::Add(TMenuItem* Item) {
    if (Item == nullptr || Item == this)
        return;
    // Adding an item again to the same parent moves it to the end: A, B, C becomes B, C, A after
    // Add(A).
    if (Item->FParent != nullptr)
        Item->FParent->Remove(Item);
    Item->FParent = this;
    FItems.push_back(Item);
}

void TMenuItem::Remove(TMenuItem* Item) {
    const auto It = std::find(FItems.begin(), FItems.end(), Item);
    if (It == FItems.end())
        return;
    FItems.erase(It);
    Item->FParent = nullptr;
}

void TMenuItem::Click() {
    if (FEnabled && OnClick)
        OnClick(this);
}

void FillQtMenu(QMenu* Menu, TMenuItem* Item) {
    for (int i = 0; i < Item->Count(); ++i) {
        TMenuItem* Line = Item->Items(i);
        if (!Line->Visible())
            continue;
        if (Line->Caption() == "-") {
            Menu->addSeparator();
            continue;
        }
        // A line with sub-items becomes a submenu, and its own Click is not connected.
        if (Line->Count() > 0) {
            QMenu* Sub = Menu->addMenu(AnsiToQString(Line->Caption()));
            Sub->setEnabled(Line->Enabled());
            FillQtMenu(Sub, Line);
            continue;
        }
        QAction* Action = Menu->addAction(AnsiToQString(Line->Caption()));
        Action->setEnabled(Line->Enabled());
        // Only checked lines are made checkable, so the others look like plain lines. Qt's own
        // toggling on a click does not reach the item's Checked.
        Action->setCheckable(Line->Checked());
        Action->setChecked(Line->Checked());
        QObject::connect(Action, &QAction::triggered, Action,
                         [Line] { Guarded(Line, [Line] { Line->Click(); }); });
    }
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) {}

TPopupMenu::~TPopupMenu() {
    delete FItems;
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupComponent)
        FPopupComponent = nullptr;
}

void TPopupMenu::Popup(int X, int Y) {
    // Raised first, so the handler can still change the items that are shown.
    if (OnPopup)
        OnPopup(this);
    QMenu Menu;
    FillQtMenu(&Menu, FItems);
    if (Menu.actions().isEmpty())
        return;
    Menu.exec(QPoint(X, Y));
}
