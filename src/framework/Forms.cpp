/*
 * Builds windowed forms, the screen object and a scrolling container on Qt widgets. A form stores
 * the bounds of its outer frame, while the Qt widget receives only the client rectangle derived
 * from them by a fixed frame size per border style. Closing runs from the Qt close event through
 * the system command to the close handlers, and a modal form postpones those handlers to its own
 * message loop. Handlers may free the form they run on, so forms carry a serial and a dispatch
 * count, and deferred deletion checks both. Showing and reframing first ask whether the technician
 * is in another program, and then leave the keyboard there.
 */
#include "framework/Forms.h"

#include "framework/ControlWidgets.h"
#include "framework/CursorTable.h"
#include "framework/Dispatch.h"
#include "framework/Foreground.h"
#include "framework/GuiThread.h"
#include "framework/QtApplication.h"
#include "framework/QtText.h"
#include "framework/StdCtrls.h"
#include "framework/WaitingModality.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <optional>
#include <unordered_map>

TScreen* Screen = nullptr;

KV_PUBLISHED(TCustomForm) {
    KV_PROPERTY(Caption);
    KV_PROPERTY(ClientWidth);
    KV_PROPERTY(ClientHeight);
    KV_PROPERTY(BorderStyle).Default(bsSizeable);
    KV_PROPERTY(BorderIcons);
    KV_PROPERTY(Position).Default(poDesigned);
    KV_PROPERTY(WindowState).Default(wsNormal);
    KV_PROPERTY(Scaled).Default(true);
    KV_PROPERTY(KeyPreview).Default(false);
    KV_PROPERTY(ActiveControl);
    KV_EVENT(OnCreate);
    KV_EVENT(OnShow);
    KV_EVENT(OnHide);
    KV_EVENT(OnActivate);
    KV_EVENT(OnDeactivate);
    KV_EVENT(OnCloseQuery);
    KV_EVENT(OnClose);
    KV_EVENT(OnDestroy);
}

KV_PUBLISHED(TForm) {}
KV_PUBLISHED(TScrollBox) {}
KV_PUBLISHED(TScreen) {}

