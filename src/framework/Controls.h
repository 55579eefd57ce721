// The control bases: every control wraps one Qt widget; windowed controls hold child controls, painted
// controls draw themselves on a canvas.
#pragma once

#include "framework/Canvas.h"
#include "framework/Color.h"
#include "framework/Component.h"
#include "framework/Font.h"
#include "framework/ListIndex.h"
#include "framework/Messages.h"
#include "framework/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QWidget;
template <typename T>
class QPointer;
class TWinControl;
class TCustomForm;
class TControlCanvas;
class TPopupMenu;
class TSizeConstraints;

KV_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient)
KV_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)
KV_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)
KV_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
using TShiftState = TSet<TShiftStateItem>;
// The parent's edges a control keeps its distance to when the parent is resized.
KV_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
using TAnchors = TSet<TAnchorKind>;
// dmAutomatic: pressing the left button on the control starts dragging it.
KV_ENUM(TDragMode, dmManual, dmAutomatic)
// Whether a drag carries the control to a target (dkDrag) or undocks it (dkDock).
KV_ENUM(TDragKind, dkDrag, dkDock)
KV_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove)

// Cursor identifiers of the classic cursor table.
using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;

// Virtual key codes of the keys the forms handle.
enum : uint16_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
    VK_F4 = 0x73,
};

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// A handler may change Key; 0 swallows the key.
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
// Drag and dock events; X and Y are in the receiving control's coordinates (the screen's when there is no
// target). A handler of OnDragOver clears Accept to refuse the source.
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
// The handler may hand out an object of its own that stands for what is dragged.
using TStartDragEvent = std::function<void(TObject* Sender, TObject*& DragObject)>;

class TControl : public TComponent {
    KV_CLASS(TControl, TComponent)
public:
    // A control on a plain widget.
    explicit TControl(TComponent* AOwner);
    // Frees the control's widget later, once no event of it is being dispatched.
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    void SetParentComponent(TComponent* Parent) override;

    int Left() const { return FLeft; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    int Top() const { return FTop; }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    int Width() const { return FWidth; }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    int Height() const { return FHeight; }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    virtual int ClientWidth() const { return FWidth; }
    void SetClientWidth(int Value);
    virtual int ClientHeight() const { return FHeight; }
    void SetClientHeight(int Value);
    TRect ClientRect() const { return Rect(0, 0, ClientWidth(), ClientHeight()); }
    // Scales the control by M/D as a change of screen density would: its size (a form's client size) and
    // its own font, and every control inside with its place; fonts that follow their parent's stay so.
    // Its own place stays.
    void ScaleBy(int M, int D);
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // On the screen: visible with every parent up to its form, and the form shown.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    // Caption and Text are the same text, as the classic controls keep one window text.
    AnsiString Caption() const { return GetText(); }
    void SetCaption(const AnsiString& Value) { SetText(Value); }
    AnsiString Text() const { return GetText(); }
    void SetText(const AnsiString& Value);
    const AnsiString& Hint() const { return FHint; }
    void SetHint(const AnsiString& Value);
    bool ShowHint() const { return FShowHint; }
    // A new value is the control's own: ParentShowHint goes off.
    void SetShowHint(bool Value);
    // The control shows its hint as its parent does, and follows the parent's changes.
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);

    TColor Color() const { return FColor; }
    virtual void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The help topic of the control; 0 leaves it to the parent.
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }

    // The edges of the parent the control keeps its distance to; [akLeft, akTop] by default. Anchored to
    // both left and right (or top and bottom) it stretches with the parent; anchored to neither it keeps its
    // place relative to the parent's middle.
    TAnchors Anchors() const { return FAnchors; }
    void SetAnchors(TAnchors Value);
    // Limits on the control's size; SetBounds keeps within them.
    TSizeConstraints* Constraints() const { return FConstraints.get(); }
    void SetConstraints(TSizeConstraints* Value);
    // The menu shown on the context-menu gesture over the control (the right button, the menu key); when
    // the control has none, its parent's.
    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* Value);

    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TDragKind DragKind() const { return FDragKind; }
    void SetDragKind(TDragKind Value) { FDragKind = Value; }
    // The cursor over a target that takes the control.
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    // Starts dragging the control with the mouse now (Immediate) or once the pointer has moved Threshold
    // pixels (-1: 5) while the button is held.
    void BeginDrag(bool Immediate, int Threshold = -1);
    bool Dragging() const;

    // Marks the control for painting at the next chance; from any thread.
    virtual void Invalidate();
    // Paints at once, also while a long handler keeps the event loop busy.
    void Repaint();
    void Refresh() { Repaint(); }
    // Paints what is waiting to be painted, at once.
    void Update();
    void BringToFront();
    void SendToBack();

    // Raises OnClick, as a mouse click on the control does.
    virtual void Click();

    // Hands the message to the control at once (through its message hooks and WndProc) and returns its
    // result.
    intptr_t Perform(uint32_t Msg, intptr_t WParam = 0, intptr_t LParam = 0);

    // A hook on the messages the control receives, for watchers outside the control's class. Before sees a
    // message first and takes it by answering true: the control then does not handle it (WM_DESTROY
    // excepted). After sees it once handled. The hook added last is asked first in either phase, and a phase
    // ends at the first hook that answers true. A hook's exception goes to the application's exception
    // handling and the message goes on. Hooks go with the control.
    struct TMessageHook {
        std::function<bool(TMessage& Message)> Before;
        std::function<bool(TMessage& Message)> After;
    };
    // Returns the hook's number for RemoveMessageHook.
    int AddMessageHook(TMessageHook Hook);
    void RemoveMessageHook(int Id);
    // Every message passes here first; an override sees each message before the handlers do.
    virtual void WndProc(TMessage& Message);
    // Calls the handler registered for the message's number, or DefaultHandler when there is none.
    void Dispatch(TMessage& Message);
    // What the control does with a message that no handler took; handlers call it for the inherited part.
    virtual void DefaultHandler(TMessage& Message);

    // Paints the control and its children onto Canvas with the control's top-left corner at (X, Y).
    void PaintTo(TCanvas* Canvas, int X, int Y);

    // The form the control sits on, nil when none.
    TCustomForm* ParentForm() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnResize;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TStartDragEvent OnStartDrag;
    TEndDragEvent OnEndDrag;
    TStartDragEvent OnStartDock;
    TEndDragEvent OnEndDock;

    // Framework-internal: the Qt widget and the dispatch of its events.
    QWidget* Widget() const { return FWidget; }
    bool DispatchWidgetEvent(QEvent* Event);
    // Runs a handler of this control inside the dispatch guard; its form is not freed before it returns.
    void DispatchEvent(const std::function<void()>& Handler);

