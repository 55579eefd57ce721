// Helpers shared by the graphics tests: bitmaps filled with one colour and the pixels of one colour.
#pragma once

#include "framework/Bitmap.h"

#include <memory>

namespace kvtest {

inline std::unique_ptr<TBitmap> FilledBitmap(int Width, int Height, TColor Color,
                                             TPixelFormat Format = pf24bit) {
    auto Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetPixelFormat(Format);
    Bitmap->SetSize(Width, Height);
    Bitmap->Canvas()->Brush()->SetColor(Color);
    Bitmap->Canvas()->FillRect(Rect(0, 0, Width, Height));
    return Bitmap;
}

// The smallest rectangle holding every pixel of Color; empty when there is none.
inline TRect Extent(TBitmap& Bitmap, TColor Color) {
    TRect R{Bitmap.Width(), Bitmap.Height(), 0, 0};
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
        for (int X = 0; X < Bitmap.Width(); ++X)
            if (Bitmap.Canvas()->Pixels(X, Y) == Color) {
                R.Left = std::min(R.Left, X);
                R.Top = std::min(R.Top, Y);
                R.Right = std::max(R.Right, X + 1);
                R.Bottom = std::max(R.Bottom, Y + 1);
            }
    return R.IsEmpty() ? TRect{} : R;
}

inline int CountPixels(TBitmap& Bitmap, TColor Color) {
    int Count = 0;
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
        for (int X = 0; X < Bitmap.Width(); ++X)
            Count += Bitmap.Canvas()->Pixels(X, Y) == Color;
    return Count;
}

} // namespace kvtest
