/*
 * Implements the base classes of the GUI controls on top of Qt widgets: bounds, alignment,
 * anchors, inherited look, messages, mouse, keys and painting. A Qt event enters through
 * DispatchWidgetEvent, goes to the virtual WidgetEvent, and is turned into calls such as MouseDown
 * or into numbered messages sent with Perform. A message passes any hooks, then WndProc and
 * Dispatch, and ends in a registered handler or in DefaultHandler, which calls methods such as
 * FontChanged or PaintControl. Parent and child share FControls, whose order is both stacking
 * order and layout order, and SetParent keeps it in step with the Qt widget tree. Changes of size
 * run through SetBounds and Realign, which call each other until the bounds stop changing.
 */
#include "framework/Controls.h"

#include "framework/ControlCanvas.h"
#include "framework/ControlWidgets.h"
#include "framework/CursorTable.h"
#include "framework/Dispatch.h"
#include "framework/DragDrop.h"
#include "framework/Foreground.h"
#include "framework/Forms.h"
#include "framework/GuiThread.h"
#include "framework/Menus.h"
#include "framework/QtGraphics.h"
#include "framework/QtText.h"
#include "framework/SizeConstraints.h"
#include "framework/WidgetReaper.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

KV_PUBLISHED(TControl) {
    KV_PROPERTY(Left);
    KV_PROPERTY(Top);
    KV_PROPERTY(Width);
    KV_PROPERTY(Height);
    KV_PROPERTY(Align).Default(alNone);
    KV_PROPERTY(Enabled).Default(true);
    KV_PROPERTY(Visible).Default(true);
    KV_PROPERTY(Hint);
    // The value counts as the control's own only while ParentShowHint is off; otherwise it is a
    // copy of the parent's setting, which ParentShowHintChanged fetches again.
    KV_PROPERTY(ShowHint).Default(false).Stored(
        [](TPersistent* Control) { return !static_cast<TControl*>(Control)->ParentShowHint(); });
    KV_PROPERTY(ParentShowHint).Default(true);
    KV_PROPERTY(Color);
    KV_PROPERTY(ParentColor);
    KV_PROPERTY(Font);
    KV_PROPERTY(ParentFont);
    KV_PROPERTY(Cursor).Default(crDefault);
    KV_PROPERTY(HelpContext).Default(0);
    KV_PROPERTY(Anchors).Default(TAnchors{akLeft, akTop}.Mask());
    KV_PROPERTY(Constraints);
    KV_PROPERTY(PopupMenu);
    KV_PROPERTY(DragCursor).Default(crDrag);
    KV_PROPERTY(DragKind).Default(dkDrag);
    KV_PROPERTY(DragMode).Default(dmManual);
    KV_EVENT(OnClick);
    KV_EVENT(OnDblClick);
    KV_EVENT(OnMouseDown);
    KV_EVENT(OnMouseMove);
    KV_EVENT(OnMouseUp);
    KV_EVENT(OnResize);
    KV_EVENT(OnDragDrop);
    KV_EVENT(OnDragOver);
    KV_EVENT(OnEndDrag);
    KV_EVENT(OnStartDrag);
    KV_EVENT(OnEndDock);
    KV_EVENT(OnStartDock);
}

KV_PUBLISHED(TWinControl) {
    KV_PROPERTY(TabOrder);
    KV_PROPERTY(TabStop);
    // Same rule as for ShowHint: with ParentCtl3D on, the value is looked up in the parent and is
    // not this control's own.
    KV_PROPERTY(Ctl3D).Stored(
        [](TPersistent* Control) { return !static_cast<TWinControl*>(Control)->ParentCtl3D(); });
    KV_PROPERTY(ParentCtl3D).Default(true);
    KV_EVENT(OnEnter);
    KV_EVENT(OnExit);
    KV_EVENT(OnKeyDown);
    KV_EVENT(OnKeyPress);
    KV_EVENT(OnKeyUp);
}

KV_PUBLISHED(TGraphicControl) {}
KV_PUBLISHED(TCustomControl) {}

// ---------------------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TControl(AOwner, new ControlWidget) {}

// The widget starts hidden and stays so until SetParent gives it a place. Mouse tracking is on
// because Qt otherwise reports moves only while a button is held, and OnMouseMove has to fire
// without one.
TControl::TControl(TComponent* AOwner, QWidget* Widget) : TComponent(AOwner), FWidget(Widget) {
    FConstraints = std::make_unique<TSizeConstraints>();
    // New limits are applied by setting the present bounds again: SetBounds runs them through
    // Constrain and does nothing further if they still fit.
    FConstraints->OnChange = [this](TObject*) {
        SetBounds(FLeft, FTop, FWidth, FHeight);
    };
    FFont = std::make_unique<TFont>();
    // Any change to the font, even of one attribute through Font(), ends the inheritance from the
    // parent, except when ParentFontChanged is itself copying the parent's font in.
    FFont->OnChange = [this](TObject*) {
        if (!FApplyingParentFont) {
            FParentFont = false;
        }
        Perform(CM_FONTCHANGED);
    };
    FWidget->hide();
    FWidget->setMouseTracking(true);
    BindWidget(FWidget, this);
}

// Unbinding comes first, so that events still reaching the widgets no longer lead to a control
// that is half gone. The widget itself is released last and later, because the control may be
// freed by a handler that runs inside an event of that very widget.
TControl::~TControl() {
    // The extra widgets are held by QPointer, which turns null when Qt deletes one of them on its
    // own, for instance along with its parent widget.
    for (const QPointer<QWidget>& Extra : FExtraWidgets) {
        if (Extra != nullptr) {
            UnbindWidget(Extra);
        }
    }
    UnbindWidget(FWidget);
    kvdrag::Forget(this);
    SetPopupMenu(nullptr);
    SetParent(nullptr);
    FreeWidgetLater(FWidget);
}

// Clears the pointer when the popup menu is destroyed before the control; SetPopupMenu asked for
// this notice.
void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPopupMenu)
        FPopupMenu = nullptr;
}

// The free notification moves with the pointer: the old menu must stop reporting to this control,
// and the new one must report its end, or FPopupMenu would dangle.
void TControl::SetPopupMenu(TPopupMenu* Value) {
    if (Value == FPopupMenu)
        return;
    if (FPopupMenu != nullptr)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (FPopupMenu != nullptr)
        FPopupMenu->FreeNotification(this);
}

