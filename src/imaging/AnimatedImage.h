// A picture control that animates a strip of equally sized frames held in one bitmap.
#pragma once

#include "framework/Bitmap.h"
#include "imaging/ImImageControl.h"
#include "imaging/ImTimer.h"

#include <memory>

KV_ENUM(TGlyphOrientation, goHorizontal, goVertical)

class TAnimatedImage : public TImImageControl {
    KV_CLASS(TAnimatedImage, TImImageControl)
public:
    explicit TAnimatedImage(TComponent* AOwner);
    ~TAnimatedImage() override;

    // The control takes the size of one frame.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Steps on the timer thread, the frame shown at the GUI thread's next chance.
    bool AsyncDrawing() const { return FAsyncDrawing; }
    void SetAsyncDrawing(bool Value);
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    TGlyphOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TGlyphOrientation Value);
    // The strip; setting it copies the bitmap.
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    int GlyphNum() const { return FGlyphNum; }
    // A frame outside the strip is ignored.
    void SetGlyphNum(int Value);
    uint32_t Interval() const { return FTimer->Interval(); }
    void SetInterval(uint32_t Value) { FTimer->SetInterval(Value); }
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    // The frame shown while not active, -1 for none; while active it is skipped.
    int InactiveGlyph() const { return FInactiveGlyph; }
    void SetInactiveGlyph(int Value);
    TColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor Value);
    // When off, what lies under the control shows through the transparent colour.
    bool Opaque() const { return FOpaque; }
    void SetOpaque(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);

    // The frame size derived from the strip.
    int FrameWidth() const { return FFrameWidth; }
    int FrameHeight() const { return FFrameHeight; }
    bool TimerRunning() const { return FTimer->ThreadRunning(); }

    TNotifyEvent OnFrameChanged;
    TNotifyEvent OnStart;
    TNotifyEvent OnStop;

protected:
    void Paint() override;
    void DoPaintImage() override;
    void AdjustSize() override;
    void Loaded() override;

private:
    void ImageChanged(TObject* Sender);
    void DefineBitmapSize();
    void ResetImageBounds();
    void UpdateInactive();
    void TimerExpired(TObject* Sender);
    bool Reading() const { return ComponentState().Contains(csReading); }

    bool FAutoSize = true;
    bool FAsyncDrawing = false;
    bool FActive = false;
    bool FCenter = false;
    TGlyphOrientation FOrientation = goHorizontal;
    std::unique_ptr<TBitmap> FGlyph;
    int FGlyphNum = 0;
    int FNumGlyphs = 1;
    int FInactiveGlyph = -1;
    TColor FTransparentColor = clNone;
    bool FOpaque = false;
    bool FStretch = true;
    int FFrameWidth = 0;
    int FFrameHeight = 0;
    std::unique_ptr<TImTimer> FTimer;
};
