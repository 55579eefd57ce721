// Forms, the screen and scroll boxes.
#pragma once

#include "framework/Application.h"
#include "framework/Controls.h"
#include "framework/ListIndex.h"

#include <cstdint>
#include <new>
#include <vector>

class TButton;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;

KV_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
KV_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
using TBorderIcons = TSet<TBorderIcon>;
KV_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
        poDesktopCenter, poMainFormCenter, poOwnerFormCenter)
KV_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)
KV_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// System commands of the window menu and title bar, as the classic window message carries them.
constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_MAXIMIZE = 0xF030;
constexpr unsigned SC_CLOSE = 0xF060;
constexpr unsigned SC_RESTORE = 0xF120;

struct TWMSysCommand {
    unsigned CmdType = 0;
    int XPos = 0;
    int YPos = 0;
    long Result = 0;
};

class TCustomForm : public TWinControl {
    KV_CLASS(TCustomForm, TWinControl)
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    // Forms are allocated by this class's own operator new, the partner of its destroying delete: a form is
    // freed by the class that allocated it. The plain delete frees a form whose constructor threw.
    static void* operator new(std::size_t Size);
    static void operator delete(void* Block);
    // Hides the form and marks it (and what it owns) destroying before the derived destructors run, so that
    // no handler or realignment runs on a half-destroyed form.
    static void operator delete(TCustomForm* Form, std::destroying_delete_t);

    int ClientWidth() const override;
    int ClientHeight() const override;
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    TPosition Position() const { return FPosition; }
    // The form takes the position again at its next show.
    void SetPosition(TPosition Value) {
        FPosition = Value;
        FPlaced = false;
    }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    bool Scaled() const { return FScaled; }
    void SetScaled(bool Value) { FScaled = Value; }
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* Control);
    bool Active() const;

    // A form with a parent is a part of that control's window, no longer a window of its own.
    void SetParent(TWinControl* AParent) override;
    void SetVisible(bool Value) override;
    void Show();
    void Hide() { SetVisible(false); }
    // Asks OnCloseQuery, then OnClose decides: hide, free (Release), minimise or stay. The main form's close
    // ends the application; a modal form's close ends its loop with mrCancel.
    void Close();
    // Frees the form once the handlers now running on it have returned.
    void Release();
    virtual bool CloseQuery();

    // Shows the form and runs a nested loop until ModalResult is set; returns it. A button's ModalResult
    // sets it, Escape presses the Cancel button, Enter the Default button, the close box gives mrCancel.
    virtual TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value);
    bool Modal() const { return FModal; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseQueryEvent OnCloseQuery;
    TCloseEvent OnClose;
    TNotifyEvent OnDestroy;

    // Framework-internal.
    bool DialogKey(uint16_t Key, TShiftState Shift, TWinControl* Source);
    // The keyboard focus reached Control: it becomes the active control, with OnExit of the one before and
    // its own OnEnter when that changes.
    void FocusReached(TWinControl* Control);
    int DispatchDepth() const { return FDispatchDepth; }
    uint64_t Serial() const { return FSerial; }

protected:
    // The system command of the window menu, title bar and Alt+F4. A form takes over a command by overriding
    // this and not passing the command on; the default closes the form on SC_CLOSE.
    virtual void WMSysCommand(TWMSysCommand& Message);

    // Forms built in code play their form resource between these two: the components created meanwhile count
    // as read from it. EndLoading runs the loaded phase (Loaded on the form, then on its components in
    // creation order; translators do their work there) and then OnCreate. The constructor code that follows
    // EndLoading runs after it.
    void BeginLoading();
    void EndLoading();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    bool WidgetEvent(QEvent* Event) override;
    void BoundsChanged() override;
    void TextChanged() override;
    void UpdateWidgetVisibility() override {}

private:
    friend class TFormDispatchScope;
    void ApplyWindowFlags();
    void PlaceOnScreen();
    void DoClose(TCloseAction& Action);
    void CloseModal();
    TButton* FindButton(bool Default) const;
    void FrameSize(int& Horizontal, int& Vertical) const;

    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    bool FScaled = true;
    bool FKeyPreview = false;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FEnteredControl = nullptr; // whose OnEnter ran last
    TModalResult FModalResult = mrNone;
    bool FModal = false;
    bool FPlaced = false;
    bool FReleasePending = false;
    int FDispatchDepth = 0;
    uint64_t FSerial;
};

class TForm : public TCustomForm {
    KV_CLASS(TForm, TCustomForm)
public:
    explicit TForm(TComponent* AOwner);
};

// Counts the handlers running on a form, so that Release waits for them.
class TFormDispatchScope {
public:
    explicit TFormDispatchScope(TCustomForm* Form);
    ~TFormDispatchScope();
    TFormDispatchScope(const TFormDispatchScope&) = delete;
    TFormDispatchScope& operator=(const TFormDispatchScope&) = delete;

private:
    TCustomForm* FForm;
    uint64_t FSerial;
};

class TScrollBox : public TWinControl {
    KV_CLASS(TScrollBox, TWinControl)
public:
    explicit TScrollBox(TComponent* AOwner);
    QWidget* ClientWidget() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;

protected:
    void ColorChanged() override;
    void ChildBoundsChanged() override;

private:
    QWidget* FContent;
};

class TScreen : public TComponent {
    KV_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner);

    int Width() const;
    int Height() const;
    // Bits per pixel of the screen.
    int Depth() const;
    // The cursor shown over every form while it is not crDefault.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // Custom cursors are not loaded from resources here; every identifier maps onto a shape.
    TCursor Cursors(int Index) const { return static_cast<TCursor>(Index); }

    int FormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* Forms(int Index) const { return ListItem(FForms, Index); }
    // Whether Form is still alive: the same form, not another one created later at the same address.
    bool HasForm(const TCustomForm* Form, uint64_t Serial) const;
    TCustomForm* ActiveForm() const;

    // Framework-internal.
    void AddForm(TCustomForm* Form) { FForms.push_back(Form); }
    void RemoveForm(TCustomForm* Form);

private:
    TCursor FCursor = crDefault;
    std::vector<TCustomForm*> FForms;
};

// The one screen object, there as long as the application object is.
extern TScreen* Screen;

// The client area of a window with a dialog's frame and that client size, centred on the screen as forms
// centred on the screen stand: for the framework's own boxes, which are no forms.
TRect ScreenCentredClient(int ClientWidth, int ClientHeight);

template <class T>
void TApplication::CreateForm(T*& Reference) {
    Reference = new T(this);
    AddCreatedForm(Reference);
}
