/*
 * Plays a strip of frames by moving a frame index on each timer step and painting that part of the
 * strip. A change to the strip arrives through its OnChange handler, which works out the frame
 * count, frame size and transparent colour again before repainting. Most setters change their
 * field inside a TImageLock scope and raise events or repaint after it has closed. The lock is
 * also taken while already held, as when ImageChanged calls DefineBitmapSize, so it has to allow
 * nesting.
 */
#include "imaging/AnimatedImage.h"

#include "framework/GuiThread.h"
#include "imaging/TransparentDraw.h"

KV_PUBLISHED(TAnimatedImage) {
    KV_PROPERTY(AutoSize).Default(true);
    KV_PROPERTY(AsyncDrawing).Default(false);
    KV_PROPERTY(Active).Default(false);
    KV_PROPERTY(Center).Default(false);
    KV_PROPERTY(Orientation).Default(goHorizontal);
    KV_PROPERTY(Glyph);
    KV_PROPERTY(GlyphNum).Default(0);
    KV_PROPERTY(Interval).Default(100);
    KV_PROPERTY(NumGlyphs).Default(1);
    KV_PROPERTY(InactiveGlyph).Default(-1);
    // Stored only where it is not what the strip brings with it.
    KV_PROPERTY(TransparentColor).Stored([](TPersistent* Image) {
        auto* Animated = static_cast<TAnimatedImage*>(Image);
        return Animated->TransparentColor() != Animated->GlyphTransparentColor();
    });
    KV_PROPERTY(Opaque).Default(false);
    KV_PROPERTY(Stretch).Default(true);
    KV_EVENT(OnFrameChanged);
    KV_EVENT(OnStart);
    KV_EVENT(OnStop);
}

TAnimatedImage::TAnimatedImage(TComponent* AOwner)
    : TImImageControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
    // This interval and the stretch setting below repeat the defaults declared for the published
    // properties; change them together.
    StepTimer()->SetInterval(100);
    SetStretchDefault(true);
    FGlyph->OnChange = [this](TObject* Sender) {
        ImageChanged(Sender);
    };
    SetCurrentGraphic(FGlyph.get());
}

TAnimatedImage::~TAnimatedImage() {
    Destroying();
    // The handlers are dropped before SetActive, which would otherwise raise OnFrameChanged and
    // OnStop from a control that is being destroyed. The strip's handler goes too, as it captures
    // this.
    OnFrameChanged = OnStart = OnStop = nullptr;
    FGlyph->OnChange = nullptr;
    SetActive(false);
}

void TAnimatedImage::ImageChanged(TObject*) {
    {
        const TImageLock Guard(this);
        FTransparentColor = GlyphTransparentColor();
        DefineBitmapSize();
    }
    PictureChanged();
}

void TAnimatedImage::DefineBitmapSize() {
    const TImageLock Guard(this);
    // Frames are taken to be square when the strip divides evenly: 128 by 32 laid out horizontally
    // gives 4 frames, while 100 by 32 leaves a remainder and stays one frame. SetNumGlyphs can set
    // another count afterwards.
    FNumGlyphs = 1;
    FGlyphNum = 0;
    FFrameWidth = FFrameHeight = 0;
    const int W = FGlyph->Width(), H = FGlyph->Height();
    if (FOrientation == goHorizontal && H > 0 && W % H == 0)
        FNumGlyphs = W / H;
    else if (FOrientation == goVertical && W > 0 && H % W == 0)
        FNumGlyphs = H / W;
    ResetImageBounds();
}

void TAnimatedImage::ResetImageBounds() {
    // Guards the divisions below. The count can be 0 here after SetNumGlyphs(0), or for a strip
    // with height but no width.
    if (FNumGlyphs < 1)
        FNumGlyphs = 1;
    const int W = FGlyph->Width(), H = FGlyph->Height();
    FFrameWidth = FOrientation == goHorizontal ? W / FNumGlyphs : W;
    FFrameHeight = FOrientation == goHorizontal ? H : H / FNumGlyphs;
}

void TAnimatedImage::AdjustSize() {
    if (Reading() || !AutoSize() || FFrameWidth <= 0 || FFrameHeight <= 0)
        return;
    SetBounds(Left(), Top(), FFrameWidth, FFrameHeight);
}

TColor TAnimatedImage::GlyphTransparentColor() const {
    return FGlyph->Empty() ? clNone : FGlyph->TransparentColor() & ~0x02000000;
}

bool TAnimatedImage::CanAutoSize(int& NewWidth, int& NewHeight) const {
    if (ComponentState().Contains(csDesigning) || FFrameWidth <= 0 || FFrameHeight <= 0)
        return true;
    if (Align() == alNone || Align() == alLeft || Align() == alRight)
        NewWidth = FFrameWidth;
    if (Align() == alNone || Align() == alTop || Align() == alBottom)
        NewHeight = FFrameHeight;
    return true;
}

std::vector<TColor> TAnimatedImage::GetPalette() const {
    if (FGlyph->Empty())
        return {};
    return FGlyph->Palette();
}

void TAnimatedImage::Loaded() {
    TImImageControl::Loaded();
    ResetImageBounds();
    UpdateInactive();
}

