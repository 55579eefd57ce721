// A brand logo or product picture as the personalisation stream carries it: the component stream of one
// image control whose picture is a GIF or a bitmap. The control's bounds are kept as they came; the picture
// is the framework's.
#pragma once

#include "framework/Picture.h"
#include "rtl/Object.h"

#include <memory>

class TStream;

class TPersImage {
public:
    TPersImage();
    ~TPersImage();

    // Reads one image component stream from the stream's position and leaves the stream right behind it.
    // Raises EReadError when the bytes are no such stream or hold a picture that cannot be read; an image
    // without picture data gets an empty picture.
    static std::unique_ptr<TPersImage> ReadFromStream(TStream& Stream);
    // An image control of the default size holding the picture file (by its extension, as the framework's
    // picture loads it); raises the framework's error when the file cannot be read.
    static std::unique_ptr<TPersImage> LoadFromFile(const AnsiString& FileName);

    void WriteToStream(TStream& Stream) const;

    TPicture* Picture() const { return FPicture.get(); }
    // "TGIFImage" or "TBitmap", and the picture's size.
    AnsiString GraphicClass() const;
    int Width() const { return FPicture->Width(); }
    int Height() const { return FPicture->Height(); }

private:
    std::unique_ptr<TPicture> FPicture;
    // The image control's bounds.
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 105;
    int FHeight = 105;
};
