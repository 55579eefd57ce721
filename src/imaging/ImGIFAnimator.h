// A window-less control that shows a GIF picture frame by frame: each frame composed over the frames before
// it as their disposal methods ask, the picture's transparent colour left out. It steps through the frames by
// itself with each frame's own delay (Animate), or shows the frame its owner selects.
#pragma once

#include "imaging/GIFFrameComposer.h"
#include "imaging/GIFImage.h"
#include "imaging/ImImageControl.h"

#include <memory>

class TImGIFAnimator : public TImImageControl {
    KV_CLASS(TImGIFAnimator, TImImageControl)
public:
    explicit TImGIFAnimator(TComponent* AOwner);
    ~TImGIFAnimator() override;

    bool Animate() const { return FAnimate; }
    void SetAnimate(bool Value);
    int FrameIndex() const { return FFrameIndex; }
    // An index outside the frames, or the current one, changes nothing.
    void SetFrameIndex(int Value);
    TGIFImage* Image() const { return FImage.get(); }
    // Copies the picture.
    void SetImage(TGIFImage* Value);
    // Start again after the last frame; without it the animation stops at frame 0.
    bool Loop() const { return FLoop; }
    void SetLoop(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);

    // The current frame's delay, limited to 50 ... 10,000 ms; 0 for a picture of fewer than two frames.
    uint32_t GetDelayTime() const;
    // The size the control would take by itself: the picture's screen width unless the control is aligned to
    // the top or bottom, its screen height unless aligned to the left or right. Nothing changes at design
    // time or for an empty picture.
    bool CanAutoSize(int& NewWidth, int& NewHeight) const override;
    // The picture's palette; none for an empty picture.
    std::vector<TColor> GetPalette() const;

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
    void TimerExpired() override;
    bool Stepping() const override { return FAnimate; }

    bool FAnimate = false;
    int FFrameIndex = 0;
    bool FLoop = true;
    bool FTransparent = true;
    std::unique_ptr<TGIFImage> FImage;
    TGIFFrameComposer FComposer;
};