namespace {

uint64_t NextFormSerial() {
    // The first serial handed out is 1, so 0 stays free for a dispatch scope that was given no
    // form.
    static std::atomic<uint64_t> Serial = 0;
    return ++Serial;
}

// Every form alive, with its serial: whether a form is still there must not depend on the screen object.
std::unordered_map<const TCustomForm*, uint64_t>& LiveForms() {
    static std::unordered_map<const TCustomForm*, uint64_t> Forms;
    return Forms;
}

bool IsAlive(const TCustomForm* Form, uint64_t Serial) {
    // The pointer serves only as a key and is not dereferenced, so it may point to freed memory.
    // The serial tells a form from a later one allocated at the same address.
    const auto Found = LiveForms().find(Form);
    return Found != LiveForms().end() && Found->second == Serial;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TFormDispatchScope

TFormDispatchScope::TFormDispatchScope(TCustomForm* Form)
    : FForm(Form), FSerial(Form != nullptr ? Form->FSerial : 0) {
    if (FForm != nullptr) {
        ++FForm->FDispatchDepth;
    }
}

TFormDispatchScope::~TFormDispatchScope() {
    // The handler may have freed the form outright; only a form still alive is touched.
    if (FForm == nullptr || !IsAlive(FForm, FSerial)) {
        return;
    }
    // Only the outermost scope frees the form: with two nested handlers the count goes 2, 1, 0 and
    // the delete happens at 0. This catches the case where the call queued by Release ran while a
    // handler was still active and therefore did nothing.
    if (--FForm->FDispatchDepth == 0 && FForm->FReleasePending) {
        delete FForm;
    }
}

// ---------------------------------------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner), FSerial(NextFormSerial()) {
    Widget()->setAttribute(Qt::WA_DeleteOnClose, false);
    // The qualified call sets just the flag and bypasses the form's own override, which would also
    // deal with the widget and OnHide.
    TControl::SetVisible(false); // forms start hidden
    SetParentFont(false);
    FontChanged();
    SetColor(clBtnFace);
    ApplyWindowFlags();
    SetBounds(0, 0, 320, 240);
    // From here on a dispatch scope or a queued Release can recognise the form. The constructors
    // of derived classes have not run yet.
    LiveForms()[this] = FSerial;
    if (Screen != nullptr) {
        Screen->AddForm(this);
    }
}

void* TCustomForm::operator new(std::size_t Size) {
    return ::operator new(Size);
}

void TCustomForm::operator delete(void* Block) {
    ::operator delete(Block);
}

void TCustomForm::operator delete(TCustomForm* Form, std::destroying_delete_t) {
    // The block allocated starts at the most-derived object, which a form's other bases may put elsewhere
    // than this part; it is taken while the object is whole.
    void* const Allocated = dynamic_cast<void*>(Form);
    Form->Destroying();
    Form->Widget()->hide();
    // A destroying delete replaces the implicit destructor call, so it must be made here. It is
    // virtual and runs the derived destructors first.
    Form->~TCustomForm();
    ::operator delete(Allocated);
}

TCustomForm::~TCustomForm() {
    Destroying(); // a form that was not allocated with new
    Widget()->hide();
    if (OnDestroy) {
        Guarded(this, [this] { OnDestroy(this); });
    }
    // Once the entry is gone, a dispatch scope that ends later or a Release still in the queue
    // finds no form and leaves the memory alone.
    LiveForms().erase(this);
    if (Screen != nullptr) {
        Screen->RemoveForm(this);
    }
    if (Application != nullptr) {
        Application->FormDestroyed(this);
    }
}

void TCustomForm::BeginLoading() {
    SetLoading(true);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // While the form itself is loading, each component inserted into it is marked as loading too.
    // EndLoading later picks its components by that mark.
    if (Operation == opInsert && ComponentState().Contains(csLoading)) {
        AComponent->SetLoading(true);
    }
    // Both remembered controls are dropped when they go away, so neither pointer dangles. Controls
    // of another owner are reported here because FreeNotification was asked for when they were
    // stored.
    if (Operation == opRemove && AComponent == FActiveControl) {
        FActiveControl = nullptr;
    }
    if (Operation == opRemove && AComponent == FEnteredControl) {
        FEnteredControl = nullptr;
    }
}

void TCustomForm::EndLoading() {
    std::vector<TComponent*> Read{this};
    for (int i = 0; i < ComponentCount(); ++i) {
        if (Components(i)->ComponentState().Contains(csLoading)) {
            Read.push_back(Components(i));
        }
    }
    // The marks are cleared in a pass of their own before the first Loaded runs, so a Loaded that
    // looks at another component of the list no longer finds it loading. Components created by a
    // Loaded are not in the list and get no call from here.
    for (TComponent* Component : Read) {
        Component->SetLoading(false);
    }
    for (TComponent* Component : Read) {
        Component->Loaded();
    }
    if (OnCreate) {
        Guarded(this, [this] { OnCreate(this); });
    }
}

namespace {

// The room a window's frame takes around its client area, by border style.
void FrameSizeOf(TFormBorderStyle Style, int& Horizontal, int& Vertical) {
    switch (Style) {
    case bsNone:
        Horizontal = 0;
        Vertical = 0;
        break;
    case bsSizeable:
        Horizontal = 8;
        Vertical = 27;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        Horizontal = 6;
        Vertical = 21;
        break;
    default:
        Horizontal = 6;
        Vertical = 25;
        break;
    }
}

// A client area of that size inside a frame whose outer top left is Left, Top.
QRect ClientInFrame(TFormBorderStyle Style, int Left, int Top, int ClientWidth, int ClientHeight) {
    // H covers both side borders, and the bottom border is taken to be as thick as one side; the
    // rest of V lies above the client area. A bsSizeable form at 100, 100 of 320 by 240 has H = 8
    // and V = 27, so its client area starts at 104, 123 and measures 312 by 213.
    int H = 0, V = 0;
    FrameSizeOf(Style, H, V);
    return QRect(Left + H / 2, Top + V - H / 2, ClientWidth, ClientHeight);
}

int ScreenWidth() {
    // Without a screen object, layout falls back to 800 by 600.
    return Screen != nullptr ? Screen->Width() : 800;
}

int ScreenHeight() {
    return Screen != nullptr ? Screen->Height() : 600;
}

} // namespace

TRect ScreenCentredClient(int ClientWidth, int ClientHeight) {
    int H = 0, V = 0;
    FrameSizeOf(bsDialog, H, V);
    // The outer frame is centred first and the client area then placed inside it. On a 1920 by
    // 1080 screen a 400 by 200 client gets its frame at 757, 427 and itself starts at 760, 449.
    const QRect Client = ClientInFrame(bsDialog, (ScreenWidth() - ClientWidth - H) / 2,
                                       (ScreenHeight() - ClientHeight - V) / 2, ClientWidth, ClientHeight);
    // Right and bottom are added up from the size, because QRect::right() and bottom() lie one
    // pixel short of left plus width and top plus height.
    return Rect(Client.left(), Client.top(), Client.left() + ClientWidth, Client.top() + ClientHeight);
}

void TCustomForm::FrameSize(int& Horizontal, int& Vertical) const {
    FrameSizeOf(FBorderStyle, Horizontal, Vertical);
}

int TCustomForm::ClientWidth() const {
    int H = 0, V = 0;
    FrameSize(H, V);
    // A form narrower than its own frame has a client width of 0, not a negative one.
    return std::max(Width() - H, 0);
}

int TCustomForm::ClientHeight() const {
    int H = 0, V = 0;
    FrameSize(H, V);
    return std::max(Height() - V, 0);
}

void TCustomForm::BoundsChanged() {
    const QRect Client = ClientInFrame(FBorderStyle, Left(), Top(), ClientWidth(), ClientHeight());
    if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) {
        // The limits are lifted before the geometry is set, because an earlier fixed size from
        // another border style would otherwise still hold the widget.
        Widget()->setMinimumSize(0, 0);
        Widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // The fixed size moves along with the bounds first; setGeometry would otherwise be clamped
        // to the previous one.
        Widget()->setFixedSize(Client.size());
    }
    Widget()->setGeometry(Client);
    Realign();
}