// Returns true only if a menu was shown, which WidgetEvent passes on as the context menu event
// being used up. The popup component is set before the menu opens, so that it is already in place
// for the menu's handlers.
bool TControl::ShowPopupMenu(int ScreenX, int ScreenY) {
    if (FPopupMenu == nullptr || !FPopupMenu->AutoPopup())
        return false;
    FPopupMenu->SetPopupComponent(this);
    FPopupMenu->Popup(ScreenX, ScreenY);
    return true;
}

void TControl::SetConstraints(TSizeConstraints* Value) {
    FConstraints->Assign(Value);
}

void TControl::SetAnchors(TAnchors Value) {
    FAnchors = Value;
    RecordAnchors();
}

// Takes the present bounds and the parent's client size as the reference that FollowAnchors
// measures growth from. It does nothing while FollowAnchors is moving the control, since that move
// must not become a new reference.
void TControl::RecordAnchors() {
    if (FFollowingAnchors)
        return;
    FAnchorBounds = BoundsRect();
    FAnchorParentSize = FParent != nullptr ? TSize{FParent->ClientWidth(), FParent->ClientHeight()} : TSize{};
}

// Works out the bounds from the recorded reference and the parent's present client size. Aligned
// controls are left to Realign, and a control held at left and top alone never moves with its
// parent.
void TControl::FollowAnchors() {
    if (FParent == nullptr || FAlign != alNone)
        return;
    const TSize Now{FParent->ClientWidth(), FParent->ClientHeight()};
    if (FAnchors == TAnchors{akLeft, akTop})
        return;
    // From where the control stood when its anchors were taken, so that steps of a resize do not add up.
    const auto Follow = [](int& Start, int& Size, int Grown, bool Near, bool Far) {
        // With Start 10, Size 50 and a parent grown from 200 to 260, both edges anchored give Size
        // 110, the far edge alone gives Start 70, and neither edge gives Start 40, half of the
        // growth.
        if (Near && Far)
            Size += Grown;
        else if (Far)
            Start += Grown;
        else if (!Near)
            Start += Grown / 2;
    };
    int Left = FAnchorBounds.Left, Top = FAnchorBounds.Top;
    int Width = FAnchorBounds.Width(), Height = FAnchorBounds.Height();
    Follow(Left, Width, Now.cx - FAnchorParentSize.cx, FAnchors.Contains(akLeft), FAnchors.Contains(akRight));
    Follow(Top, Height, Now.cy - FAnchorParentSize.cy, FAnchors.Contains(akTop), FAnchors.Contains(akBottom));
    // The flag makes the RecordAnchors call inside SetBounds return at once, so the reference
    // stays where it was before the parent began to resize.
    FFollowingAnchors = true;
    SetBounds(Left, Top, Width, Height);
    FFollowingAnchors = false;
}

// A negative Threshold selects the default of 5, the same distance that automatic dragging uses in
// WidgetEvent.
void TControl::BeginDrag(bool Immediate, int Threshold) {
    kvdrag::Begin(this, TPoint{QCursor::pos().x(), QCursor::pos().y()}, Immediate,
                  Threshold < 0 ? 5 : Threshold);
}

bool TControl::Dragging() const {
    return kvdrag::Dragging(this);
}

// Dropping the signal connections as well as the binding keeps slots that captured the control
// from running after it is gone.
void TControl::UnbindWidget(QWidget* W) {
    UnbindWidgetFromControl(W);
    W->disconnect();
}

// Makes a further widget count as part of this control: it is bound to the same control, and the
// destructor unbinds it again. The pointer is held weakly, so the control does not own the widget.
void TControl::RegisterWidget(QWidget* Extra) {
    Extra->setMouseTracking(true);
    BindWidget(Extra, this);
    FExtraWidgets.push_back(Extra);
}

// Moves the control between parents, or out of one when AParent is null. The lists of both
// parents, the Qt parent and the inherited settings change together here, so InsertControl and
// RemoveControl should not be called on their own.
void TControl::SetParent(TWinControl* AParent) {
    if (AParent == FParent) {
        return;
    }
    if (AParent == this) {
        throw EInvalidOperation("Control cannot have itself as its parent");
    }
    if (FParent != nullptr) {
        TWinControl* Old = FParent;
        Old->RemoveControl(this);
        // FParent is cleared before the old parent realigns, so that the remaining children share
        // out the room as if this control had already left.
        FParent = nullptr;
        Old->Realign();
    }
    if (AParent == nullptr) {
        // Without a parent the widget would be a top-level window in Qt, so it is hidden before it
        // is detached.
        FWidget->hide();
        FWidget->setParent(nullptr);
        return;
    }
    FParent = AParent;
    AParent->InsertControl(this);
    // The reference for the anchors is the new parent's client size at this moment; later growth
    // is measured from here.
    RecordAnchors();
    // Qt hides a widget and moves it to (0, 0) when its parent changes. BoundsChanged and
    // UpdateWidgetVisibility below put position and visibility back, and so must come after this
    // line.
    FWidget->setParent(AParent->ClientWidget());
    ParentFontChanged();
    ParentColorChanged();
    ParentShowHintChanged();
    BoundsChanged();
    UpdateWidgetVisibility();
    AParent->Realign();
}

// A parent component that cannot hold controls is ignored and the control keeps the parent it has.
void TControl::SetParentComponent(TComponent* Parent) {
    if (auto* WinParent = dynamic_cast<TWinControl*>(Parent)) {
        SetParent(WinParent);
    }
}

// The one place where the four bounds fields change. Constraints are applied first and negative
// sizes become 0, so the comparison with the old bounds sees the final values.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (FConstraints) {
        FConstraints->Constrain(AWidth, AHeight);
    }
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    // Returning here for unchanged bounds is what ends the mutual calls between SetBounds and the
    // parent's Realign.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) {
        return;
    }
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // Comes before BoundsChanged, so the new place is the anchor reference by the time the parent
    // is told about it.
    RecordAnchors();
    BoundsChanged();
    // An aligned control does not choose its own place: the parent lays out again, which keeps,
    // for example, the new height of an alTop control but resets its left, top and width.
    if (FParent != nullptr && FAlign != alNone) {
        FParent->Realign();
    }
}

void TControl::BoundsChanged() {
    FWidget->setGeometry(FLeft, FTop, FWidth, FHeight);
    if (FParent != nullptr) {
        FParent->ChildBoundsChanged();
    }
}

// Keeps the border, the difference between outer and client width: with a width of 110 and a
// client width of 100, asking for 150 sets a width of 160.
void TControl::SetClientWidth(int Value) {
    SetWidth(FWidth - ClientWidth() + Value);
}

