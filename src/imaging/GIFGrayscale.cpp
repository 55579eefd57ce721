// Turning GIF pictures into shades of grey.
#include "imaging/BitmapConversion.h"
#include "imaging/GIFImage.h"

namespace {

TGIFColorItem GreyItem(const TGIFColorItem& Color) {
    const uint8_t grey = GrayOf(Color.Red, Color.Green, Color.Blue);
    return {grey, grey, grey};
}

TColor GreyColor(TColor Color) {
    const TColor rgb = ColorToRGB(Color);
    const uint8_t grey = GrayOf(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
    return RGB(grey, grey, grey);
}

void MakeGrey(TGIFColorTable& Table) {
    for (int i = 0; i < Table.Count; ++i)
        Table.Colors[i] = GreyItem(Table.Colors[i]);
}

} // namespace

void TGIFFrame::GrayscaleImage(bool Force) {
    if (FGrayscale || (!FBitmap && FItem->RasterData.empty()))
        return;
    if (!FItem->RasterData.empty() && FItem->ColorTable.Count > 0) {
        FBitmap.reset();
        const int transparent = TransparentIndex();
        // Frames of other pictures may share the item.
        FItem = std::make_shared<TGIFItem>(*FItem);
        MakeGrey(FItem->ColorTable);
        FTransparentColor = transparent >= 0 ? GIFItemToColor(FItem->ColorTable.Colors[transparent]) : clNone;
        FTransparentIndex = transparent;
        FGrayscale = true;
        try {
            GetBitmap();
        } catch (const EAbort&) {
        }
        return;
    }
    // Raster data without a colour table: the bitmap is what its decoding gives, or the decoding's error.
    const std::vector<uint8_t> rgb = BitmapRgb(*GetBitmap());
    const TIndexedImage grey = ReduceColors(rgb.data(), FBitmap->Width(), FBitmap->Height(), mmGrayscale);
    FItem = std::make_shared<TGIFItem>();
    if (Force)
        EncodeIndexed(grey);
    FGrayscale = true;
    if (FTransparentColor != clNone)
        FTransparentColor = GreyColor(FTransparentColor);
    LoadIndexed(*FBitmap, grey);
}

void TGIFImage::Grayscale(bool Force) {
    if (FFrames.empty())
        throw EInvalidGraphicOperation(GIFMessages::NoDataToWrite);
    for (const auto& frame : FFrames)
        frame->GrayscaleImage(Force);
    // The global table turns grey with the frames that use it, or a written file would not be grey.
    UniqueData();
    const int background = FData->ColorTable.IndexOf(FBackgroundColor);
    MakeGrey(FData->ColorTable);
    if (FBackgroundColor != clNone)
        FBackgroundColor = background >= 0 ? GIFItemToColor(FData->ColorTable.Colors[background])
                                           : GreyColor(FBackgroundColor);
    SetPaletteModified(true);
    Changed(this);
}
