/*
 * Plays a GIF around one frame index, which the timer, the owner and a changed picture can all
 * move, and paints the composed frame for that index. A tick enters at TimerExpired, which
 * advances the index, reports it, repaints and then sets the new frame's delay. A change in the
 * picture arrives through its OnChange at ImageChanged, which clears the composer and takes over
 * the picture's own index. With asynchronous drawing the steps run on the timer thread, so the
 * index is changed under TImageLock.
 */
#include "imaging/ImGIFAnimator.h"

#include "framework/GuiThread.h"
#include "imaging/TransparentDraw.h"

#include <algorithm>

KV_PUBLISHED(TImGIFAnimator) {
    KV_PROPERTY(AsyncDrawing).Default(false);
    KV_PROPERTY(Animate).Default(false);
    KV_PROPERTY(AutoSize).Default(true);
    KV_PROPERTY(Center).Default(false);
    KV_PROPERTY(FrameIndex).Default(0);
    KV_PROPERTY(Image);
    KV_PROPERTY(Loop).Default(true);
    KV_PROPERTY(Stretch).Default(false);
    KV_PROPERTY(Transparent).Default(true);
    KV_EVENT(OnChange);
    KV_EVENT(OnFrameChanged);
    KV_EVENT(OnStart);
    KV_EVENT(OnStop);
}

namespace {

constexpr uint32_t ShortestDelay = 50;
constexpr uint32_t LongestDelay = 10000;

} // namespace

TImGIFAnimator::TImGIFAnimator(TComponent* AOwner)
    : TImImageControl(AOwner), FImage(std::make_unique<TGIFImage>()) {
    FImage->OnChange = [this](TObject* Sender) {
        ImageChanged(Sender);
    };
    SetCurrentGraphic(FImage.get());
}

// The order matters: the events are emptied first, so that SetAnimate(false) raises no OnStop, and
// the timer stops while this class's members still exist for TimerExpired. The picture's OnChange
// goes last because it captures this.
TImGIFAnimator::~TImGIFAnimator() {
    Destroying();
    OnChange = OnFrameChanged = OnStart = OnStop = nullptr;
    SetAnimate(false);
    FComposer.Clear();
    FImage->OnChange = nullptr;
}

void TImGIFAnimator::Change() {
    RaiseEvent(OnChange);
}

void TImGIFAnimator::FrameChanged() {
    RaiseEvent(OnFrameChanged);
}

void TImGIFAnimator::Start() {
    RaiseEvent(OnStart);
}

void TImGIFAnimator::Stop() {
    RaiseEvent(OnStop);
}

uint32_t TImGIFAnimator::GetDelayTime() const {
    if (FImage->Count() < 2 || FFrameIndex < 0 || FFrameIndex >= FImage->Count())
        return 0;
    // An interval of 20 becomes 50 and one of 60000 becomes 10000. The lower limit also keeps a
    // frame with interval 0 from stopping the timer.
    return std::clamp<uint32_t>(FImage->GetFrame(FFrameIndex)->AnimateInterval(), ShortestDelay,
                                LongestDelay);
}

void TImGIFAnimator::ImageChanged(TObject*) {
    {
        const TImageLock Guard(this);
        FComposer.Clear();
        FFrameIndex = FImage->FrameIndex();
        // A single frame has delay 0, which ends the timer's thread while FAnimate stays true. A
        // later picture with more frames sets a real interval, and the stepping resumes by itself.
        if (FFrameIndex >= 0 && FImage->Count() > 0)
            StepTimer()->SetInterval(GetDelayTime());
    }
    PictureChanged();
    Change();
}

void TImGIFAnimator::SetImage(TGIFImage* Value) {
    const TImageLock Guard(this);
    FImage->Assign(Value);
}

void TImGIFAnimator::SetFrameIndex(int Value) {
    if (Value == FFrameIndex || Value < 0 || Value >= FImage->Count())
        return;
    {
        const TImageLock Guard(this);
        FFrameIndex = Value;
        // A delay that differs from the old one starts the timer's sleep again; an equal one
        // leaves the current sleep running.
        StepTimer()->SetInterval(GetDelayTime());
    }
    FrameChanged();
    PictureChanged();
}

