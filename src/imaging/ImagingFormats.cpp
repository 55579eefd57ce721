#include "imaging/ImagingFormats.h"

#include "framework/ClassRegistry.h"
#include "framework/Clipboard.h"
#include "framework/Icon.h"
#include "framework/Picture.h"
#include "imaging/GIFImage.h"

#include <cstdlib>

namespace {

// By name, which gives the numbers of CF_GIF and CF_ICON also before those are initialised.
TClipboardFormat GifFormat() {
    return RegisterClipboardFormat("GIF Image");
}

TClipboardFormat IconFormat() {
    return RegisterClipboardFormat("Icon File");
}

// Registered after the framework's tables exist, so it runs before they go.
void UnregisterAtExit() {
    UnregisterImagingFormats();
}

} // namespace

void RegisterImagingFormats() {
    RegisterClasses<TGIFFrame, TGIFImage>();
    TPicture::RegisterFileFormat("gif", "CompuServe GIF Image", TGIFImage::StaticClassInfo());
    TPicture::RegisterClipboardFormat(GifFormat(), TGIFImage::StaticClassInfo());
    TPicture::RegisterClipboardFormat(IconFormat(), TIcon::StaticClassInfo());
}

void UnregisterImagingFormats() {
    TPicture::UnregisterGraphicClass(TGIFImage::StaticClassInfo());
    TPicture::UnregisterClipboardFormat(IconFormat());
}

// Referenced from the linker command line of every program that links this library, so that the
// registration below is never left out with an unused object file.
extern "C" const bool KvImagingRegistration = [] {
    RegisterImagingFormats();
    std::atexit(UnregisterAtExit);
    return true;
}();
