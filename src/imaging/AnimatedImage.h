// A picture control that animates a strip of equally sized frames held in one bitmap.
#pragma once

#include "framework/Bitmap.h"
#include "imaging/ImImageControl.h"

#include <memory>
#include <vector>

KV_ENUM(TGlyphOrientation, goHorizontal, goVertical)

class TAnimatedImage : public TImImageControl {
    KV_CLASS(TAnimatedImage, TImImageControl)
public:
    explicit TAnimatedImage(TComponent* AOwner);
    ~TAnimatedImage() override;

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    TGlyphOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TGlyphOrientation Value);
    // The strip; setting it copies the bitmap.
    TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(TBitmap* Value);
    int GlyphNum() const { return FGlyphNum; }
    // A frame outside the strip is ignored.
    void SetGlyphNum(int Value);
    uint32_t Interval() const { return StepTimer()->Interval(); }
    void SetInterval(uint32_t Value) { StepTimer()->SetInterval(Value); }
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

    // The frame size derived from the strip.
    int FrameWidth() const { return FFrameWidth; }
    int FrameHeight() const { return FFrameHeight; }
    // The size AutoSize gives: the frame's width unless aligned to the top or bottom, its height unless
    // aligned to the left or right. Nothing changes at design time or without a frame size.
    bool CanAutoSize(int& NewWidth, int& NewHeight) const override;
    // The strip's palette; none for an empty strip.
    std::vector<TColor> GetPalette() const;
    // The strip's own transparent colour, which TransparentColor takes whenever the strip changes.
    TColor GlyphTransparentColor() const;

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
    void TimerExpired() override;
    bool Stepping() const override { return FActive; }
    bool Reading() const { return ComponentState().Contains(csReading); }

    bool FActive = false;
    TGlyphOrientation FOrientation = goHorizontal;
    std::unique_ptr<TBitmap> FGlyph;
    int FGlyphNum = 0;
    int FNumGlyphs = 1;
    int FInactiveGlyph = -1;
    TColor FTransparentColor = clNone;
    bool FOpaque = false;
    int FFrameWidth = 0;
    int FFrameHeight = 0;
};
