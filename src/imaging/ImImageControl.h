// The base of the picture controls that can change their picture from a timer: a lock that guards the picture
// state against the timer thread, painting through the control's canvas, repainting from either thread, and
// the reaction to a changed picture (new size, repaint).
#pragma once

#include "framework/Controls.h"
#include "framework/Graphic.h"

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

protected:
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
    bool NotifyStep(const std::function<void()>& Notify, bool Async, bool HasHandler);
    // Stores a display setting under the lock and shows its effect, at once while animating.
    void StoreSetting(bool& Field, bool Value, bool Animating);
    // Where a picture of Width x Height goes: the client area stretched, else centred or at the top-left.
    TRect ImageRect(int Width, int Height, bool Stretch, bool Center) const;

private:
    std::recursive_mutex FLock;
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