void TControl::SetClientHeight(int Value) {
    SetHeight(FHeight - ClientHeight() + Value);
}

namespace {

// Multiplies before dividing so that the ratio is not cut to a whole number first. The result is
// truncated toward zero: 7 scaled by 3/2 gives 10, and -11 scaled by 5/4 gives -13.
int Scaled(int Value, int M, int D) {
    return Value * M / D;
}

// A control that uses its parent's font is skipped: it receives the scaled font through
// ParentFontChanged, and setting the height here would scale it twice and switch ParentFont off.
void ScaleFontOf(TControl* Control, int M, int D) {
    if (!Control->ParentFont())
        Control->Font()->SetHeight(Scaled(Control->Font()->Height(), M, D));
}

// Where a control and everything inside it stood.
struct TPlaced {
    TRect Bounds;
    std::vector<TPlaced> Inside;
};

// Takes a snapshot of the bounds of the whole tree below Control, in the order of Controls(I). A
// control that cannot hold others gives an empty list.
std::vector<TPlaced> PlacesInside(TControl* Control) {
    std::vector<TPlaced> Places;
    if (auto* Container = dynamic_cast<TWinControl*>(Control))
        for (int I = 0; I < Container->ControlCount(); ++I)
            Places.push_back({Container->Controls(I)->BoundsRect(), PlacesInside(Container->Controls(I))});
    return Places;
}

// Each control inside takes the place it had before the scaling began, scaled: a control anchored to a far
// edge has followed its parent's new size meanwhile, and that move must not count as well.
void ScaleInside(TControl* Control, const std::vector<TPlaced>& Before, int M, int D) {
    // Container is null for a control that cannot hold others, but then Before is empty and the
    // loop does not run. Entries are matched to children by index, so the child list must keep its
    // order and length between snapshot and scaling.
    auto* Container = dynamic_cast<TWinControl*>(Control);
    for (size_t I = 0; I < Before.size(); ++I) {
        TControl* Child = Container->Controls(static_cast<int>(I));
        const TRect& Was = Before[I].Bounds;
        ScaleFontOf(Child, M, D);
        Child->SetBounds(Scaled(Was.Left, M, D), Scaled(Was.Top, M, D), Scaled(Was.Width(), M, D),
                         Scaled(Was.Height(), M, D));
        ScaleInside(Child, Before[I].Inside, M, D);
    }
}

} // namespace

// Scales the control and everything inside it by M/D. The snapshot has to be taken before the
// client size changes, because that change already moves aligned and anchored children. Left and
// Top of the control itself are not scaled.
void TControl::ScaleBy(int M, int D) {
    const std::vector<TPlaced> Inside = PlacesInside(this);
    ScaleFontOf(this, M, D);
    SetClientWidth(Scaled(ClientWidth(), M, D));
    SetClientHeight(Scaled(ClientHeight(), M, D));
    ScaleInside(this, Inside, M, D);
}

void TControl::SetAlign(TAlign Value) {
    if (Value == FAlign) {
        return;
    }
    FAlign = Value;
    if (FParent != nullptr) {
        FParent->Realign();
    }
}

// A change of visibility makes the parent lay out again if the control is aligned, since Realign
// gives no room to hidden children.
void TControl::SetVisible(bool Value) {
    if (Value == FVisible) {
        return;
    }
    FVisible = Value;
    UpdateWidgetVisibility();
    Perform(CM_VISIBLECHANGED);
    if (FParent != nullptr && FAlign != alNone) {
        FParent->Realign();
    }
}

// Does nothing without a parent, as showing a parentless widget would open it as a window;
// SetParent calls this again once there is one.
void TControl::UpdateWidgetVisibility() {
    if (FParent != nullptr) {
        FWidget->setVisible(FVisible);
    }
}

// Asks Qt instead of FVisible: the answer is false also when a parent is hidden.
bool TControl::Showing() const {
    return FWidget->isVisible();
}

