// Composes the frames of an animated GIF as they appear one after the other on the logical screen: each frame
// over what the frames before it left, as their disposal methods ask. The last result is kept, so that the
// step to the next frame draws one frame only.
#pragma once

#include "framework/Bitmap.h"
#include "imaging/GIFImage.h"

#include <memory>

class TGIFFrameComposer {
public:
    // The picture's logical screen as it shows frame Index (limited to the frames). The picture must have
    // frames. TransparentColor receives the colour that stands for "nothing here" (clNone when every pixel is
    // opaque); with Transparent the bitmap carries it as its transparent colour. The bitmap belongs to the
    // composer and lives until the next call or Clear.
    TBitmap* Compose(TGIFImage& Image, int Index, bool Transparent, TColor& TransparentColor);
    // Forgets the last result (after the picture changed).
    void Clear();
    int CachedIndex() const { return FIndex; }

private:
    // Fills a new bitmap with the background and draws the frames before Index from the nearest frame that
    // hides everything before it.
    void StartOver(TGIFImage& Image, int Index, bool Transparent);

    std::unique_ptr<TBitmap> FBitmap;
    int FIndex = -1;
    TColor FTransparentColor = clNone;
};
