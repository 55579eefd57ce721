/*
 * Scales by the smaller of the width and height ratios and then moves the target's own bounds to
 * match. As each fit changes those bounds, a program-wide table keeps the ones from the first
 * remembered fit, and later fits start from them again.
 */
#include "utilfunctions/PictureFit.h"

#include "framework/ExtCtrls.h"

#include <vector>

namespace {

struct TRememberedBounds {
    TImage* Image;
    int Top;
    int Left;
    int Height;
    int Width;
};

constexpr size_t MaxRemembered = 100;

// Program-wide, GUI thread only.
std::vector<TRememberedBounds>& Remembered() {
    static std::vector<TRememberedBounds> Table;
    return Table;
}

void RestoreFirstBounds(TImage* Target) {
    for (const TRememberedBounds& Entry : Remembered())
        if (Entry.Image == Target) {
            Target->SetBounds(Entry.Left, Entry.Top, Entry.Width, Entry.Height);
            return;
        }
    if (Remembered().size() < MaxRemembered)
        Remembered().push_back({Target, Target->Top(), Target->Left(), Target->Height(), Target->Width()});
}

} // namespace

void FitPictureInImage(TPicture* Picture, TImage* Target, bool Remember) {
    if (!Target)
        return;
    // The scales below divide by the picture's width and height, so neither may be 0 past this
    // point.
    if (!Picture || !Picture->Graphic() || Picture->Width() == 0 || Picture->Height() == 0) {
        Target->Picture()->Assign(nullptr);
        return;
    }
    // Must come before the scales are computed, as they read the target's current size.
    if (Remember)
        RestoreFirstBounds(Target);
    Target->SetAutoSize(false);
    Target->SetStretch(true);
    const float ScaleX = static_cast<float>(Target->Width()) / static_cast<float>(Picture->Width());
    const float ScaleY = static_cast<float>(Target->Height()) / static_cast<float>(Picture->Height());
    // A 200 x 100 picture in a 100 x 100 box has scales 0.5 and 1: the height becomes 50 and the
    // top moves down by (100 - 50) / 2 = 25.
    if (ScaleX < ScaleY) {
        const int NewHeight = static_cast<int>(static_cast<float>(Picture->Height()) * ScaleX);
        Target->SetBounds(Target->Left(), Target->Top() + (Target->Height() - NewHeight) / 2, Target->Width(),
                          NewHeight);
    } else {
        const int NewWidth = static_cast<int>(static_cast<float>(Picture->Width()) * ScaleY);
        Target->SetBounds(Target->Left() + (Target->Width() - NewWidth) / 2, Target->Top(), NewWidth,
                          Target->Height());
    }
    Target->Picture()->Assign(Picture);
}

void FitPictureInImage(TImage* Source, TImage* Target, bool Remember) {
    FitPictureInImage(Source ? Source->Picture() : nullptr, Target, Remember);
}
