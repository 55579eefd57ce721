// A window-less control that shows a GIF picture frame by frame: each frame composed over the frames before
// it as their disposal methods ask, the picture's transparent colour left out. It steps through the frames by
// itself with each frame's own delay (Animate), or shows the frame its owner selects.
#pragma once

#include "imaging/GIFFrameComposer.h"
#include "imaging/GIFImage.h"
#include "imaging/ImImageControl.h"
#include "imaging/ImTimer.h"

#include <memory>

class TImGIFAnimator : public TImImageControl {
    KV_CLASS(TImGIFAnimator, TImImageControl)
public:
    explicit TImGIFAnimator(TComponent* AOwner);
    ~TImGIFAnimator() override;

    // Steps on the timer thread, the frame shown at the GUI thread's next chance.
    bool AsyncDrawing() const { return FAsyncDrawing; }
    void SetAsyncDrawing(bool Value);
    bool Animate() const { return FAnimate; }
    void SetAnimate(bool Value);
    // The control takes the picture's logical screen size.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    int FrameIndex() const { return FFrameIndex; }
    // An index outside the frames, or the current one, changes nothing.
    void SetFrameIndex(int Value);
    TGIFImage* Image() const { return FImage.get(); }
    // Copies the picture.
    void SetImage(TGIFImage* Value);
    // Start again after the last frame; without it the animation stops at frame 0.
    bool Loop() const { return FLoop; }
    void SetLoop(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

    // The current frame's delay, limited to 50 ... 10,000 ms; 0 for a picture of fewer than two frames.
    uint32_t GetDelayTime() const;
    // Whether the animation's timer thread exists now (it does only while frames are stepping).
    bool TimerRunning() const { return FTimer->ThreadRunning(); }

    TNotifyEvent OnChange;
    TNotifyEvent OnFrameChanged;
    TNotifyEvent OnStart;
    TNotifyEvent OnStop;

protected:
    void Paint() override;
    void DoPaintImage() override;
    void AdjustSize() override;
    virtual void Change();
    virtual void FrameChanged();
    virtual void Start();
    virtual void Stop();

private:
    void ImageChanged(TObject* Sender);
    void TimerExpired(TObject* Sender);

    bool FAsyncDrawing = false;
    bool FAnimate = false;
    bool FAutoSize = true;
    bool FCenter = false;
    int FFrameIndex = 0;
    bool FLoop = true;
    bool FStretch = false;
    bool FTransparent = true;
    std::unique_ptr<TImTimer> FTimer;
    std::unique_ptr<TGIFImage> FImage;
    TGIFFrameComposer FComposer;
};