void TControl::SetEnabled(bool Value) {
    if (Value == FEnabled) {
        return;
    }
    FEnabled = Value;
    FWidget->setEnabled(Value);
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetText(const AnsiString& Value) {
    if (Value == GetText()) {
        return;
    }
    FText = Value;
    Perform(CM_TEXTCHANGED);
}

// The text is kept even while hints are off; the widget then gets an empty tooltip, which Qt does
// not show.
void TControl::SetHint(const AnsiString& Value) {
    FHint = Value;
    FWidget->setToolTip(FShowHint ? AnsiToQString(FHint) : QString());
}

void TControl::SetShowHint(bool Value) {
    if (Value == FShowHint) {
        return;
    }
    FShowHint = Value;
    FParentShowHint = false;
    ShowHintChanged();
}

// Setting the hint to itself makes SetHint choose the tooltip anew from the changed FShowHint.
void TControl::ShowHintChanged() {
    SetHint(FHint);
}

void TControl::SetParentShowHint(bool Value) {
    FParentShowHint = Value;
    ParentShowHintChanged();
}

// Copies the parent's setting if this control follows it. In a TWinControl, ShowHintChanged calls
// this method on the children, so a change travels down until it meets a control that has its own
// setting or already agrees.
void TControl::ParentShowHintChanged() {
    if (FParentShowHint && FParent != nullptr && FParent->ShowHint() != FShowHint) {
        FShowHint = FParent->ShowHint();
        ShowHintChanged();
    }
}

void TControl::SetColor(TColor Value) {
    // Cleared before the comparison: choosing the colour that the control already inherited still
    // detaches it from the parent.
    FParentColor = false;
    if (Value == FColor) {
        return;
    }
    FColor = Value;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
    FParentColor = Value;
    ParentColorChanged();
}

// Goes through CM_COLORCHANGED and not straight to ColorChanged, so hooks and message handlers see
// an inherited colour too. TWinControl::ColorChanged carries it on to the children.
void TControl::ParentColorChanged() {
    if (FParentColor && FParent != nullptr && FParent->Color() != FColor) {
        FColor = FParent->Color();
        Perform(CM_COLORCHANGED);
    }
}

void TControl::ColorChanged() {
    ApplyPalette();
    Invalidate();
}

void TControl::SetParentFont(bool Value) {
    FParentFont = Value;
    ParentFontChanged();
}

void TControl::ParentFontChanged() {
    if (!FParentFont || FParent == nullptr) {
        return;
    }
    // Assign sets off the font's OnChange, which would otherwise switch FParentFont off. The same
    // OnChange sends CM_FONTCHANGED, so nothing more is needed here to apply the font.
    FApplyingParentFont = true;
    FFont->Assign(FParent->Font());
    FApplyingParentFont = false;
}

void TControl::FontChanged() {
    ApplyFont();
    // The text colour belongs to the font but reaches the widget through the palette, so a font
    // change has to renew both.
    ApplyPalette();
    Invalidate();
}

void TControl::ApplyFont() {
    FWidget->setFont(FFont->Handle());
}

// Puts the control's colour and its font's colour into the widget's palette, starting from the
// palette the widget has, so that other roles are kept.
void TControl::ApplyPalette() {
    QPalette Palette = FWidget->palette();
    const QColor Back = ToQColor(FColor);
    const QColor Fore = ToQColor(FFont->Color());
    const QPalette Style = QApplication::palette(FWidget);
    Palette.setColor(QPalette::Window, Back);
    for (QPalette::ColorRole Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        // This form of setColor writes the role for all colour groups, the disabled one included,
        // so the grey for disabled text has to be set after it.
        Palette.setColor(Role, Fore);
        if (GreyedWhenDisabled()) {
            Palette.setColor(QPalette::Disabled, Role, Style.color(QPalette::Disabled, Role));
        } else if (GreysTextAsLabelsDo()) {
            Palette.setColor(QPalette::Disabled, Role, ToQColor(clGrayText));
        }
    }
    FWidget->setPalette(Palette);
}

void TControl::SetCursor(TCursor Value) {
    FCursor = Value;
    FWidget->setCursor(QtCursor(Value));
}

// May be called from any thread. On another thread the call is queued and made again on the GUI
// thread; since it is virtual, the overrides in derived classes run again there as well.
void TControl::Invalidate() {
    if (!IsGuiThread()) {
        // The control may be gone by the time the GUI thread gets to it: only a widget still bound to it
        // proves it alive.
        RunQueued([this, Bound = FWidget] {
            if (BoundControl(Bound) == this) {
                Invalidate();
            }
        });
        return;
    }
    FWidget->update();
}

// Paints at once, where Invalidate leaves the painting to Qt's event loop. A hidden widget is
// skipped.
void TControl::Repaint() {
    if (FWidget->isVisible()) {
        FWidget->repaint();
    }
}

void TControl::Update() {
    Repaint();
}

void TControl::BringToFront() {
    // A window does not come up over the program the technician went to.
    if (!FWidget->isWindow() || !ForegroundElsewhere()) {
        FWidget->raise();
    }
    // The end of FControls is the top of the stack, which CopyParentImage relies on. Realign walks
    // the same list, so among siblings with the same alignment this control is placed last from
    // the next layout on.
    if (FParent != nullptr) {
        auto& List = FParent->FControls;
        std::erase(List, this);
        List.push_back(this);
    }
}

// The counterpart of BringToFront: the start of FControls is the bottom of the stack, and the
// first to be placed in a layout.
void TControl::SendToBack() {
    FWidget->lower();
    if (FParent != nullptr) {
        auto& List = FParent->FControls;
        std::erase(List, this);
        List.insert(List.begin(), this);
    }
}

void TControl::Click() {
    if (OnClick) {
        const TNotifyEvent Handler = OnClick; // the handler may free this control, and its OnClick with it
        Handler(this);
    }
}

// Sends a message to this control synchronously and returns the Result that its handlers left,
// which is 0 if none set it.
intptr_t TControl::Perform(uint32_t Msg, intptr_t WParam, intptr_t LParam) {
    TMessage Message{Msg, WParam, LParam, 0};
    if (FMessageHooks.empty())
        WndProc(Message);
    else
        PerformHooked(Message);
    return Message.Result;
}

// Ids count upward and are not reused, so removing a hook with an outdated id cannot hit a newer
// hook.
int TControl::AddMessageHook(TMessageHook Hook) {
    FMessageHooks.emplace_back(++FLastHookId, std::move(Hook));
    return FLastHookId;
}

void TControl::RemoveMessageHook(int Id) {
    std::erase_if(FMessageHooks, [Id](const auto& Entry) { return Entry.first == Id; });
}

// Runs a message between the hooks' Before and After phases. A Before hook that returns true takes
// the message: older hooks of that phase and WndProc are left out, but the After phase still runs.
// WM_DESTROY reaches WndProc even if it was taken.
void TControl::PerformHooked(TMessage& Message) {
    // By number, newest first: hooks may come and go while a phase runs.
    std::vector<int> Ids;
    for (auto It = FMessageHooks.rbegin(); It != FMessageHooks.rend(); ++It)
        Ids.push_back(It->first);
    const auto RunPhase = [&](bool Before) {
        for (int Id : Ids) {
            const auto Entry = std::find_if(FMessageHooks.begin(), FMessageHooks.end(),
                                            [Id](const auto& Hook) { return Hook.first == Id; });
            // A hook that was removed since the ids were collected is skipped, and one added since
            // then is not among the ids and waits for the next message.
            if (Entry == FMessageHooks.end())
                continue;
            // Works on a copy, because a hook that adds or removes hooks changes the vector its
            // own function is stored in.
            const auto Hook = Before ? Entry->second.Before : Entry->second.After;
            bool Taken = false;
            Guarded(this, [&] { Taken = Hook && Hook(Message); });
            if (Taken)
                return true;
        }
        return false;
    };
    if (!RunPhase(true) || Message.Msg == WM_DESTROY) {
        try {
            WndProc(Message);
        } catch (...) {
            // The After hooks run even when WndProc throws, so that whatever a Before hook started
            // can be ended; then the exception goes on to the caller.
            RunPhase(false);
            throw;
        }
    }
    RunPhase(false);
}

void TControl::WndProc(TMessage& Message) {
    Dispatch(Message);
}

// Searches from the newest entry backwards, so the handler registered last for a message number
// wins and is the only one called. A message without a handler goes to DefaultHandler.
void TControl::Dispatch(TMessage& Message) {
    for (auto It = FMessageHandlers.rbegin(); It != FMessageHandlers.rend(); ++It) {
        if (It->first == Message.Msg) {
            const TMessageHandler Handler = It->second; // the handler may replace itself
            Handler(Message);
            return;
        }
    }
    DefaultHandler(Message);
}

// Adds an entry without removing older ones for the same number; they stay in the list but are
// hidden by the new one.
void TControl::SetMessageHandler(uint32_t Msg, TMessageHandler Handler) {
    FMessageHandlers.emplace_back(Msg, std::move(Handler));
}

namespace {

// Renders Widget onto Canvas at (X, Y) through the canvas's painter.
void RenderOnto(QWidget* Widget, TCanvas* Canvas, int X, int Y, QWidget::RenderFlags Flags) {
    Canvas->PaintWith([&](QPainter& Painter) { Widget->render(&Painter, QPoint(X, Y), QRegion(), Flags); });
}

} // namespace

// The end of the route for messages that no hook or handler kept. The CM_ messages are turned into
// virtual calls here, which is why taking such a message also suppresses its effect.
void TControl::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case CM_FONTCHANGED:
        FontChanged();
        break;
    case CM_COLORCHANGED:
        ColorChanged();
        break;
    case CM_TEXTCHANGED:
        TextChanged();
        break;
    case CM_ENABLEDCHANGED:
        Invalidate();
        break;
    case CM_MOUSEENTER:
        MouseEnter();
        break;
    case CM_MOUSELEAVE:
        MouseLeave();
        break;
    case WM_MOUSEWHEEL:
        // Tells WidgetEvent that nobody used the wheel; a hook or handler that keeps the message
        // leaves the flag false.
        FWheelUnused = true;
        break;
    case WM_SIZE:
        if (OnResize) {
            OnResize(this);
        }
        break;
    case WM_PAINT:
        // With a canvas in WParam the control paints its own window onto it; without, its paint pass runs.
        if (Message.WParam != 0) {
            // With no flags set, render leaves out the child widgets and the window background.
            // CopyParentImage depends on this: it erases the background with a message of its own
            // and adds the children it wants itself.
            RenderOnto(FWidget, reinterpret_cast<TCanvas*>(Message.WParam), 0, 0, {});
        } else if (PaintsItself()) {
            PaintControl();
        }
        break;
    default:
        break;
    }
}