protected:
    // Takes over Widget, which receives the control's events through the dispatch guard.
    TControl(TComponent* AOwner, QWidget* Widget);

    void Loaded() override;

    virtual AnsiString GetText() const { return FText; }
    // Stores the text; classes that show it in their widget put it there.
    virtual void TextChanged() { Invalidate(); }
    virtual void FontChanged();
    virtual void ColorChanged();
    virtual void ShowHintChanged();
    virtual void BoundsChanged();
    // Handles one event of the widget; true when it is consumed.
    virtual bool WidgetEvent(QEvent* Event);
    // Whether a press and release of the left button raises Click (buttons raise it themselves).
    virtual bool ClicksOnMouseUp() const { return true; }
    // Whether the control takes the style's greyed text while disabled (edits and lists), where others keep
    // their font colour.
    virtual bool GreyedWhenDisabled() const { return false; }
    // Whether the control's text turns clGrayText while disabled, as a label's and a group's caption do.
    virtual bool GreysTextAsLabelsDo() const { return false; }
    // Whether the control paints itself through Paint.
    virtual bool PaintsItself() const { return false; }
    virtual void PaintControl() {}
    // Registers Handler for messages of number Msg; a later registration (a derived class's) replaces an
    // earlier one.
    void SetMessageHandler(uint32_t Msg, TMessageHandler Handler);
    // Mouse input in the control's coordinates; each raises its event.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void DblClick();
    // The pointer came onto or left the control (CM_MOUSEENTER, CM_MOUSELEAVE).
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // Binds Canvas to the widget for one paint pass and runs Paint inside the paint guard.
    void PaintOnCanvas(TCanvas* Canvas, const std::function<void()>& Paint);
    // Runs a paint handler inside the paint guard (see GuardedPaint).
    void PaintGuarded(const std::function<void()>& Paint);
    // The font, colour and ShowHint inherited from the parent changed.
    void ParentFontChanged();
    void ParentColorChanged();
    void ParentShowHintChanged();
    // Applies visibility to the widget: shown when Visible and placed.
    virtual void UpdateWidgetVisibility();
    void RegisterWidget(QWidget* Extra);
    void Notification(TComponent* AComponent, TOperation Operation) override;

    AnsiString FText;

private:
    friend class TWinControl;
    // Remembers where the control stands in its parent, for keeping its anchors.
    void RecordAnchors();
    // The parent's client size changed: the control follows its anchors.
    void FollowAnchors();
    // Shows the popup menu (this control's, else the nearest parent's) at the screen point; false when there
    // is none.
    bool ShowPopupMenu(int ScreenX, int ScreenY);
    void ApplyPalette();
    void ApplyFont();
    void UnbindWidget(QWidget* W);

    QWidget* FWidget;
    std::vector<QPointer<QWidget>> FExtraWidgets; // inner widgets that Qt may replace meanwhile
    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    AnsiString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TColor FColor = clBtnFace;
    bool FParentColor = false;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FApplyingParentFont = false;
    TCursor FCursor = crDefault;
    int FHelpContext = 0;
    TAnchors FAnchors{akLeft, akTop};
    // Where the control stood when its anchors were last taken: its bounds and its parent's client size.
    TRect FAnchorBounds{};
    TSize FAnchorParentSize{};
    bool FFollowingAnchors = false;
    std::unique_ptr<TSizeConstraints> FConstraints;
    TPopupMenu* FPopupMenu = nullptr;
    TDragMode FDragMode = dmManual;
    TDragKind FDragKind = dkDrag;
    TCursor FDragCursor = crDrag;
    bool FMousePressed = false;
    bool FWheelUnused = false; // the wheel message being handled reached DefaultHandler
    std::vector<std::pair<uint32_t, TMessageHandler>> FMessageHandlers;
    AnsiString FPaintFailure; // the last paint failure reported
    std::vector<std::pair<int, TMessageHook>> FMessageHooks;
    int FLastHookId = 0;

    void PerformHooked(TMessage& Message);
};

