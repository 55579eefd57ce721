// Page controls with their tab sheets, tab controls and progress bars.
#pragma once

#include "framework/Controls.h"
#include "framework/ListIndex.h"
#include "rtl/Strings.h"

#include <memory>

class QTabBar;
class QProgressBar;
class TPageControl;

KV_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons)

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// A row of tabs above the client area, shared by page and tab controls.
class TCustomTabControl : public TWinControl {
    KV_CLASS(TCustomTabControl, TWinControl)
public:
    explicit TCustomTabControl(TComponent* AOwner);

    TTabStyle Style() const { return FStyle; }
    void SetStyle(TTabStyle Value);
    void SetTabStop(bool Value) override;
    // The area below the tabs, in the control's coordinates.
    TRect DisplayRect() const;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    QTabBar* TabBar() const { return FTabBar; }
    // Asks OnChanging; true when the change may go ahead.
    bool CanChange();
    void Change();
    void BoundsChanged() override;
    // The user picked tab Index (an index of the visible tabs).
    virtual void TabClicked(int Index) = 0;
    void SetTabBarVisible(bool Value);
    // The raised frame around the display area, under the tabs.
    bool PaintsItself() const override { return true; }
    void PaintControl() override;

private:
    // With no tab to show there is nothing to focus: neither Tab nor a click on the empty page stops here.
    void TakeFocusOnlyWithTabs();

    QTabBar* FTabBar;
    TTabStyle FStyle = tsTabs;
    bool FSelecting = false;
};

class TTabSheet : public TWinControl {
    KV_CLASS(TTabSheet, TWinControl)
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool Value);
    int PageIndex() const;
    void SetPageIndex(int Value);

    void SetParent(TWinControl* AParent) override;

protected:
    void TextChanged() override;
    void UpdateWidgetVisibility() override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
};

class TPageControl : public TCustomTabControl {
    KV_CLASS(TPageControl, TCustomTabControl)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* Pages(int Index) const { return ListItem(FPages, Index); }
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int Value);
    // The next (or previous) page after Current whose tab is visible, nil when none.
    TTabSheet* FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const;
    void SelectNextPage(bool GoForward);

protected:
    void TabClicked(int Index) override;
    void BoundsChanged() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void MovePage(TTabSheet* Page, int Index);
    void UpdateTabs();
    void PlacePage(TTabSheet* Page);

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
};

class TTabControl : public TCustomTabControl {
    KV_CLASS(TTabControl, TCustomTabControl)
public:
    explicit TTabControl(TComponent* AOwner);
    ~TTabControl() override;

    TStrings* Tabs() const { return FTabs.get(); }
    void SetTabs(TStrings* Value) { FTabs->Assign(*Value); }
    int TabIndex() const;
    void SetTabIndex(int Value);

protected:
    void TabClicked(int Index) override;

private:
    void TabsChanged();
    std::unique_ptr<TStringList> FTabs;
    int FCurrent = -1;
};

class TProgressBar : public TWinControl {
    KV_CLASS(TProgressBar, TWinControl)
public:
    explicit TProgressBar(TComponent* AOwner);

    int Min() const { return FMin; }
    void SetMin(int Value);
    int Max() const { return FMax; }
    void SetMax(int Value);
    int Position() const { return FPosition; }
    void SetPosition(int Value);
    int Step() const { return FStep; }
    void SetStep(int Value) { FStep = Value; }
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool Value) { FSmooth = Value; }
    void StepIt() { SetPosition(FPosition + FStep); }
    void StepBy(int Delta) { SetPosition(FPosition + Delta); }

private:
    QProgressBar* Bar() const;
    void Apply();

    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FStep = 10;
    bool FSmooth = false;
};
