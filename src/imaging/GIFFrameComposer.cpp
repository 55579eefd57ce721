/*
 * Builds the screen for one frame of an animation, either by continuing from the last result or by
 * starting over. Compose continues when the wanted frame directly follows the cached one;
 * otherwise StartOver fills a new bitmap and replays the frames that are still visible. In both
 * cases Compose itself draws the wanted frame last and remembers its index. The canvas is locked
 * while it is painted.
 */
#include "imaging/GIFFrameComposer.h"

#include "framework/Color.h"
#include "imaging/CanvasLock.h"
#include "imaging/TransparentDraw.h"

#include <algorithm>

namespace {

TRect FrameRect(TGIFFrame& Frame) {
    return Bounds(Frame.TopLeft().X, Frame.TopLeft().Y, Frame.GetWidth(), Frame.GetHeight());
}

bool CoversScreen(TGIFImage& Image, TGIFFrame& Frame) {
    return Frame.GetWidth() == Image.GetScreenWidth() && Frame.GetHeight() == Image.GetScreenHeight();
}

// The first frame that the composition has to draw for frame Index: going back, the first frame that covers
// the screen and hides all before it, either because it is opaque or because it is cleared to the background
// before Index shows. A frame that is rolled back afterwards (restore previous) hides nothing.
int StartFrame(TGIFImage& Image, int Index) {
    // Stops at 1 because frame 0 is the answer anyway when nothing hides it.
    for (int i = Index; i >= 1; --i) {
        TGIFFrame& Frame = *Image.GetFrame(i);
        if (!CoversScreen(Image, Frame))
            continue;
        // The wanted frame's own disposal does not matter yet, as it takes effect only after the
        // frame has been shown.
        if (i == Index && Frame.TransparentColor() == clNone)
            return i;
        if (i < Index && Frame.DisposalMethod() == dmRestoreBackground)
            return i;
        if (i < Index && Frame.TransparentColor() == clNone && Frame.DisposalMethod() != dmRestorePrevious)
            return i;
    }
    return 0;
}

} // namespace

void TGIFFrameComposer::Clear() {
    FBitmap.reset();
    FIndex = -1;
    FTransparentColor = clNone;
}

TBitmap* TGIFFrameComposer::Compose(TGIFImage& Image, int Index, bool Transparent, TColor& TransparentColor) {
    Index = std::clamp(Index, 0, Image.Count() - 1);
    // After a restore-previous frame the kept bitmap still contains that frame, and the state
    // before it was not saved, so the composition must start over.
    const bool Reuse = FBitmap && FIndex >= 0 && Index == FIndex + 1 &&
                       Image.GetFrame(FIndex)->DisposalMethod() != dmRestorePrevious;
    if (Reuse) {
        TGIFFrame& Previous = *Image.GetFrame(FIndex);
        if (Previous.DisposalMethod() == dmRestoreBackground) {
            const TCanvasLock Lock(FBitmap->Canvas());
            // Relies on the brush that StartOver left set to the background colour.
            FBitmap->Canvas()->FillRect(FrameRect(Previous));
        }
    } else {
        Clear();
        StartOver(Image, Index, Transparent);
    }
    {
        const TCanvasLock Lock(FBitmap->Canvas());
        TGIFFrame& Frame = *Image.GetFrame(Index);
        Frame.Draw(FBitmap->Canvas(), FrameRect(Frame), true);
    }
    FIndex = Index;
    TransparentColor = FTransparentColor;
    return FBitmap.get();
}

void TGIFFrameComposer::StartOver(TGIFImage& Image, int Index, bool Transparent) {
    auto Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetSize(Image.GetScreenWidth(), Image.GetScreenHeight());
    TCanvas* Canvas = Bitmap->Canvas();
    const TCanvasLock Lock(Canvas);
    TColor Background;
    // The background is chosen in this order: the picture's transparent colour, its background
    // colour if it is transparent, else the window colour. Only the first makes FTransparentColor
    // differ from clNone.
    if (const TColor Key = Image.GetTransparentColor(); Key != clNone) {
        FTransparentColor = ColorToRGB(Key);
        Background = FTransparentColor;
    } else if (Image.GetBackgroundColor() != clNone && Image.Transparent()) {
        Background = Image.GetBackgroundColor();
    } else {
        Background = clWindow;
    }
    Canvas->Brush()->SetColor(Imutils::PaletteColor(Background));
    Canvas->FillRect(TRect{0, 0, Bitmap->Width(), Bitmap->Height()});

    const int Start = StartFrame(Image, Index);
    // Ends before Index: with Start 2 and Index 5, frames 2, 3 and 4 are replayed here and Compose
    // draws 5.
    for (int i = Start; i < Index; ++i) {
        TGIFFrame& Frame = *Image.GetFrame(i);
        switch (Frame.DisposalMethod()) {
        case dmRestoreBackground:
            // The start frame needs no clearing, as the new bitmap holds nothing but background so
            // far.
            if (i > Start)
                Canvas->FillRect(FrameRect(Frame));
            break;
        case dmRestorePrevious:
            // Its pixels are gone again before the next frame shows, so it is skipped.
            break;
        default: // left in place, as the step from frame to frame leaves it
            Frame.Draw(Canvas, FrameRect(Frame), true);
        }
    }
    if (FTransparentColor != clNone && Transparent) {
        Bitmap->SetTransparentColor(Imutils::PaletteColor(FTransparentColor));
        Bitmap->SetTransparent(true);
    }
    // Stored last, so an error on the way leaves the composer cleared and the next call starts
    // over.
    FBitmap = std::move(Bitmap);
}