void TImGIFAnimator::SetTransparent(bool Value) {
    if (Value != FTransparent)
        FComposer.Clear(); // the composed bitmap carries the transparency it was made with
    StoreSetting(FTransparent, Value);
}

void TImGIFAnimator::SetLoop(bool Value) {
    FLoop = Value;
}

void TImGIFAnimator::SetAnimate(bool Value) {
    if (Value == FAnimate)
        return;
    if (Value) {
        FAnimate = StartTimer();
        Start();
    } else {
        StopTimer();
        FAnimate = false;
        Stop();
        PictureChanged();
    }
}

void TImGIFAnimator::TimerExpired() {
    if (!Visible() || Parent() == nullptr || FImage->Count() <= 1)
        return;
    {
        const TImageLock Guard(this);
        // With three frames the index goes 0, 1, 2, 0. The return to 0 is what ends a run without
        // Loop, so frame 0 is shown before the stop.
        FFrameIndex = FFrameIndex + 1 >= FImage->Count() ? 0 : FFrameIndex + 1;
    }
    // The next step waits the new frame's delay, also when showing this frame failed.
    const auto NextDelay = [this] {
        const TImageLock Guard(this);
        StepTimer()->SetInterval(GetDelayTime());
    };
    // The flag is held separately from the control, so it can still be read after a handler has
    // freed the control.
    const std::shared_ptr<const bool> Alive = AliveFlag();
    try {
        if (!NotifyStep([this] { FrameChanged(); }, bool(OnFrameChanged)))
            return;
        DoPaintControl();
    } catch (...) {
        if (*Alive)
            NextDelay();
        throw;
    }
    NextDelay();
    bool Stopping;
    {
        const TImageLock Guard(this);
        Stopping = !FLoop && FFrameIndex == 0;
    }
    // This runs after the lock is released: painting on the GUI thread takes the same lock and
    // must not wait for a step that is itself handing work to that thread.
    if (Stopping)
        OnGuiThread([this] { SetAnimate(false); });
}

void TImGIFAnimator::AdjustSize() {
    if (ComponentState().Contains(csReading) || !AutoSize() || FImage->Empty())
        return;
    SetBounds(Left(), Top(), FImage->GetScreenWidth(), FImage->GetScreenHeight());
}

bool TImGIFAnimator::CanAutoSize(int& NewWidth, int& NewHeight) const {
    if (ComponentState().Contains(csDesigning) || FImage->Empty())
        return true;
    if (Align() == alNone || Align() == alLeft || Align() == alRight)
        NewWidth = FImage->GetScreenWidth();
    // For a 200 x 80 picture aligned to the top, the height becomes 80 and the width stays as
    // asked.
    if (Align() == alNone || Align() == alTop || Align() == alBottom)
        NewHeight = FImage->GetScreenHeight();
    return true;
}

std::vector<TColor> TImGIFAnimator::GetPalette() const {
    if (FImage->Empty())
        return {};
    return FImage->GetPalette();
}

void TImGIFAnimator::Paint() {
    PaintImage();
    if (FImage->Transparent() || FImage->Empty())
        PaintDesignRect();
}

void TImGIFAnimator::DoPaintImage() {
    if (FImage->Transparent() || FImage->Empty())
        CopyParentImage(this, Canvas());
    if (FImage->Empty() || FImage->GetScreenWidth() < 1 || FImage->GetScreenHeight() < 1)
        return;
    // Held until the bitmap is drawn, since ImageChanged clears the composer under the same lock.
    const TImageLock Guard(this);
    TColor Key = clNone;
    TBitmap* Composed = FComposer.Compose(*FImage, std::max(FFrameIndex, 0), FTransparent, Key);
    const int Width = Composed->Width(), Height = Composed->Height();
    const TRect Dest = ImageRect(Width, Height);
    if (Key != clNone && FTransparent)
        Imutils::StretchBitmapRectTransparent(Canvas(), Dest.Left, Dest.Top, Dest.Width(), Dest.Height(),
                                              TRect{0, 0, Width, Height}, Composed, Key);
    else
        Canvas()->StretchDraw(Dest, Composed);
}
