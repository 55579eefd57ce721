#include "programming/WindowPictures.h"

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "framework/Picture.h"
#include "framework/Resources.h"
#include "imaging/GIFImage.h"

#include <map>

namespace {

// Each picture is decoded once; the windows take copies.
TGIFImage* EmbeddedGif(const AnsiString& Name) {
    static std::map<AnsiString, std::unique_ptr<TGIFImage>> Decoded;
    if (auto Found = Decoded.find(Name); Found != Decoded.end())
        return Found->second.get();
    std::unique_ptr<TGIFImage> Gif;
    if (FindResource(Name, "GIF")) {
        Gif = std::make_unique<TGIFImage>();
        Gif->LoadFromResourceName(0, Name, "GIF");
    }
    return Decoded.emplace(Name, std::move(Gif)).first->second.get();
}

} // namespace

void LoadWindowPicture(TPicture* Picture, const AnsiString& Name) {
    Picture->SetGraphic(EmbeddedGif(Name));
}

std::unique_ptr<TBitmap> WindowPictureBitmap(const AnsiString& Name) {
    auto Bitmap = std::make_unique<TBitmap>();
    if (TGIFImage* Gif = EmbeddedGif(Name)) {
        Bitmap->SetSize(Gif->Width(), Gif->Height());
        Bitmap->Canvas()->Draw(0, 0, Gif);
    }
    return Bitmap;
}