void TCustomForm::TextChanged() {
    Widget()->setWindowTitle(AnsiToQString(FText));
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    // Both sizes are read before the style changes, since they are computed from the frame of the
    // current style. Going from bsSizeable to bsDialog, a form of 320 by 240 keeps its client area
    // of 312 by 213 and becomes 318 by 238.
    const int OldClientWidth = ClientWidth();
    const int OldClientHeight = ClientHeight();
    FBorderStyle = Value;
    ApplyWindowFlags();
    // The client area keeps its size; the frame around it changes.
    SetClientWidth(OldClientWidth);
    SetClientHeight(OldClientHeight);
    // Needed even where the outer size stays the same: bsToolWindow and bsSizeToolWin have equal
    // frames, but one fixes the widget's size and the other frees it.
    BoundsChanged();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    FBorderIcons = Value;
    ApplyWindowFlags();
}

void TCustomForm::SetParent(TWinControl* AParent) {
    if (AParent == Parent()) {
        return;
    }
    TWinControl::SetParent(AParent);
    if (AParent != nullptr) {
        FPlaced = true; // its place is the one it has in the parent
    } else {
        // The form is a window of its own again. This must follow the change of parent, because
        // the flags are not applied while there is one.
        ApplyWindowFlags();
    }
}

void TCustomForm::ApplyWindowFlags() {
    if (Parent() != nullptr) {
        return;
    }
    // CustomizeWindowHint switches off Qt's default decorations, so the title and each button have
    // to be asked for below.
    Qt::WindowFlags Flags = Qt::Window | Qt::CustomizeWindowHint;
    if (FBorderStyle == bsNone) {
        Flags |= Qt::FramelessWindowHint;
    } else {
        Flags |= Qt::WindowTitleHint;
        if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) {
            Flags |= Qt::Tool;
        }
        // Without biSystemMenu the title bar has no buttons at all, whatever else the set
        // contains. A bsDialog form gets just the close button, even with the default icons that
        // include minimise and maximise.
        if (FBorderIcons.Contains(biSystemMenu)) {
            Flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            const bool Dialog = FBorderStyle == bsDialog;
            if (FBorderIcons.Contains(biMinimize) && !Dialog) {
                Flags |= Qt::WindowMinimizeButtonHint;
            }
            if (FBorderIcons.Contains(biMaximize) && !Dialog) {
                Flags |= Qt::WindowMaximizeButtonHint;
            }
        }
    }
    // Qt hides a visible widget when setWindowFlags is called on it, so that way is taken only
    // while there is no shown native window.
    QWindow* Shown = Widget()->isVisible() ? Widget()->windowHandle() : nullptr;
    if (Shown == nullptr) {
        Widget()->setWindowFlags(Flags);
        return;
    }
    // A shown window takes its new frame where it stands. Made anew, it would be mapped again and the window
    // manager would hand it the keyboard, from another program or from the window in front of it.
    Widget()->overrideWindowFlags(Flags);
    // overrideWindowFlags records the flags in the widget without telling the window system, so
    // the native window is told separately.
    Shown->setFlags(Flags);
    // Some window managers also raise a window whose frame changes; behind the program the technician went
    // to, it goes back behind.
    if (ForegroundElsewhere()) {
        Shown->lower();
    }
}

