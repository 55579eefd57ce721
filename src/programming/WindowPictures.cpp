/*
 * Fetches embedded GIFs by name, to be shown in a picture or drawn on a new bitmap.
 */
#include "programming/WindowPictures.h"

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Picture.h"
#include "imaging/EmbeddedGif.h"

void LoadWindowPicture(TPicture* Picture, const AnsiString& Name) {
    Picture->SetGraphic(EmbeddedGif(Name));
}

std::unique_ptr<TBitmap> WindowPictureBitmap(const AnsiString& Name) {
    auto Bitmap = std::make_unique<TBitmap>();
    if (TGIFImage* Gif = EmbeddedGif(Name)) {
        // The new bitmap is empty and needs the GIF's size before it is drawn on.
        Bitmap->SetSize(Gif->Width(), Gif->Height());
        Bitmap->Canvas()->Draw(0, 0, Gif);
    }
    return Bitmap;
}
