#include "programming/WindowPictures.h"

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Picture.h"
#include "framework/Resources.h"
#include "imaging/GIFImage.h"

namespace {

std::unique_ptr<TGIFImage> EmbeddedGif(const AnsiString& Name) {
    if (!FindResource(Name, "GIF"))
        return nullptr;
    auto Gif = std::make_unique<TGIFImage>();
    Gif->LoadFromResourceName(0, Name, "GIF");
    return Gif;
}

} // namespace

void LoadWindowPicture(TPicture* Picture, const AnsiString& Name) {
    Picture->SetGraphic(EmbeddedGif(Name).get());
}

std::unique_ptr<TBitmap> WindowPictureBitmap(const AnsiString& Name) {
    auto Bitmap = std::make_unique<TBitmap>();
    if (auto Gif = EmbeddedGif(Name)) {
        Bitmap->SetSize(Gif->Width(), Gif->Height());
        Bitmap->Canvas()->Draw(0, 0, Gif.get());
    }
    return Bitmap;
}