void TControl::PaintTo(TCanvas* Canvas, int X, int Y) {
    RenderOnto(FWidget, Canvas, X, Y, QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) {
        OnMouseDown(this, Button, Shift, X, Y);
    }
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) {
        OnMouseMove(this, Shift, X, Y);
    }
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) {
        OnMouseUp(this, Button, Shift, X, Y);
    }
}

void TControl::DblClick() {
    if (OnDblClick) {
        OnDblClick(this);
    }
}

// Paints onto Canvas what lies beneath Control in its parent: the parent's background, its own
// painting, then the overlapping graphic controls. This lets a control appear transparent. Nothing
// happens without a parent or a canvas.
void CopyParentImage(TControl* Control, TCanvas* Canvas) {
    TWinControl* Parent = Control != nullptr ? Control->Parent() : nullptr;
    if (Parent == nullptr || Canvas == nullptr) {
        return;
    }
    const TRect Self = Control->BoundsRect();
    const auto CanvasParam = reinterpret_cast<intptr_t>(Canvas);
    const TPoint Origin = Canvas->Origin();
    Canvas->SaveState();
    // Shifts the origin so that the parent's point under the control's corner lands on the canvas
    // origin: for a control at (30, 20) and an origin of (0, 0), the parent is drawn from (-30,
    // -20).
    Canvas->SetOrigin(Origin.X - Self.Left, Origin.Y - Self.Top);
    Canvas->IntersectClipRect(Parent->ClientRect());
    Parent->Perform(WM_ERASEBKGND, CanvasParam);
    Parent->Perform(WM_PAINT, CanvasParam);
    Canvas->RestoreState();
    // The windowless controls beneath it, bottom first.
    for (int i = 0; i < Parent->ControlCount(); ++i) {
        TControl* Child = Parent->Controls(i);
        // FControls runs from bottom to top, so everything from the control itself onward lies
        // above it and is not part of its background.
        if (Child == Control) {
            break;
        }
        const TRect Bounds = Child->BoundsRect();
        // Strict comparisons: controls that merely share an edge do not overlap and are skipped.
        const bool Overlaps = Bounds.Left < Self.Right && Self.Left < Bounds.Right &&
                              Bounds.Top < Self.Bottom && Self.Top < Bounds.Bottom;
        if (dynamic_cast<TGraphicControl*>(Child) == nullptr || !Child->Visible() || !Overlaps) {
            continue;
        }
        Canvas->SaveState();
        // The offset between the two siblings: a child at (40, 25) beneath a control at (30, 20)
        // is drawn at (10, 5). The state saved and restored around it keeps one child's origin and
        // clipping from affecting the next.
        Canvas->SetOrigin(Origin.X + Bounds.Left - Self.Left, Origin.Y + Bounds.Top - Self.Top);
        Canvas->IntersectClipRect(Child->ClientRect());
        Child->Perform(WM_PAINT, CanvasParam);
        Canvas->RestoreState();
    }
}

// The search starts at the control itself, so a form returns itself; callers that mean a
// surrounding form have to compare the result with this. Null if the chain of parents ends without
// a form.
TCustomForm* TControl::ParentForm() const {
    const TControl* Control = this;
    while (Control != nullptr) {
        if (auto* Form = dynamic_cast<const TCustomForm*>(Control)) {
            return const_cast<TCustomForm*>(Form);
        }
        Control = Control->FParent;
    }
    return nullptr;
}

// Fetches the inherited font, colour and hint setting once more when loading is done, since the
// parent's own values may have been set after this control was attached.
void TControl::Loaded() {
    TComponent::Loaded();
    ParentFontChanged();
    ParentColorChanged();
    ParentShowHintChanged();
}

// A control or form being destroyed runs no more handlers: its derived parts may be gone already.
static bool BeingDestroyed(const TControl* Control, const TCustomForm* Form) {
    return Control->ComponentState().Contains(csDestroying) ||
           (Form != nullptr && Form->ComponentState().Contains(csDestroying));
}

// Runs an event handler on behalf of the control, under the form's dispatch scope and inside
// Guarded. It is dropped silently if the control or its form is being destroyed.
void TControl::DispatchEvent(const std::function<void()>& Handler) {
    TCustomForm* Form = ParentForm();
    if (BeingDestroyed(this, Form)) {
        return;
    }
    TFormDispatchScope Scope(Form);
    Guarded(this, Handler);
}

// The entry for Qt events. The result says whether the event is used up; it stays false when the
// control is being destroyed or WidgetEvent does not get as far as returning.
bool TControl::DispatchWidgetEvent(QEvent* Event) {
    TCustomForm* Form = ParentForm();
    if (BeingDestroyed(this, Form)) {
        return false;
    }
    bool Consumed = false;
    TFormDispatchScope Scope(Form);
    Guarded(this, [&] { Consumed = WidgetEvent(Event); });
    return Consumed;
}

