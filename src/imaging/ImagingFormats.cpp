// Makes GIF pictures known at start-up: by the file extension "gif" and, for component streams, by class.
#include "framework/ClassRegistry.h"
#include "framework/Picture.h"
#include "imaging/GIFImage.h"

// Referenced from the linker command line of every program that links this library, so that the
// registration below is never left out with an unused object file.
extern "C" const bool KvImagingRegistration = [] {
    RegisterClasses<TGIFFrame, TGIFImage>();
    TPicture::RegisterFileFormat("gif", "CompuServe GIF Image", TGIFImage::StaticClassInfo());
    return true;
}();
