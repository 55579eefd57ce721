// The pictures that the windows carry: GIFs embedded in the program under the capitalised names of their
// files ("IMAGE07", "DEVICE-OFF", "GB").
#pragma once

#include "rtl/Object.h"

#include <memory>

class TBitmap;
class TPicture;

// Loads the picture of that name into Picture; an unknown name leaves it empty.
void LoadWindowPicture(TPicture* Picture, const AnsiString& Name);
// The picture drawn on a bitmap, for button glyphs; an empty bitmap for an unknown name.
std::unique_ptr<TBitmap> WindowPictureBitmap(const AnsiString& Name);