void TControl::PaintGuarded(const std::function<void()>& Paint) {
    GuardedPaint(FPaintFailure, Paint);
}

// Lends the control's widget to Canvas as its drawing device for the length of Paint, with the
// control's font selected, and takes it back afterwards.
void TControl::PaintOnCanvas(TCanvas* Canvas, const std::function<void()>& Paint) {
    Canvas->SetDevice(FWidget);
    Canvas->SetFont(Font());
    PaintGuarded(Paint);
    Canvas->SetDevice(nullptr);
}

// Translates Qt events into the control's virtual methods and messages. True means that the event
// is used up; most mouse events return false, so the widget handles them as well.
bool TControl::WidgetEvent(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        auto* Mouse = static_cast<QMouseEvent*>(Event);
        // Going through the global position gives coordinates relative to FWidget, whichever of
        // the control's widgets received the event.
        const QPoint P = FWidget->mapFromGlobal(Mouse->globalPosition().toPoint());
        if (Mouse->button() == Qt::LeftButton) {
            FMousePressed = true;
            if (FDragMode == dmAutomatic && FEnabled) {
                const QPoint Global = Mouse->globalPosition().toPoint();
                kvdrag::Begin(this, TPoint{Global.x(), Global.y()}, false, 5);
            }
        }
        MouseDown(MouseButtonOf(Mouse->button()), ShiftStateOf(Event), P.x(), P.y());
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* Mouse = static_cast<QMouseEvent*>(Event);
        const QPoint P = FWidget->mapFromGlobal(Mouse->globalPosition().toPoint());
        bool WasPressed = FMousePressed && Mouse->button() == Qt::LeftButton;
        if (Mouse->button() == Qt::LeftButton) {
            FMousePressed = false;
            // A drag that started ends here, and the release is no click.
            const QPoint Global = Mouse->globalPosition().toPoint();
            // Finish is asked only if this control is the drag source. When it reports a real
            // drag, the click is cancelled, but MouseUp below is still called.
            if (kvdrag::IsSource(this) && kvdrag::Finish(TPoint{Global.x(), Global.y()}, true)) {
                WasPressed = false;
            }
        }
        MouseUp(MouseButtonOf(Mouse->button()), ShiftStateOf(Event), P.x(), P.y());
        // A click needs the press and the release on this control, with the pointer still inside.
        // Controls that report clicks in another way turn this off through ClicksOnMouseUp.
        if (WasPressed && ClicksOnMouseUp() && FWidget->rect().contains(P) && FEnabled) {
            Click();
        }
        return false;
    }
    // Qt sends this in place of the second press, so FMousePressed stays false and the release
    // that follows calls MouseUp but no second Click.
    case QEvent::MouseButtonDblClick:
        DblClick();
        return false;
    case QEvent::MouseMove: {
        auto* Mouse = static_cast<QMouseEvent*>(Event);
        const QPoint P = FWidget->mapFromGlobal(Mouse->globalPosition().toPoint());
        if (kvdrag::IsSource(this)) {
            const QPoint Global = Mouse->globalPosition().toPoint();
            kvdrag::Move(TPoint{Global.x(), Global.y()});
        }
        MouseMove(ShiftStateOf(Event), P.x(), P.y());
        return false;
    }
    case QEvent::ContextMenu: {
        const QPoint Global = static_cast<QContextMenuEvent*>(Event)->globalPos();
        return ShowPopupMenu(Global.x(), Global.y());
    }
    case QEvent::Wheel: {
        // The delta in the high half of WParam, as the desktop's wheel message carries it. A wheel that
        // reaches DefaultHandler went unused: the widget, then the parents, may scroll with it.
        const int Delta = static_cast<QWheelEvent*>(Event)->angleDelta().y();
        FWheelUnused = false;
        // The casts keep the sign inside 16 bits: a delta of 120 becomes 0x00780000 and -120
        // becomes 0xFF880000, with the low half zero in both cases.
        Perform(WM_MOUSEWHEEL, intptr_t(uint32_t(uint16_t(int16_t(Delta))) << 16));
        return !FWheelUnused;
    }
    case QEvent::Enter:
        Perform(CM_MOUSEENTER);
        return false;
    case QEvent::Leave:
        Perform(CM_MOUSELEAVE);
        return false;
    case QEvent::Resize:
        // Sends the stored size, not the one in the event; SetBounds stores the fields before it
        // resizes the widget, so they are up to date here.
        Perform(WM_SIZE, 0, MakeLParam(FWidth, FHeight));
        return false;
    case QEvent::Paint:
        if (PaintsItself()) {
            Perform(WM_PAINT);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TWinControl(AOwner, new ControlWidget) {}

TWinControl::TWinControl(TComponent* AOwner, QWidget* Widget) : TControl(AOwner, Widget) {
    FWidget->setFocusPolicy(Qt::NoFocus);
}

TWinControl::~TWinControl() {
    Destroying(); // no realignment while the children leave
    // Each child is detached before it is deleted. Detaching removes it from FControls, which is
    // what brings the loop to its end.
    while (!FControls.empty()) {
        TControl* Child = FControls.back();
        Child->SetParent(nullptr);
        delete Child;
    }
}

// Lists the children that belong to Root. When Root is this control, its non-visual components
// come first; then follow the child controls owned by Root, in stacking order, while those with
// another owner are left out.
std::vector<TComponent*> TWinControl::GetChildren(TComponent* Root) const {
    std::vector<TComponent*> Children;
    if (Root == this) {
        for (int i = 0; i < ComponentCount(); ++i) {
            if (dynamic_cast<TControl*>(Components(i)) == nullptr) {
                Children.push_back(Components(i));
            }
        }
    }
    for (TControl* Control : FControls) {
        if (Control->Owner() == Root) {
            Children.push_back(Control);
        }
    }
    return Children;
}

QWidget* TWinControl::ClientWidget() const {
    return Widget();
}

void TWinControl::InsertControl(TControl* Control) {
    FControls.push_back(Control);
    if (auto* Win = dynamic_cast<TWinControl*>(Control)) {
        FTabList.push_back(Win);
    }
}

// Erases from both lists without asking for the type: the call may come from the child's base
// destructor, where a dynamic_cast to TWinControl would already fail.
void TWinControl::RemoveControl(TControl* Control) {
    std::erase(FControls, Control);
    std::erase(FTabList, Control);
}

// A control counts as containing itself; null is contained in nothing.
bool TWinControl::ContainsControl(const TControl* Control) const {
    while (Control != nullptr) {
        if (Control == this) {
            return true;
        }
        Control = Control->Parent();
    }
    return false;
}

// The position is not stored but looked up in the parent's tab list, so it shifts when siblings
// come, go or move. It is -1 without a parent.
int TWinControl::TabOrder() const {
    if (Parent() == nullptr) {
        return -1;
    }
    const auto& List = Parent()->FTabList;
    return static_cast<int>(std::find(List.begin(), List.end(), this) - List.begin());
}

void TWinControl::SetTabOrder(int Value) {
    if (Parent() == nullptr) {
        return;
    }
    auto& List = Parent()->FTabList;
    std::erase(List, this);
    // Clamped after the control has left the list, so the largest position is the end: in A, B, C,
    // giving A the order 9 yields B, C, A, and giving C the order 0 yields C, A, B.
    const auto Position = static_cast<std::size_t>(std::clamp(Value, 0, static_cast<int>(List.size())));
    List.insert(List.begin() + static_cast<std::ptrdiff_t>(Position), this);
    // Qt keeps its tab chain as pairs of neighbours, so the whole list is linked again after a
    // move.
    for (std::size_t i = 1; i < List.size(); ++i) {
        QWidget::setTabOrder(List[i - 1]->Widget(), List[i]->Widget());
    }
}

void TWinControl::SetTabStop(bool Value) {
    FTabStop = Value;
    if (Value) {
        Widget()->setFocusPolicy(Qt::StrongFocus);
    } else if (Widget()->focusPolicy() != Qt::NoFocus) {
        // Without a tab stop the control can still take the focus by click, but one that never
        // accepted focus is left as it is.
        Widget()->setFocusPolicy(Qt::ClickFocus);
    }
}

bool TWinControl::CanFocus() const {
    return Showing() && Enabled() && Widget()->focusPolicy() != Qt::NoFocus;
}

// Throws if the control cannot take the focus, so callers that are not sure should ask CanFocus
// first.
void TWinControl::SetFocus() {
    if (!CanFocus()) {
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    }
    if (!ForegroundElsewhere()) { // else the window has the focus ready for when it is chosen
        Widget()->activateWindow();
    }
    Widget()->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const {
    const QWidget* Focus = QApplication::focusWidget();
    // The focus may sit in an inner widget of the control, so the widget is traced back to its
    // control before comparing.
    return Focus != nullptr && FindControlOfWidget(Focus) == this;
}

// Looks up through the parents as long as ParentCtl3D is on, with nothing copied, so a change in a
// parent counts at once. A control without a parent uses its own value.
bool TWinControl::Ctl3D() const {
    return FParentCtl3D && Parent() != nullptr ? Parent()->Ctl3D() : FCtl3D;
}

void TWinControl::SetCtl3D(bool Value) {
    FParentCtl3D = false;
    if (Value == FCtl3D) {
        return;
    }
    FCtl3D = Value;
    Invalidate();
}

void TWinControl::SetParentCtl3D(bool Value) {
    if (Value == FParentCtl3D) {
        return;
    }
    // Stores the value in effect before the flag changes, so a control that stops following its
    // parent keeps the look it had.
    FCtl3D = Ctl3D();
    FParentCtl3D = Value;
    Invalidate();
}

// Lays out the children: anchored ones follow the new client size, then aligned ones take their
// share of what remains. Changing an aligned child calls Realign again from within SetBounds;
// those inner runs end when the bounds repeat.
void TWinControl::Realign() {
    if (ComponentState().Contains(csDestroying)) {
        return;
    }
    for (TControl* Child : FControls) {
        Child->FollowAnchors();
    }
    TRect Room = ClientRect();
    auto Place = [&](TAlign Which) {
        for (TControl* Child : FControls) {
            if (Child->Align() != Which || !Child->Visible()) {
                continue;
            }
            switch (Which) {
            case alTop:
                Child->SetBounds(Room.Left, Room.Top, Room.Width(), Child->Height());
                Room.Top += Child->Height();
                break;
            case alBottom:
                Child->SetBounds(Room.Left, Room.Bottom - Child->Height(), Room.Width(), Child->Height());
                Room.Bottom -= Child->Height();
                break;
            case alLeft:
                Child->SetBounds(Room.Left, Room.Top, Child->Width(), Room.Height());
                Room.Left += Child->Width();
                break;
            case alRight:
                Child->SetBounds(Room.Right - Child->Width(), Room.Top, Child->Width(), Room.Height());
                Room.Right -= Child->Width();
                break;
            case alClient:
                Child->SetBounds(Room.Left, Room.Top, Room.Width(), Room.Height());
                break;
            case alNone:
                break;
            }
        }
    };
    // The order decides who gets the corners. In a room of 200 by 100, an alTop child 20 high gets
    // the full 200, an alLeft child 50 wide then gets 50 by 80, and alClient gets 150 by 80.
    // Several alClient children would all get that same rectangle.
    for (TAlign Which : {alTop, alBottom, alLeft, alRight, alClient}) {
        Place(Which);
    }
}

void TWinControl::BoundsChanged() {
    TControl::BoundsChanged();
    Realign();
}

void TWinControl::FontChanged() {
    TControl::FontChanged();
    for (TControl* Child : FControls) {
        Child->ParentFontChanged();
    }
}

void TWinControl::ColorChanged() {
    TControl::ColorChanged();
    // Qt paints the palette's window colour behind a child widget only if this is set.
    Widget()->setAutoFillBackground(true);
    for (TControl* Child : FControls) {
        Child->ParentColorChanged();
    }
}

void TWinControl::ShowHintChanged() {
    TControl::ShowHintChanged();
    for (TControl* Child : FControls) {
        Child->ParentShowHintChanged();
    }
}

void TWinControl::Invalidate() {
    TControl::Invalidate();
    // The graphic children are invalidated separately because their own override also notes the
    // paint request in their canvas.
    if (IsGuiThread()) { // otherwise the handed-over call comes back here
        for (TControl* Child : FControls) {
            if (dynamic_cast<TGraphicControl*>(Child) != nullptr) {
                Child->Invalidate();
            }
        }
    }
}

// Key is passed by reference so that a handler can change it; setting it to 0 swallows the key,
// which HandleKey checks afterwards.
void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
    if (OnKeyDown) {
        OnKeyDown(this, Key, Shift);
    }
}

void TWinControl::KeyPress(char& Key) {
    if (OnKeyPress) {
        OnKeyPress(this, Key);
    }
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
    if (OnKeyUp) {
        OnKeyUp(this, Key, Shift);
    }
}

void TWinControl::DefaultHandler(TMessage& Message) {
    // Fills the client area on the canvas given in WParam and restores the brush, as the canvas
    // belongs to the sender. Result 1 reports the background as erased. Without a canvas the
    // message falls through to the base class.
    if (Message.Msg == WM_ERASEBKGND && Message.WParam != 0) {
        TCanvas* Canvas = reinterpret_cast<TCanvas*>(Message.WParam);
        const TColor Saved = Canvas->Brush()->Color();
        const TBrushStyle SavedStyle = Canvas->Brush()->Style();
        Canvas->Brush()->SetColor(Color());
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->FillRect(ClientRect());
        Canvas->Brush()->SetColor(Saved);
        Canvas->Brush()->SetStyle(SavedStyle);
        Message.Result = 1;
        return;
    }
    if (Message.Msg == WM_SETFOCUS) {
        DoFocusIn();
        return;
    }
    if (Message.Msg == WM_KILLFOCUS) {
        DoFocusOut();
        return;
    }
    TControl::DefaultHandler(Message);
}

void TWinControl::DoEnter() {
    if (OnEnter) {
        OnEnter(this);
    }
}

void TWinControl::DoExit() {
    if (OnExit) {
        OnExit(this);
    }
}

bool TWinControl::WidgetEvent(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return HandleKey(Event);
    case QEvent::FocusIn:
        Perform(WM_SETFOCUS, 0, 0);
        // The form is told after WM_SETFOCUS has been handled, so the control's own focus code has
        // run by then. A form that gets the focus itself is not reported to itself.
        if (TCustomForm* Form = ParentForm(); Form != nullptr && Form != this) {
            Form->FocusReached(this);
        }
        return false;
    case QEvent::FocusOut:
        Perform(WM_KILLFOCUS, 0, 0);
        return false;
    default:
        return TControl::WidgetEvent(Event);
    }
}

