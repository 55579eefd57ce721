/*
 * Looks a picture up by name in a map that lasts as long as the program and decodes its resource
 * on the first request.
 */
#include "imaging/EmbeddedGif.h"

#include "framework/Resources.h"

#include <map>
#include <memory>

TGIFImage* EmbeddedGif(const AnsiString& Name) {
    static std::map<AnsiString, std::unique_ptr<TGIFImage>> Decoded;
    if (auto Found = Decoded.find(Name); Found != Decoded.end())
        return Found->second.get();
    std::unique_ptr<TGIFImage> Gif;
    if (FindResource(Name, "GIF")) {
        Gif = std::make_unique<TGIFImage>();
        Gif->LoadFromResourceName(0, Name, "GIF");
    }
    // An unknown name is stored as a null entry, so its resource is not searched for again.
    return Decoded.emplace(Name, std::move(Gif)).first->second.get();
}