class TWinControl : public TControl {
    KV_CLASS(TWinControl, TControl)
public:
    explicit TWinControl(TComponent* AOwner);
    // Frees the child controls that are still on it.
    ~TWinControl() override;

    // What a component stream writes inside this control: when it is the root, the components it owns that
    // are not controls; then its child controls that Root owns.
    std::vector<TComponent*> GetChildren(TComponent* Root) const override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return ListItem(FControls, Index); }
    bool ContainsControl(const TControl* Control) const;

    int TabOrder() const;
    void SetTabOrder(int Value);
    bool TabStop() const { return FTabStop; }
    virtual void SetTabStop(bool Value);
    bool CanFocus() const;
    virtual void SetFocus();
    bool Focused() const;

    // A sunken three-dimensional border where the control draws a frame, else a flat line. With ParentCtl3D
    // (the default) the control takes its parent's setting; setting Ctl3D clears ParentCtl3D.
    bool Ctl3D() const;
    void SetCtl3D(bool Value);
    bool ParentCtl3D() const { return FParentCtl3D; }
    void SetParentCtl3D(bool Value);

    // Places the aligned children again.
    void Realign();
    // Its windowless children are painted anew with it.
    void Invalidate() override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TKeyEvent OnKeyUp;

    // Framework-internal: the widget that child controls are placed on.
    virtual QWidget* ClientWidget() const;

protected:
    TWinControl(TComponent* AOwner, QWidget* Widget);

    bool WidgetEvent(QEvent* Event) override;
    void BoundsChanged() override;
    void FontChanged() override;
    void ColorChanged() override;
    void ShowHintChanged() override;
    // Key handling: the form's preview, OnKeyDown/OnKeyPress/OnKeyUp with the handler's changes, then the
    // form's dialog keys. Returns true when the key is consumed.
    virtual bool HandleKey(QEvent* Event);
    // Whether the control uses Enter, Escape or arrows itself rather than leaving them to the form.
    virtual bool WantsKey(uint16_t) const { return false; }
    // A child control moved or changed its size.
    virtual void ChildBoundsChanged() {}
    // The form's active control became this one, or stopped being it (OnEnter, OnExit).
    virtual void DoEnter();
    virtual void DoExit();
    // Keys of the focused control, after the form's preview; each raises its event. Setting Key to 0
    // swallows the key.
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    void DefaultHandler(TMessage& Message) override;
    // The keyboard focus came or went, also when another window took it for a while (WM_SETFOCUS,
    // WM_KILLFOCUS).
    virtual void DoFocusIn() {}
    virtual void DoFocusOut() {}

private:
    friend class TControl;
    friend class TCustomForm;
    void InsertControl(TControl* Control);
    void RemoveControl(TControl* Control);
    // Delivers a changed typed character to the widget in place of the original.
    void DeliverChangedKey(QEvent* Original, char Char);

    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    bool FTabStop = false;
    bool FCtl3D = true;
    bool FParentCtl3D = true;
    bool FDeliveringKey = false;
};

// A control without a window of its own in the classic framework: it paints itself on its Canvas.
class TGraphicControl : public TControl {
    KV_CLASS(TGraphicControl, TControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    // Drawing on it outside Paint shows at the next paint pass, as drawing on the window would.
    TCanvas* Canvas() const;
    void Invalidate() override;

protected:
    virtual void Paint() {}
    bool PaintsItself() const override { return true; }
    void PaintControl() override;

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

// A windowed control that paints itself on its Canvas.
class TCustomControl : public TWinControl {
    KV_CLASS(TCustomControl, TWinControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    // Drawing on it outside Paint shows at the next paint pass, as drawing on the window would.
    TCanvas* Canvas() const;
    void Invalidate() override;

protected:
    TCustomControl(TComponent* AOwner, QWidget* Widget);
    virtual void Paint() {}
    bool PaintsItself() const override { return true; }
    void PaintControl() override;

private:
    std::unique_ptr<TControlCanvas> FCanvas;
};

// Paints what lies under Control on its parent (the parent's background and window, then the graphic controls
// below it) onto Canvas, as seen from the control's top-left corner: the ground of transparent controls.
void CopyParentImage(TControl* Control, TCanvas* Canvas);

// Framework-internal: the shift state of a Qt event's modifiers and buttons.
TShiftState ShiftStateOf(const QEvent* Event);
// The control whose widget this is, nil when none.
TControl* FindControlOfWidget(const QWidget* Widget);