// Takes a key through the form's preview, the control's handlers and at last the form's dialog
// keys. True means that the key is used up and the widget must not see it.
bool TWinControl::HandleKey(QEvent* Event) {
    // The replacement event from DeliverChangedKey arrives here again; returning false lets the
    // widget type it without the handlers running a second time.
    if (FDeliveringKey) {
        return false;
    }
    auto* KeyEvent = static_cast<QKeyEvent*>(Event);
    uint16_t Key = VirtualKeyOf(*KeyEvent);
    const TShiftState Shift = ShiftStateOf(Event);
    TCustomForm* Form = ParentForm();
    TWinControl* Preview = (Form != nullptr && Form != this && Form->KeyPreview()) ? Form : nullptr;
    if (Event->type() == QEvent::KeyRelease) {
        const uint16_t Released = Key;
        if (Preview != nullptr && Preview->OnKeyUp) {
            Preview->OnKeyUp(Preview, Key, Shift);
        }
        if (Key != 0) {
            KeyUp(Key, Shift);
        }
        return Released != 0 && Key == 0;
    }
    const uint16_t Pressed = Key;
    if (Preview != nullptr && Preview->OnKeyDown) {
        Preview->OnKeyDown(Preview, Key, Shift);
    }
    if (Key != 0) {
        KeyDown(Key, Shift);
    }
    // Comparing with the original code tells a swallowed key from one that had no virtual key code
    // to begin with; the latter may still type a character.
    if (Pressed != 0 && Key == 0) {
        return true;
    }
    const char Typed = TypedCharOf(*KeyEvent);
    if (Typed != 0) {
        char Char = Typed;
        if (Preview != nullptr && Preview->OnKeyPress) {
            Preview->OnKeyPress(Preview, Char);
        }
        if (Char != 0) {
            KeyPress(Char);
        }
        if (Char == 0) {
            return true;
        }
        // If OnKeyPress turned 'a' into 'A', a new event with 'A' is sent and the original is
        // reported as used up, or both characters would be typed.
        if (Char != Typed) {
            DeliverChangedKey(Event, Char);
            return true;
        }
    }
    // Keys that the control does not claim for itself go to the form, with the code as the
    // OnKeyDown handlers left it.
    if (Form != nullptr && !WantsKey(Key)) {
        return Form->DialogKey(Key, Shift, this);
    }
    return false;
}