void TCustomForm::SetWindowState(TWindowState Value) {
    FWindowState = Value;
    switch (Value) {
    case wsNormal:
        Widget()->setWindowState(Qt::WindowNoState);
        break;
    case wsMinimized:
        Widget()->setWindowState(Qt::WindowMinimized);
        break;
    case wsMaximized:
        Widget()->setWindowState(Qt::WindowMaximized);
        break;
    }
}

TWinControl* TCustomForm::ActiveControl() const {
    // While the Qt focus lies in this window, the control found for it takes precedence over the
    // remembered one. If that is the form itself, or the focus is in another window, the
    // remembered control is returned.
    const QWidget* Focus = QApplication::focusWidget();
    if (Focus != nullptr && Focus->window() == Widget()) {
        if (auto* Control = dynamic_cast<TWinControl*>(FindControlOfWidget(Focus)); Control != this) {
            return Control;
        }
    }
    return FActiveControl;
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
    FActiveControl = Control;
    if (Control != nullptr) {
        Control->FreeNotification(this); // it may belong to another owner
    }
    // On a hidden form the control is only remembered; SetVisible gives it the focus when the form
    // appears.
    if (Control != nullptr && Visible() && Control->CanFocus()) {
        Control->SetFocus();
    }
}

namespace {

// Every button in Container and its children hears where the window's focus went.
void TellButtonsOfFocus(const TWinControl* Container, const TWinControl* Focused) {
    for (int i = 0; i < Container->ControlCount(); ++i) {
        TControl* Child = Container->Controls(i);
        // A child being freed is passed over together with everything inside it, as its derived
        // parts may already be gone.
        if (Child->ComponentState().Contains(csDestroying))
            continue;
        if (auto* Button = dynamic_cast<TButton*>(Child))
            Button->FocusChanged(Focused);
        else if (auto* Inner = dynamic_cast<TWinControl*>(Child))
            TellButtonsOfFocus(Inner, Focused);
    }
}

} // namespace

void TCustomForm::FocusReached(TWinControl* Control) {
    FActiveControl = Control;
    TellButtonsOfFocus(this, Control);
    if (Control == FEnteredControl) {
        return; // the focus came back from another window
    }
    TWinControl* Left = FEnteredControl;
    // Stored before OnExit runs. If OnExit moves the focus on to a third control, the nested call
    // stores that one here, and the test further down then skips the OnEnter of Control.
    FEnteredControl = Control;
    Control->FreeNotification(this);
    // A control being freed gives the focus away from inside its destructor: its derived parts are gone.
    if (Left != nullptr && !Left->ComponentState().Contains(csDestroying)) {
        Left->DoExit();
    }
    if (FEnteredControl == Control) { // OnExit may have moved the focus on
        Control->DoEnter();
    }
}

bool TCustomForm::Active() const {
    return Widget()->isActiveWindow();
}

void TCustomForm::PlaceOnScreen() {
    const TCustomForm* Main = Application != nullptr ? Application->MainForm() : nullptr;
    TRect Area = Rect(0, 0, ScreenWidth(), ScreenHeight());
    switch (FPosition) {
    case poMainFormCenter:
    case poOwnerFormCenter:
        // Both values centre over the main form. When there is none, it is hidden or it is this
        // form, the area remains the whole screen.
        if (Main != nullptr && Main != this && Main->Visible()) {
            Area = Main->BoundsRect();
        }
        [[fallthrough]];
    case poScreenCenter:
    case poDesktopCenter:
        // Over a main form at 100, 100 of 800 by 600, a form of 400 by 300 goes to 300, 250.
        // Positions not listed here leave the bounds as they are.
        SetBounds(Area.Left + (Area.Width() - Width()) / 2, Area.Top + (Area.Height() - Height()) / 2,
                  Width(), Height());
        break;
    default:
        break;
    }
}

