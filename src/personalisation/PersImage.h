// A brand logo or product picture as the personalisation stream carries it: the component stream of one
// image control whose picture is a GIF or a bitmap. The bytes are kept as read and written back unchanged;
// only the picture's class and size are taken out of them.
#pragma once

#include "rtl/Object.h"

#include <memory>
#include <string>
#include <string_view>

class TStream;

class TPersImage {
public:
    // Reads one image component stream from the stream's position and leaves the stream right behind it.
    // Raises EReadError when the bytes are no such stream.
    static std::unique_ptr<TPersImage> ReadFromStream(TStream& Stream);
    // An image holding a picture file, a GIF or a bitmap by its extension, as an image control of the
    // default size stores it. Raises EReadError when the file is neither or cannot be read.
    static std::unique_ptr<TPersImage> LoadFromFile(const AnsiString& FileName);

    void WriteToStream(TStream& Stream) const;

    // "TGIFImage" or "TBitmap".
    const AnsiString& GraphicClass() const { return FGraphicClass; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // The picture file itself (the GIF or BMP bytes).
    std::string_view PictureFile() const {
        return std::string_view(FComponentBytes).substr(FPictureOffset, FPictureLength);
    }

private:
    std::string FComponentBytes;
    AnsiString FGraphicClass;
    size_t FPictureOffset = 0;
    size_t FPictureLength = 0;
    int FWidth = 0;
    int FHeight = 0;
};