void TWinControl::DeliverChangedKey(QEvent* Original, char Char) {
    auto* KeyEvent = static_cast<QKeyEvent*>(Original);
    const QString Text = AnsiToQString(AnsiString(1, Char));
    QKeyEvent Changed(QEvent::KeyPress, KeyOfChar(Char, KeyEvent->key()), KeyEvent->modifiers(), Text);
    FDeliveringKey = true;
    // Sent to the widget that has the focus, which can be an inner widget of the control; the
    // control's own widget is the fallback.
    QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : Widget(),
                                &Changed);
    FDeliveringKey = false;
}

// ---------------------------------------------------------------------------------------------------------
// TGraphicControl and TCustomControl

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner, new ControlWidget), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

TCanvas* TGraphicControl::Canvas() const {
    return FCanvas.get();
}

// The request is noted in the canvas before the widget is asked to update, and this also happens
// when the call comes from another thread.
void TGraphicControl::Invalidate() {
    FCanvas->RequestPaint();
    TControl::Invalidate();
}

// PaintPass surrounds the drawing and PaintGuarded sits inside it, so a failure in Paint is met by
// the guard before it can reach the canvas code.
void TGraphicControl::PaintControl() {
    FCanvas->PaintPass([this] { PaintGuarded([this] { Paint(); }); });
}

TCustomControl::TCustomControl(TComponent* AOwner) : TCustomControl(AOwner, new ControlWidget) {}

TCustomControl::TCustomControl(TComponent* AOwner, QWidget* Widget)
    : TWinControl(AOwner, Widget), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() = default;

TCanvas* TCustomControl::Canvas() const {
    return FCanvas.get();
}

void TCustomControl::Invalidate() {
    FCanvas->RequestPaint();
    TWinControl::Invalidate();
}

void TCustomControl::PaintControl() {
    FCanvas->PaintPass([this] {
        PaintGuarded([this] {
            // The background is erased by message before Paint draws over it, so a hook or handler
            // for WM_ERASEBKGND can replace the plain fill.
            Perform(WM_ERASEBKGND, reinterpret_cast<intptr_t>(Canvas()));
            Paint();
        });
    });
}