void TCustomForm::SetVisible(bool Value) {
    // The flag and the widget are compared separately; if they disagree, the call goes through and
    // brings them into line.
    if (Value == Visible() && Value == Widget()->isVisible()) {
        return;
    }
    TControl::SetVisible(Value);
    if (Value) {
        // Placement happens at the first show only, so a form that was moved and hidden comes back
        // where it was. SetPosition clears the mark.
        if (!FPlaced) {
            FPlaced = true;
            PlaceOnScreen();
        }
        // OnShow runs before the widget appears, so what the handler changes is in place when the
        // window comes up.
        if (OnShow) {
            OnShow(this);
        }
        // A window that appears while the technician works in another program waits there to be chosen.
        const bool Quietly = ForegroundElsewhere();
        // Written at every show, in both directions, so that one quiet show does not keep later
        // ones from taking the keyboard.
        Widget()->setAttribute(Qt::WA_ShowWithoutActivating, Quietly);
        if (QWindow* Native = Widget()->windowHandle()) {
            // The window system reads the wish from the native window, which takes it only as it is made.
            Native->setProperty("_q_showWithoutActivating", Quietly);
        }
        Widget()->show();
        if (!Quietly) {
            Widget()->raise();
            Widget()->activateWindow();
        }
        // Makes up for SetActiveControl calls that came while the form was hidden and could not
        // move the focus.
        if (FActiveControl != nullptr && FActiveControl->CanFocus()) {
            FActiveControl->SetFocus();
        }
    } else {
        Widget()->hide();
        if (OnHide) {
            OnHide(this);
        }
    }
}

void TCustomForm::Show() {
    // For a form already visible this returns at once, and the raise below is what brings it to
    // the front.
    SetVisible(true);
    if (!ForegroundElsewhere()) {
        Widget()->raise();
    }
}

bool TCustomForm::CloseQuery() {
    bool CanClose = true;
    if (OnCloseQuery) {
        OnCloseQuery(this, CanClose);
    }
    return CanClose;
}

void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose) {
        OnClose(this, Action);
    }
}

void TCustomForm::Close() {
    if (FModal) {
        // Only the result is set here. OnCloseQuery and OnClose run later from the modal loop,
        // through CloseModal, and can still keep the form open.
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) {
        return;
    }
    TCloseAction Action = caHide;
    DoClose(Action);
    if (Action == caNone) {
        return;
    }
    // For the main form, every action except caNone ends the application, so hiding, minimising
    // and freeing are not told apart.
    if (Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
    } else if (Action == caHide) {
        Hide();
    } else if (Action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        Release();
    }
}

void TCustomForm::Release() {
    FReleasePending = true;
    // The queued call holds the pointer and the serial because the form may be gone by the time it
    // runs. If a handler is still active then, it does nothing, and the outermost
    // TFormDispatchScope frees the form when it ends.
    RunQueued([Form = this, Serial = FSerial] {
        if (IsAlive(Form, Serial) && Form->FDispatchDepth == 0) {
            delete Form;
        }
    });
}

void TCustomForm::SetModalResult(TModalResult Value) {
    FModalResult = Value;
    if (FModal && Value != mrNone) {
        WakeQtEventLoop(); // the modal loop looks at the result once its wait returns
    }
}

void TCustomForm::CloseModal() {
    try {
        // caNone stands for staying open, so a refusal by CloseQuery and an OnClose that answers
        // caNone take the same path: the result returns to mrNone and the modal loop goes on.
        TCloseAction Action = caNone;
        if (CloseQuery()) {
            Action = caHide;
            DoClose(Action);
        }
        if (Action == caNone) {
            FModalResult = mrNone;
        } else if (Action == caFree) {
            // The form is not freed at this point: the dispatch scope held by ShowModal keeps it
            // until that method has returned its result.
            Release();
        }
    } catch (...) {
        // A handler that throws counts as a refusal. The result is cleared first, so the form is
        // still open after the exception has been handled.
        FModalResult = mrNone;
        HandleCurrentException(this);
    }
}

