// The base of the picture controls that can change their picture from a timer: the timer with its thread, a
// lock that guards the picture state against it, the placement settings, painting through the control's
// canvas, repainting from either thread, and the reaction to a changed picture (new size, repaint).
#pragma once

#include "framework/Controls.h"
#include "framework/Graphic.h"
#include "imaging/ImTimer.h"

#include <functional>
#include <memory>
#include <mutex>

class TImImageControl : public TGraphicControl {
    KV_CLASS(TImImageControl, TGraphicControl)
public:
    // 105 x 105, taking its parent's colour.
    explicit TImImageControl(TComponent* AOwner);
    ~TImImageControl() override;

    // The control's picture state; re-entrant.
    void Lock() { FLock.lock(); }
    void Unlock() { FLock.unlock(); }

    // The control takes its picture's size.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // As the framework's auto-size: while AutoSize is on, the bounds asked take the size CanAutoSize gives,
    // unless the control fills its parent's client area.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // The size the control would take by itself for the size asked; true when it may be resized. No change
    // here.
    virtual bool CanAutoSize(int& /*NewWidth*/, int& /*NewHeight*/) const { return true; }
    // Steps on the timer thread, the frame shown at the GUI thread's next chance.
    bool AsyncDrawing() const { return FAsyncDrawing; }
    void SetAsyncDrawing(bool Value);
    // Centre the picture when it is not stretched.
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    // Stretch the picture over the control.
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    // Whether the timer's thread exists now (it does only while frames step).
    bool TimerRunning() const { return FTimer->ThreadRunning(); }

protected:
    // One step of the animation, from the timer.
    virtual void TimerExpired() = 0;
    // Whether the control steps now.
    virtual bool Stepping() const = 0;
    // Starts the timer with TimerExpired as its handler and answers whether it runs; StopTimer stops it.
    bool StartTimer();
    void StopTimer();
    TImTimer* StepTimer() const { return FTimer.get(); }

    // Fills the client area with Color, then lets the derived class draw its picture.
    void PaintImage();
    virtual void DoPaintImage() = 0;
    // A dashed frame around the control at design time.
    void PaintDesignRect();
    // Shows the current picture now on the GUI thread; from another thread, at the GUI thread's next chance.
    void DoPaintControl();
    // After the picture changed: the control's size follows it, and it is painted anew.
    void PictureChanged();
    // Sizes the control to its picture; nothing by default.
    virtual void AdjustSize() {}
    // The current picture, whose palette flag PictureChanged clears.
    void SetCurrentGraphic(TGraphic* Graphic) { FGraphic = Graphic; }
    bool Drawing() const { return FDrawing; }

    // Raises the event; the handler may free the control.
    void RaiseEvent(const TNotifyEvent& Event);
    // A timer step's notification: run here, or, when the control draws asynchronously, handed to the GUI
    // thread when a handler is there to run. False when the handler freed the control, which must then not
    // be touched.
    bool NotifyStep(const std::function<void()>& Notify, bool HasHandler);
    // False once the control is being freed; for code that runs on after a handler that may free it.
    std::shared_ptr<const bool> AliveFlag() const { return FAlive; }
    // Runs a change of the animation on the GUI thread: at once, or handed there from the timer thread.
    void OnGuiThread(const std::function<void()>& Change);
    // Stores a display setting under the lock and shows its effect, at once while stepping.
    void StoreSetting(bool& Field, bool Value);
    // Where a picture of Width x Height goes: the client area stretched, else centred or at the top-left.
    TRect ImageRect(int Width, int Height) const;
    // For the derived classes' own defaults.
    void SetStretchDefault(bool Value) { FStretch = Value; }

private:
    std::recursive_mutex FLock;
    std::unique_ptr<TImTimer> FTimer;
    bool FAutoSize = true;
    bool FAsyncDrawing = false;
    bool FCenter = false;
    bool FStretch = false;
    bool FDrawing = false;
    TGraphic* FGraphic = nullptr;
    // False once the control is being freed, for the callers of handlers that free it.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// Holds a control's picture lock for a scope.
class TImageLock {
public:
    explicit TImageLock(TImImageControl* Control) : FControl(Control) { FControl->Lock(); }
    ~TImageLock() { FControl->Unlock(); }
    TImageLock(const TImageLock&) = delete;
    TImageLock& operator=(const TImageLock&) = delete;

private:
    TImImageControl* FControl;
};
