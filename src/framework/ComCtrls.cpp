/*
 * Shows tab rows, pages and progress bars through Qt widgets. A click on the tab bar arrives in
 * TabClicked, which asks CanChange and then either accepts the tab and calls Change or puts the
 * bar back; SetActivePage and SetTabIndex raise neither event. In a page control FPages is the
 * authority, and UpdateTabs rebuilds the bar from it when the list, a caption or a tab's
 * visibility changes. That rebuild also shows or hides the bar and so lays out the pages again.
 * Sheet and page control point at each other, and whichever is destroyed first clears the link.
 */
#include "framework/ComCtrls.h"

#include "framework/ControlWidgets.h"
#include "framework/Dispatch.h"
#include "framework/ExtCtrls.h"
#include "framework/QtText.h"

#include <QApplication>
#include <QProgressBar>
#include <QTabBar>

#include <algorithm>

KV_PUBLISHED(TCustomTabControl) {
    KV_PROPERTY(Style).Default(tsTabs);
    KV_EVENT(OnChange);
    KV_EVENT(OnChanging);
}

KV_PUBLISHED(TTabSheet) {
    KV_PROPERTY(Caption);
    KV_PROPERTY(TabVisible).Default(true);
    KV_PROPERTY(PageIndex);
}

KV_PUBLISHED(TPageControl) {}

KV_PUBLISHED(TTabControl) {
    KV_PROPERTY(Tabs);
    KV_PROPERTY(TabIndex).Default(-1);
}

KV_PUBLISHED(TProgressBar) {
    KV_PROPERTY(Min).Default(0);
    KV_PROPERTY(Max).Default(100);
    KV_PROPERTY(Position).Default(0);
    KV_PROPERTY(Step).Default(10);
    KV_PROPERTY(Smooth).Default(false);
}

// ---------------------------------------------------------------------------------------------------------
// TCustomTabControl

TCustomTabControl::TCustomTabControl(TComponent* AOwner)
    : TWinControl(AOwner), FTabBar(new QTabBar(Widget())) {
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
    FTabBar->setDrawBase(true);
    FTabBar->setExpanding(false);
    RegisterWidget(FTabBar);
    // The bar is also the connection's context, so the handler goes when the bar does. Qt reports
    // index -1 when the last tab is removed, which is no choice of the user's.
    QObject::connect(FTabBar, &QTabBar::currentChanged, FTabBar, [this](int Index) {
        if (FSelecting || Index < 0) {
            return;
        }
        DispatchEvent([&] { TabClicked(Index); });
    });
}

void TCustomTabControl::SetStyle(TTabStyle Value) {
    FStyle = Value;
    // The two button styles share one shape; just tsTabs gets rounded tabs.
    FTabBar->setShape(Value == tsTabs ? QTabBar::RoundedNorth : QTabBar::TriangularNorth);
}

TRect TCustomTabControl::DisplayRect() const {
    // isHidden asks about the bar's own state, so a bar that was shown inside a window not yet on
    // screen still takes its space here.
    if (FTabBar->isHidden() || FTabBar->count() == 0) {
        return ClientRect();
    }
    const int TabHeight = FTabBar->sizeHint().height();
    // With tabs 20 high, a control of 289 by 193 gives 4, 24, 285, 189. The lower limits keep
    // right and bottom from passing left and top when the control is very small.
    return Rect(4, TabHeight + 4, std::max(Width() - 4, 4), std::max(Height() - 4, TabHeight + 4));
}

bool TCustomTabControl::CanChange() {
    // Without a handler the change is allowed.
    bool Allow = true;
    if (OnChanging) {
        OnChanging(this, Allow);
    }
    return Allow;
}

void TCustomTabControl::Change() {
    if (OnChange) {
        OnChange(this);
    }
}

void TCustomTabControl::BoundsChanged() {
    TWinControl::BoundsChanged();
    // The bar keeps 2 pixels free on either side: a control 289 wide has a bar of 285.
    FTabBar->setGeometry(2, 0, std::max(Width() - 4, 0), FTabBar->sizeHint().height());
}

