// The status bar: a row of panels along the bottom of a window, each with its text, width and alignment.
#pragma once

#include "framework/Collection.h"
#include "framework/Controls.h"

// Declares the bar, its panel collection and the single panel, linked in both directions: the bar
// owns the collection, and the collection points back to the bar so that a changed panel can have
// it redrawn. The forward declaration lets the collection name the bar before the bar is defined.
class TStatusBar;

class TStatusPanel : public TCollectionItem {
    KV_CLASS(TStatusPanel, TCollectionItem)
public:
    const AnsiString& Text() const { return FText; }
    void SetText(const AnsiString& Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

private:
    void Changed();

    AnsiString FText;
    // The same starting width as the published default, so the two have to change together.
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
};

class TStatusPanels : public TCollection {
    KV_CLASS(TStatusPanels, TCollection)
public:
    explicit TStatusPanels(TStatusBar* Owner = nullptr);

    // The cast relies on the constructor handing TStatusPanel's class information to the base
    // collection, which creates the items.
    TStatusPanel* Items(int Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }
    TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
    TStatusBar* StatusBar() const { return FStatusBar; }

private:
    // Not owned, and null for a collection that stands alone.
    TStatusBar* FStatusBar;
};

class TStatusBar : public TCustomControl {
    KV_CLASS(TStatusBar, TCustomControl)
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;

    TStatusPanels* Panels() const { return FPanels.get(); }
    void SetPanels(TStatusPanels* Value);
    // One text across the whole bar instead of the panels.
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool Value);
    const AnsiString& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const AnsiString& Value);

protected:
    void Paint() override;

private:
    std::unique_ptr<TStatusPanels> FPanels;
    bool FSimplePanel = false;
    AnsiString FSimpleText;
};