TModalResult TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || FModal) {
        throw EInvalidOperation("Cannot make a visible window modal");
    }
    if (Application == nullptr) {
        throw EInvalidOperation("Cannot show a modal window without the application object");
    }
    // The form stays alive until ShowModal returns, even when a handler releases it meanwhile.
    TFormDispatchScope KeepAlive(this);
    FModal = true;
    FModalResult = mrNone;
    // Declared after KeepAlive and therefore destroyed before it, while the form and its widget
    // still exist.
    std::optional<TWaitingModality> Waiting;
    if (ForegroundElsewhere()) {
        Waiting.emplace(Widget());
    } else {
        // The modality has to be set before the form is shown, since Qt does not apply a change to
        // a window already visible.
        Widget()->setWindowModality(Qt::ApplicationModal);
    }
    TModalResult Result = mrCancel;
    try {
        Show();
        for (;;) {
            Application->HandleMessage();
            // When the application ends, the loop stops with mrCancel without asking OnCloseQuery
            // or OnClose.
            if (Application->Terminated()) {
                FModalResult = mrCancel;
                break;
            }
            if (FModalResult != mrNone) {
                CloseModal();
                // Checked a second time because CloseModal sets the result back to mrNone when the
                // form is to stay open.
                if (FModalResult != mrNone) {
                    break;
                }
            }
        }
        // Copied before the form is hidden, so an OnHide handler that changes the modal result
        // does not alter what the caller gets.
        Result = FModalResult;
    } catch (...) {
        // An exception from OnShow or from message handling must not leave the form marked modal
        // or visible, or the next ShowModal would refuse to run.
        FModal = false;
        Hide();
        Widget()->setWindowModality(Qt::NonModal);
        throw;
    }
    FModal = false;
    Hide();
    Widget()->setWindowModality(Qt::NonModal);
    return Result;
}

void TCustomForm::WMSysCommand(TWMSysCommand& Message) {
    // The low four bits of a system command are used by the window system itself and must be
    // masked off before comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
    switch (Message.CmdType & 0xFFF0) {
    case SC_CLOSE:
        Close();
        break;
    case SC_MINIMIZE:
        SetWindowState(wsMinimized);
        break;
    case SC_MAXIMIZE:
        SetWindowState(wsMaximized);
        break;
    case SC_RESTORE:
        SetWindowState(wsNormal);
        break;
    default:
        break;
    }
}

TButton* TCustomForm::FindButton(bool Default) const {
    std::vector<const TWinControl*> Pending{this};
    while (!Pending.empty()) {
        // The buttons directly in a container are tried before those in its inner containers. Of
        // several inner containers, the one added last is searched first, which matters if more
        // than one button qualifies.
        const TWinControl* Container = Pending.back();
        Pending.pop_back();
        for (int i = 0; i < Container->ControlCount(); ++i) {
            TControl* Child = Container->Controls(i);
            // Showing, not Visible: a page the page control does not show keeps its Visible flag.
            if (!Child->Showing() || !Child->Enabled()) {
                continue;
            }
            if (auto* Button = dynamic_cast<TButton*>(Child)) {
                if (Default ? Button->Default() : Button->Cancel()) {
                    return Button;
                }
            } else if (auto* Inner = dynamic_cast<TWinControl*>(Child)) {
                Pending.push_back(Inner);
            }
        }
    }
    return nullptr;
}

bool TCustomForm::DialogKey(uint16_t Key, TShiftState Shift, TWinControl* Source) {
    if (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl)) {
        return false;
    }
    TButton* Button = nullptr;
    if (Key == VK_RETURN) {
        // A focused button takes Enter for itself; the Default button is looked for only when the
        // key comes from some other control. Escape ignores the focus and goes to the Cancel
        // button.
        Button = dynamic_cast<TButton*>(Source);
        if (Button == nullptr) {
            Button = FindButton(true);
        }
    } else if (Key == VK_ESCAPE) {
        Button = FindButton(false);
    }
    if (Button == nullptr) {
        return false;
    }
    // The click handler may close or even free the form, so no member is used after this call.
    Button->Click();
    return true;
}

