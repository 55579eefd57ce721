/*
 * Streams the picture's data as a binary property, which is written only when the picture is not
 * empty.
 */
#include "framework/Filer.h"
#include "imaging/GIFImage.h"

void TGIFImage::DefineProperties(TFiler& Filer) {
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& Stream) { ReadData(Stream); }, [this](TStream& Stream) { WriteData(Stream); },
        !Empty());
}