void TAnimatedImage::UpdateInactive() {
    // Moves to the inactive frame only while stopped and only if that frame exists. It raises no
    // event; that is left to the callers.
    if (FActive || FInactiveGlyph < 0 || FInactiveGlyph >= FNumGlyphs || FInactiveGlyph == FGlyphNum)
        return;
    const TImageLock Guard(this);
    FGlyphNum = FInactiveGlyph;
}

void TAnimatedImage::SetActive(bool Value) {
    if (Value == FActive)
        return;
    if (Value) {
        FActive = StartTimer();
        if (!Reading())
            RaiseEvent(OnStart);
    } else {
        StopTimer();
        // FActive has to be false before UpdateInactive runs, since that returns at once while the
        // animation is active. OnStop is held back during loading, but OnFrameChanged is not.
        FActive = false;
        UpdateInactive();
        RaiseEvent(OnFrameChanged);
        if (!Reading())
            RaiseEvent(OnStop);
        PictureChanged();
    }
}

void TAnimatedImage::SetOpaque(bool Value) {
    StoreSetting(FOpaque, Value);
}

void TAnimatedImage::SetTransparentColor(TColor Value) {
    if (Value == FTransparentColor)
        return;
    {
        const TImageLock Guard(this);
        FTransparentColor = Value;
    }
    PictureChanged();
}

void TAnimatedImage::SetOrientation(TGlyphOrientation Value) {
    if (Value == FOrientation)
        return;
    {
        const TImageLock Guard(this);
        FOrientation = Value;
    }
    ImageChanged(this);
}

void TAnimatedImage::SetGlyph(TBitmap* Value) {
    const TImageLock Guard(this);
    // Only the pixels are copied here; frame count, size and transparent colour follow from
    // ImageChanged, which the constructor hooks to the strip's OnChange.
    FGlyph->Assign(Value);
}

void TAnimatedImage::SetGlyphNum(int Value) {
    if (Value == FGlyphNum || Value < 0 || Value >= FNumGlyphs)
        return;
    {
        const TImageLock Guard(this);
        FGlyphNum = Value;
    }
    // While stopped, a valid inactive frame wins: with InactiveGlyph 0, setting frame 3 ends at
    // frame 0 again, and OnFrameChanged is still raised.
    UpdateInactive();
    RaiseEvent(OnFrameChanged);
    PictureChanged();
}

void TAnimatedImage::SetInactiveGlyph(int Value) {
    Value = Value < 0 ? -1 : Value;
    // During loading an index past the current count is kept, because Loaded calls UpdateInactive
    // later and that ignores one still out of range.
    if (Value == FInactiveGlyph || (Value >= FNumGlyphs && !Reading()))
        return;
    {
        const TImageLock Guard(this);
        FInactiveGlyph = Value;
    }
    UpdateInactive();
    RaiseEvent(OnFrameChanged);
    PictureChanged();
}

void TAnimatedImage::SetNumGlyphs(int Value) {
    if (Value == FNumGlyphs)
        return;
    {
        const TImageLock Guard(this);
        FNumGlyphs = Value;
        // An inactive frame that the new count no longer covers is given up: going from 8 frames
        // to 4 with InactiveGlyph 6 resets it to -1 and the current frame to 0.
        if (FInactiveGlyph < FNumGlyphs) {
            UpdateInactive();
        } else {
            FInactiveGlyph = -1;
            FGlyphNum = 0;
        }
        ResetImageBounds();
    }
    RaiseEvent(OnFrameChanged);
    PictureChanged();
}

void TAnimatedImage::TimerExpired() {
    if (!Visible() || FNumGlyphs <= 1 || Parent() == nullptr)
        return;
    {
        const TImageLock Guard(this);
        const auto Next = [this](int Glyph) {
            return Glyph + 1 >= FNumGlyphs ? 0 : Glyph + 1;
        };
        // Steps on with wrap-around and passes over the inactive frame: with 4 frames and
        // InactiveGlyph 0 the order is 1, 2, 3, 1. With 2 frames it stays on 1.
        FGlyphNum = Next(FGlyphNum);
        if (FGlyphNum == FInactiveGlyph)
            FGlyphNum = Next(FGlyphNum);
    }
    if (NotifyStep([this] { RaiseEvent(OnFrameChanged); }, bool(OnFrameChanged)))
        DoPaintControl();
}

void TAnimatedImage::Paint() {
    PaintImage();
    if (!FOpaque || FGlyph->Empty())
        PaintDesignRect();
}

void TAnimatedImage::DoPaintImage() {
    const TImageLock Guard(this);
    int Index = FGlyphNum;
    if (!FActive && FInactiveGlyph >= 0 && FInactiveGlyph < FNumGlyphs)
        Index = FInactiveGlyph;
    if (!FOpaque)
        CopyParentImage(this, Canvas());
    if (FFrameWidth <= 0 || FFrameHeight <= 0)
        return;
    // Frame 2 of a 32 by 32 horizontal strip starts at x 64; in a vertical strip it starts at y
    // 64.
    const TRect Source = FOrientation == goHorizontal
                             ? Bounds(Index * FFrameWidth, 0, FFrameWidth, FFrameHeight)
                             : Bounds(0, Index * FFrameHeight, FFrameWidth, FFrameHeight);
    const TRect Dest = ImageRect(FFrameWidth, FFrameHeight);
    Imutils::StretchBitmapRectTransparent(Canvas(), Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Source,
                                          FGlyph.get(), FTransparentColor);
}