bool TCustomForm::WidgetEvent(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::Close: {
        // Ignoring the event keeps Qt from hiding the window by itself. Whether it closes is
        // decided by WMSysCommand, where a derived form can take the command over.
        Event->ignore();
        TWMSysCommand Message;
        Message.CmdType = SC_CLOSE;
        WMSysCommand(Message);
        return true;
    }
    case QEvent::WindowActivate:
        if (OnActivate) {
            OnActivate(this);
        }
        return false;
    case QEvent::WindowDeactivate:
        if (OnDeactivate) {
            OnDeactivate(this);
        }
        return false;
    default:
        return TWinControl::WidgetEvent(Event);
    }
}

TForm::TForm(TComponent* AOwner) : TCustomForm(AOwner) {}

// ---------------------------------------------------------------------------------------------------------
// TScrollBox

namespace {

QScrollArea* NewScrollArea() {
    auto* Area = new QScrollArea;
    // The content fills the view and grows past it only as far as its controls reach, so that a scroll bar
    // shows only where they do not fit beside the other one.
    Area->setWidgetResizable(true);
    Area->setFrameShape(QFrame::StyledPanel);
    // The scroll area takes ownership of this widget, so the scroll box keeps a plain pointer to
    // it and does not delete it.
    Area->setWidget(new ControlWidget);
    return Area;
}

} // namespace

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner, NewScrollArea()) {
    FContent = static_cast<QScrollArea*>(Widget())->widget();
    RegisterWidget(static_cast<QScrollArea*>(Widget())->viewport());
    SetBounds(0, 0, 185, 41);
}

QWidget* TScrollBox::ClientWidget() const {
    return FContent;
}

int TScrollBox::ClientWidth() const {
    // A fixed 4 pixels are taken off and scroll bars are not: the initial width of 185 gives 181
    // whether or not a bar shows.
    return std::max(Width() - 4, 0);
}

int TScrollBox::ClientHeight() const {
    return std::max(Height() - 4, 0);
}

void TScrollBox::ChildBoundsChanged() {
    int Right = 0;
    int Bottom = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* Child = Controls(i);
        if (Child->Visible()) {
            Right = std::max(Right, Child->Left() + Child->Width());
            Bottom = std::max(Bottom, Child->Top() + Child->Height());
        }
    }
    // The minimum size is the farthest right and bottom edge of the visible children. Children at
    // left 10 with width 300 and at left 200 with width 50 give max(310, 250) = 310. With no
    // visible child it is 0 by 0, and the content just fills the view.
    FContent->setMinimumSize(Right, Bottom);
}

void TScrollBox::ColorChanged() {
    TWinControl::ColorChanged();
    // The content is a widget of its own lying over the viewport, so it needs the palette too and
    // must paint its background itself.
    FContent->setPalette(Widget()->palette());
    FContent->setAutoFillBackground(true);
}

// ---------------------------------------------------------------------------------------------------------
// TScreen

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

int TScreen::Width() const {
    // Size and depth describe the primary screen only; on a system with several monitors, forms
    // are centred on that one.
    return QGuiApplication::primaryScreen()->geometry().width();
}

int TScreen::Depth() const {
    return QGuiApplication::primaryScreen()->depth();
}

int TScreen::Height() const {
    return QGuiApplication::primaryScreen()->geometry().height();
}

void TScreen::SetCursor(TCursor Value) {
    if (Value == FCursor) {
        return;
    }
    // Qt stacks override cursors. Taking the old one off before setting the next keeps at most one
    // entry from here, so a single return to crDefault restores the normal cursors.
    if (FCursor != crDefault) {
        QApplication::restoreOverrideCursor();
    }
    FCursor = Value;
    if (Value != crDefault) {
        QApplication::setOverrideCursor(QtCursor(Value));
    }
}

bool TScreen::HasForm(const TCustomForm* Form, uint64_t Serial) const {
    // The order matters: the serial is read through the pointer only after the list has shown that
    // a form lives at that address.
    return std::find(FForms.begin(), FForms.end(), Form) != FForms.end() && Form->Serial() == Serial;
}

TCustomForm* TScreen::ActiveForm() const {
    // Gives null when none of the forms is in the active window, for example while another program
    // has the keyboard.
    for (TCustomForm* Form : FForms) {
        if (Form->Active()) {
            return Form;
        }
    }
    return nullptr;
}

void TScreen::RemoveForm(TCustomForm* Form) {
    std::erase(FForms, Form);
}