void TCustomTabControl::PaintControl() {
    if (FTabBar->isHidden()) {
        return;
    }
    TCanvas Canvas;
    Canvas.SetDevice(Widget());
    TRect R = DisplayRect();
    // Grows the display area back to the control's edges: 4, 24, 285, 189 becomes 0, 22, 289, 193,
    // so the frame starts 2 pixels below tabs that are 20 high.
    R = Rect(R.Left - 4, R.Top - 4 + 2, R.Right + 4, R.Bottom + 4);
    Frame3D(&Canvas, R, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(&Canvas, R, Color(), clBtnShadow, 1);
    Canvas.SetDevice(nullptr);
}

void TCustomTabControl::SetTabBarVisible(bool Value) {
    FTabBar->setVisible(Value);
    TakeFocusOnlyWithTabs();
    // DisplayRect depends on whether the bar is shown. The call is virtual, so a page control also
    // places its pages anew.
    BoundsChanged();
}

void TCustomTabControl::SetTabStop(bool Value) {
    // The base goes first, because the focus policy below is worked out from the new TabStop().
    TWinControl::SetTabStop(Value);
    TakeFocusOnlyWithTabs();
}

void TCustomTabControl::TakeFocusOnlyWithTabs() {
    if (FTabBar->isHidden()) {
        Widget()->setFocusPolicy(Qt::NoFocus);
    } else {
        // Without a tab stop the control can still take the focus by a click.
        Widget()->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

// ---------------------------------------------------------------------------------------------------------
// TTabSheet

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    SetParentColor(true);
}

TTabSheet::~TTabSheet() {
    // Leaves the list while the sheet's widget still exists, since RemovePage hides that widget.
    if (FPageControl != nullptr) {
        FPageControl->RemovePage(this);
    }
}

void TTabSheet::SetPageControl(TPageControl* Value) {
    SetParent(Value);
}

void TTabSheet::SetParent(TWinControl* AParent) {
    auto* NewControl = dynamic_cast<TPageControl*>(AParent);
    // The sheet leaves its old page control before the parent changes and joins the new one
    // afterwards, so InsertPage places and shows a page whose parent is already set. Setting the
    // same page control again does neither and keeps the page's position.
    if (FPageControl != nullptr && FPageControl != NewControl) {
        FPageControl->RemovePage(this);
    }
    TWinControl::SetParent(AParent);
    if (NewControl != nullptr && FPageControl != NewControl) {
        NewControl->InsertPage(this);
    }
}

void TTabSheet::SetTabVisible(bool Value) {
    FTabVisible = Value;
    if (FPageControl != nullptr) {
        FPageControl->UpdateTabs();
    }
}

// Counts pages with hidden tabs too, so the result can differ from the tab's index in the bar.
int TTabSheet::PageIndex() const {
    if (FPageControl == nullptr) {
        return -1;
    }
    const auto& Pages = FPageControl->FPages;
    return static_cast<int>(std::find(Pages.begin(), Pages.end(), this) - Pages.begin());
}

void TTabSheet::SetPageIndex(int Value) {
    if (FPageControl != nullptr) {
        FPageControl->MovePage(this, Value);
    }
}

void TTabSheet::TextChanged() {
    if (FPageControl != nullptr) {
        FPageControl->UpdateTabs();
    }
}

void TTabSheet::UpdateWidgetVisibility() {
    // A sheet outside a page control stays hidden whatever Visible() says.
    Widget()->setVisible(FPageControl != nullptr && FPageControl->ActivePage() == this && Visible());
}

// ---------------------------------------------------------------------------------------------------------
// TPageControl

TPageControl::TPageControl(TComponent* AOwner) : TCustomTabControl(AOwner) {}

TPageControl::~TPageControl() {
    // Sheets may outlive the control; with the link cleared, their destructors don't call
    // RemovePage on an object that is gone.
    for (TTabSheet* Page : FPages) {
        Page->FPageControl = nullptr;
    }
    FPages.clear();
}

void TPageControl::InsertPage(TTabSheet* Page) {
    // Set before SetActivePage, which ignores a page belonging to another control. The first page
    // inserted becomes active; later ones stay hidden.
    Page->FPageControl = this;
    FPages.push_back(Page);
    PlacePage(Page);
    UpdateTabs();
    if (FActivePage == nullptr) {
        SetActivePage(Page);
    } else {
        Page->UpdateWidgetVisibility();
    }
}

void TPageControl::RemovePage(TTabSheet* Page) {
    if (FActivePage == Page) {
        // Searched while Page is still in the list, as the search starts from its index. Pages
        // with hidden tabs count too. A sole page finds itself, and then no page stays active.
        TTabSheet* Next = FindNextPage(Page, true, false);
        FActivePage = nullptr;
        if (Next != Page) {
            SetActivePage(Next);
        }
    }
    std::erase(FPages, Page);
    Page->FPageControl = nullptr;
    Page->UpdateWidgetVisibility();
    UpdateTabs();
}

void TPageControl::MovePage(TTabSheet* Page, int Index) {
    std::erase(FPages, Page);
    // The index counts positions after the removal: moving A to 2 in A, B, C leaves B, C and gives
    // B, C, A. Larger values also mean the end, negative ones the start.
    const int Position = std::clamp(Index, 0, static_cast<int>(FPages.size()));
    FPages.insert(FPages.begin() + Position, Page);
    UpdateTabs();
}

void TPageControl::UpdateTabs() {
    QTabBar* Bar = TabBar();
    // Removing and adding tabs makes the bar report a new current tab; unblocked, that would be
    // handled as a click.
    const QSignalBlocker Quiet(Bar);
    while (Bar->count() > 0) {
        Bar->removeTab(0);
    }
    for (TTabSheet* Page : FPages) {
        if (Page->TabVisible()) {
            const int Tab = Bar->addTab(AnsiToQString(Page->Caption()));
            // The tab carries its page, because indexes differ once a tab is hidden: with A,
            // hidden B and C, tab 1 is C.
            Bar->setTabData(Tab, QVariant::fromValue(static_cast<void*>(Page)));
            if (Page == FActivePage) {
                Bar->setCurrentIndex(Tab);
            }
        }
    }
    // Reaches BoundsChanged, so the pages are placed again even when just a caption changed.
    SetTabBarVisible(Bar->count() > 0);
}

void TPageControl::PlacePage(TTabSheet* Page) {
    const TRect R = DisplayRect();
    Page->SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

void TPageControl::BoundsChanged() {
    TCustomTabControl::BoundsChanged();
    for (TTabSheet* Page : FPages) {
        PlacePage(Page);
    }
}

void TPageControl::SetActivePage(TTabSheet* Page) {
    // A page of another control is ignored; null is accepted and leaves no page active.
    if (Page != nullptr && Page->FPageControl != this) {
        return;
    }
    TTabSheet* Old = FActivePage;
    // Assigned before the visibility updates, which compare each page with ActivePage(). The new
    // page is shown first, then the focus moves, and the old page is hidden last; hidden earlier,
    // it would lose the focus before it could be handed over.
    FActivePage = Page;
    if (Page != nullptr) {
        PlacePage(Page);
        Page->UpdateWidgetVisibility();
        Page->Widget()->raise();
    }
    if (Old != nullptr && Old != Page) {
        // The focus in the page that goes moves to the page that comes: left on a control no one sees, it
        // would take the keys, and Return would not reach the window's default button.
        const QWidget* Focus = QApplication::focusWidget();
        if (Focus != nullptr && Old->Widget()->isAncestorOf(Focus)) {
            (Page != nullptr ? Page->Widget() : Widget())->setFocus(Qt::OtherFocusReason);
        }
    }
    if (Old != nullptr) {
        Old->UpdateWidgetVisibility();
    }
    UpdateTabs();
}

int TPageControl::ActivePageIndex() const {
    return FActivePage != nullptr ? FActivePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int Value) {
    // An index out of range, -1 included, leaves no page active.
    SetActivePage(Value >= 0 && Value < PageCount() ? FPages[static_cast<std::size_t>(Value)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* Current, bool GoForward, bool CheckTabVisible) const {
    if (FPages.empty()) {
        return nullptr;
    }
    const int Count = PageCount();
    int Start = Current != nullptr ? Current->PageIndex() : -1;
    if (Start < 0) {
        // Without a current page the start is chosen so that the first step lands on page 0 going
        // forward and on the last page going back.
        Start = GoForward ? Count - 1 : 0;
    }
    int I = Start;
    do {
        // Goes round in a circle and looks at the starting page last: from 2 of three pages
        // forward the order is 0, 1, 2. A sole candidate therefore returns itself, which callers
        // have to check. Adding Count - 1 steps back without a negative remainder: from 0 to 2.
        I = GoForward ? (I + 1) % Count : (I + Count - 1) % Count;
        TTabSheet* Page = FPages[static_cast<std::size_t>(I)];
        if (!CheckTabVisible || Page->TabVisible()) {
            return Page;
        }
    } while (I != Start);
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward) {
    TTabSheet* Next = FindNextPage(FActivePage, GoForward, true);
    // OnChanging is asked just when there is another page to go to.
    if (Next != nullptr && Next != FActivePage && CanChange()) {
        SetActivePage(Next);
        Change();
    }
}

void TPageControl::TabClicked(int Index) {
    // Reads the page that UpdateTabs stored with the tab, as Index leaves out hidden tabs.
    auto* Page = static_cast<TTabSheet*>(TabBar()->tabData(Index).value<void*>());
    if (Page != FActivePage && CanChange()) {
        SetActivePage(Page);
        Change();
    } else {
        UpdateTabs(); // the veto puts the tab back
    }
}

// ---------------------------------------------------------------------------------------------------------
// TTabControl

TTabControl::TTabControl(TComponent* AOwner)
    : TCustomTabControl(AOwner), FTabs(std::make_unique<TStringList>()) {
    // Edits made through Tabs() reach the bar by this callback.
    FTabs->OnChange = [this](TObject*) {
        TabsChanged();
    };
}

TTabControl::~TTabControl() {
    // The callback holds this control, so it is detached before the list is destroyed.
    FTabs->OnChange = nullptr;
}

void TTabControl::TabsChanged() {
    QTabBar* Bar = TabBar();
    const QSignalBlocker Quiet(Bar);
    // The position is kept, not the text: with tab 2 current, a new list of three entries selects
    // its last one.
    const int Old = Bar->currentIndex();
    while (Bar->count() > 0) {
        Bar->removeTab(0);
    }
    for (int i = 0; i < FTabs->Count(); ++i) {
        Bar->addTab(AnsiToQString(FTabs->Get(i)));
    }
    Bar->setCurrentIndex(Old < FTabs->Count() ? Old : -1);
    SetTabBarVisible(true);
}

int TTabControl::TabIndex() const {
    return TabBar()->currentIndex();
}

void TTabControl::SetTabIndex(int Value) {
    // A tab set from code is not to be taken for a click, so no event follows.
    const QSignalBlocker Quiet(TabBar());
    TabBar()->setCurrentIndex(Value);
}

void TTabControl::TabClicked(int Index) {
    static_cast<void>(Index);
    // The bar has already moved when OnChanging is asked, so a handler that reads TabIndex sees
    // the new tab.
    if (CanChange()) {
        FCurrent = TabBar()->currentIndex();
        Change();
    } else {
        // Unblocked, moving the bar back would count as another click and ask again.
        const QSignalBlocker Quiet(TabBar());
        TabBar()->setCurrentIndex(FCurrent);
    }
}

// ---------------------------------------------------------------------------------------------------------
// TProgressBar

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner, new QProgressBar) {
    Bar()->setTextVisible(false);
    SetBounds(0, 0, 150, 16);
    Apply();
}

QProgressBar* TProgressBar::Bar() const {
    return static_cast<QProgressBar*>(Widget());
}

void TProgressBar::Apply() {
    // A maximum below the minimum is raised to it for the bar, while FMax keeps the value given.
    // With both ends at 0 Qt shows a busy indicator.
    Bar()->setRange(FMin, std::max(FMax, FMin));
    Bar()->setValue(FPosition);
}

void TProgressBar::SetMin(int Value) {
    FMin = Value;
    // A raised minimum takes the position along: position 5 becomes 20 when the minimum does.
    FPosition = std::max(FPosition, FMin);
    Apply();
}

void TProgressBar::SetMax(int Value) {
    FMax = Value;
    FPosition = std::min(FPosition, FMax);
    Apply();
}

void TProgressBar::SetPosition(int Value) {
    // Steps end at the limits: from 95, a step of 10 with a maximum of 100 gives 100. The inner
    // max keeps the bounds in the order that clamp requires.
    FPosition = std::clamp(Value, FMin, std::max(FMax, FMin));
    Apply();
}
